// SPDX-License-Identifier: MIT
// What the views are built on: laying out the largest view, a view's signal reaching its receiver, and a
// button's click followed by the idle-time update of the view's controls.
#include "app/shell/Services.h"
#include "app/views/CategoryView.h"
#include "app/views/LessonView.h"
#include "support/FakeDatabase.h"

#include <QApplication>
#include <QLayout>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Harunami;

namespace {
// The views take the database when they are made; an empty one is enough to lay them out.
class EmptyDatabase
{
public:
    EmptyDatabase()
    {
        SetServiceFactories([] { return std::make_unique<HarunamiTest::FakeDatabase>(); }, {});
    }
    ~EmptyDatabase()
    {
        ReleaseServices();
        SetServiceFactories({}, {});
    }
    EmptyDatabase(const EmptyDatabase&) = delete;
    EmptyDatabase& operator=(const EmptyDatabase&) = delete;
};

// The lesson view, the largest of the program, made and laid out at its designed size.
void LayOutLessonView(benchmark::State& state)
{
    const EmptyDatabase database;
    for (auto _ : state) {
        LessonView view;
        view.resize(view.sizeHint());
        view.layout()->activate();
        benchmark::DoNotOptimize(view.NextButton().geometry());
    }
}
BENCHMARK(LayOutLessonView)->Unit(benchmark::kMicrosecond);

// Back in the category view, to the main frame's slot.
void SignalFromViewToFrame(benchmark::State& state)
{
    const EmptyDatabase database;
    QWidget frame;
    auto* view = new CategoryView(&frame);
    int handled = 0;
    QObject::connect(view, &CategoryView::backRequested, &frame, [&handled] { ++handled; });
    for (auto _ : state) {
        emit view->backRequested();
    }
    benchmark::DoNotOptimize(handled);
}
BENCHMARK(SignalFromViewToFrame);

// Hint clicked, then the view recomputes its controls once the loop is idle.
void ClickThenIdleUpdate(benchmark::State& state)
{
    const EmptyDatabase database;
    LessonView view;
    for (auto _ : state) {
        view.HintButton().click();
        QCoreApplication::processEvents();
    }
    if (view.UpdatePending()) {
        state.SkipWithError("an update was left waiting");
    }
}
BENCHMARK(ClickThenIdleUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
