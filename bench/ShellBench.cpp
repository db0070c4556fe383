// SPDX-License-Identifier: MIT
#include "app/shell/DialogPanel.h"
#include "app/shell/ViewNotify.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Harunami;

namespace {
// The lesson view's table: the largest view of the program.
const ControlEntry LessonTable[] = {
    {1014, ControlKind::Placeholder, "Display Canvas", {7, 7, 47, 47}, NoStyle, 1000},
    {1035, ControlKind::CheckBox, "ON reading", {67, 7, 123, 10}},
    {1036, ControlKind::CheckBox, "KUN reading", {67, 21, 123, 10}},
    {1037, ControlKind::CheckBox, "Meaning", {67, 35, 123, 20}, MultiLine | AlignTop},
    {1013, ControlKind::Placeholder, "Input Canvas", {20, 61, 157, 157}, NoStyle, 1001},
    {1041, ControlKind::PushButton, "&Clear", {19, 222, 50, 14}},
    {1043, ControlKind::PushButton, "&Undo", {73, 222, 50, 14}},
    {1044, ControlKind::PushButton, "&Hint", {127, 222, 50, 14}},
    {1027, ControlKind::DefaultPushButton, "&Abort", {7, 243, 50, 14}},
    {1075, ControlKind::PushButton, "&Next", {140, 243, 50, 14}},
};

void LayOutViewFromControlTable(benchmark::State& state)
{
    for (auto _ : state) {
        DialogPanel panel(nullptr, 197, 264, LessonTable);
        benchmark::DoNotOptimize(panel.Controls().Control(1075));
    }
}
BENCHMARK(LayOutViewFromControlTable)->Unit(benchmark::kMicrosecond);

class CountingReceiver : public QWidget, public IViewNotifyReceiver
{
public:
    void OnViewNotify(const QWidget& sender, std::uint32_t parameter) override
    {
        map.Dispatch(sender, parameter);
    }
    ViewNotifyMap map;
    int handled = 0;
};

void ViewNotifyFromNestedView(benchmark::State& state)
{
    CountingReceiver frame;
    QWidget container(&frame);
    QWidget views[4] = {QWidget(&container), QWidget(&container), QWidget(&container), QWidget(&container)};
    for (QWidget& view : views) {
        for (std::uint16_t code = 0; code < 4; ++code) {
            frame.map.On(view, code, [&frame](std::uint16_t) { ++frame.handled; });
        }
    }
    for (auto _ : state) {
        SendViewNotify(views[3], VN_BACK);
    }
    benchmark::DoNotOptimize(frame.handled);
}
BENCHMARK(ViewNotifyFromNestedView);

class UpdatingPanel : public DialogPanel
{
public:
    UpdatingPanel() : DialogPanel(nullptr, 197, 264, LessonTable) {}
    void UpdateControls() override { ++updates; }
    int updates = 0;
};

void CommandThenIdleUpdate(benchmark::State& state)
{
    UpdatingPanel panel;
    for (auto _ : state) {
        panel.Controls().SendCommand(1044);
        QCoreApplication::processEvents();
    }
    if (panel.updates != static_cast<int>(state.iterations())) {
        state.SkipWithError("an update was lost or doubled");
    }
}
BENCHMARK(CommandThenIdleUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
