// SPDX-License-Identifier: MIT
// Repainting and filling a character grid as large as the biggest category (about 1,100 characters).
#include "app/widgets/CharacterGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

using HarunamiCommon::ElementVariant;
using HarunamiCommon::PointF;
using HarunamiCommon::SegmentKind;
using HarunamiCommon::Stroke;

constexpr int ItemCount = 1100;
constexpr int LearnedCount = 500;

// Glyphs with 8 to 14 strokes of lines and curves in a 109 x 109 box, like real characters.
std::vector<ElementVariant> MakeGlyphs()
{
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<float> coordinate(8.0f, 101.0f);
    std::uniform_int_distribution<int> strokes(8, 14);
    std::vector<ElementVariant> glyphs(ItemCount);
    for (auto& glyph : glyphs) {
        glyph.SetSize(109, 109);
        const int count = strokes(random);
        for (int s = 0; s < count; ++s) {
            Stroke stroke;
            stroke.SetStart({coordinate(random), coordinate(random)});
            stroke.AddSegment({SegmentKind::Bezier,
                               {coordinate(random), coordinate(random)},
                               {coordinate(random), coordinate(random)},
                               {coordinate(random), coordinate(random)}});
            stroke.AddSegment({SegmentKind::Line, {coordinate(random), coordinate(random)}, {}, {}});
            glyph.AddStroke(stroke);
        }
    }
    return glyphs;
}

const std::vector<ElementVariant>& Glyphs()
{
    static const std::vector<ElementVariant> glyphs = MakeGlyphs();
    return glyphs;
}

// Dialog units of the application font, as the category view sizes its list: cells of 31 units and a
// viewport of 183 x 135 units, times scale.
struct Sizes
{
    int cell;
    QSize viewport;
};

Sizes ListSizes(int scale)
{
    const QFontMetrics metrics(QApplication::font());
    const int baseWidth =
        (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
             26 +
         1) /
        2;
    const int baseHeight = metrics.height();
    return {31 * baseWidth / 4, QSize(183 * baseWidth / 4 * scale, 135 * baseHeight / 8 * scale)};
}

void Fill(Harunami::CharacterGrid& grid)
{
    const auto& glyphs = Glyphs();
    grid.BeginUpdate();
    grid.RemoveAll();
    for (int i = 0; i < ItemCount; ++i) {
        grid.AddItem(static_cast<std::uint32_t>(i), glyphs[static_cast<std::size_t>(i)], "meaning",
                     i < LearnedCount ? 0u : 1u);
    }
    grid.EndUpdate();
}

std::unique_ptr<Harunami::CharacterGrid> MakeScrolledGrid(int scale)
{
    const Sizes sizes = ListSizes(scale);
    auto grid = std::make_unique<Harunami::CharacterGrid>();
    grid->SetCellSize(sizes.cell, sizes.cell);
    grid->AddGroup(QStringLiteral("Learned Kanji"), nullptr);
    grid->AddGroup(QStringLiteral("Kanji to be Learned"), nullptr);
    grid->resize(sizes.viewport + QSize(2 * grid->frameWidth(), 2 * grid->frameWidth()));
    Fill(*grid);
    grid->show();
    QApplication::processEvents();
    // Scrolled so that the end of the first group and its header meet the viewport.
    QScrollBar* bar = grid->verticalScrollBar();
    bar->setValue(bar->maximum() * LearnedCount / ItemCount);
    return grid;
}

// A full repaint of the viewport with the glyphs drawn before.
void BM_GridRepaintScrolled(benchmark::State& state)
{
    auto grid = MakeScrolledGrid(static_cast<int>(state.range(0)));
    QWidget* viewport = grid->viewport();
    QImage target(viewport->size(), QImage::Format_RGB32);
    viewport->render(&target);
    for (auto _ : state) {
        viewport->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    const int rowsShown =
        (viewport->height() + grid->ItemRect(0)->height() - 1) / grid->ItemRect(0)->height();
    state.counters["cells_shown"] = static_cast<double>(grid->Columns() * rowsShown);
    state.counters["cell_px"] = grid->ItemRect(0)->height();
}
BENCHMARK(BM_GridRepaintScrolled)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// A full repaint that draws every glyph afresh: new colours drop the drawn glyphs each time.
void BM_GridRepaintScrolledCold(benchmark::State& state)
{
    auto grid = MakeScrolledGrid(static_cast<int>(state.range(0)));
    QWidget* viewport = grid->viewport();
    QImage target(viewport->size(), QImage::Format_RGB32);
    QPalette palettes[2] = {grid->palette(), grid->palette()};
    palettes[1].setColor(QPalette::Text, QColor(1, 2, 3));
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        grid->setPalette(palettes[turn ^= 1]);
        state.ResumeTiming();
        viewport->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_GridRepaintScrolledCold)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The owner's refill of 1,100 items between Begin and End update, then the first paint.
void BM_GridFillAndFirstPaint(benchmark::State& state)
{
    auto grid = MakeScrolledGrid(1);
    QWidget* viewport = grid->viewport();
    QImage target(viewport->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        Fill(*grid);
        viewport->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_GridFillAndFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
