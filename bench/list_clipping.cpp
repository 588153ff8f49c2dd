// A screen of 20 list views of 30 rows each (a coloured row with a line of
// text), every list clipping its rows to its rectangle, against the same
// lists drawing the same rows unclipped. Whole frames on the offscreen
// context; prints the ratio of wall-clock times; goal <= 1.5.

#include <benchmark/benchmark.h>

#include <string>

#include "offscreen_bench.h"

#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextWidgets.h"

namespace {

// Twenty lists are laid out in a 5 by 4 grid over the 480 x 320 view, which gives each a cell of
// 96 x 80. screenOfLists builds the whole scene from listRow's rows before any frame is timed, and
// offscreen_bench::runFrames then draws it repeatedly. The three benchmarks differ only in the
// clipping flag and kind passed in, so their ratios isolate the cost of clipping.
constexpr int kColumns = 5, kRowsOfLists = 4, kRowsPerList = 30;
constexpr float kListWidth = 480.0f / kColumns, kListHeight = 320.0f / kRowsOfLists;

engine::ui::Widget* listRow(int index) {
    auto* row = engine::ui::Layout::create();
    row->setContentSize(engine::Size(kListWidth - 6, 22));
    row->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    row->setBackGroundColor(index % 2 ? engine::Color3B(40, 60, 90) : engine::Color3B(60, 40, 90));
    auto* text = engine::ui::Text::create("Player " + std::to_string(index + 1), "Arial", 14);
    text->setPosition(engine::Vec2((kListWidth - 6) / 2, 11));
    row->addChild(text);
    return row;
}

engine::Scene* screenOfLists(bool clipped, engine::ui::Layout::ClippingType type) {
    // Comes before any node is made: runFrames destroys the director after a run, so each
    // benchmark has to attach the view to a new one first.
    offscreen_bench::director();
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < kColumns * kRowsOfLists; ++i) {
        auto* list = engine::ui::ListView::create();
        // A list is 92 x 76, while 30 rows of 22 with gaps of 2 need 718 when stacked, so most of
        // the content lies outside the rectangle.
        list->setContentSize(engine::Size(kListWidth - 4, kListHeight - 4));
        // Columns come from the remainder and rows from the quotient: list 7 is column 2, row 1,
        // at (194, 82).
        list->setPosition(engine::Vec2((i % kColumns) * kListWidth + 2, (i / kColumns) * kListHeight + 2));
        list->setItemsMargin(2);
        list->setClippingEnabled(clipped);
        list->setClippingType(type);
        for (int r = 0; r < kRowsPerList; ++r)
            list->pushBackCustomItem(listRow(r));
        scene->addChild(list);
    }
    return scene;
}

void BM_ClippedLists(benchmark::State& state) {
    offscreen_bench::runFrames(state, screenOfLists(true, engine::ui::Layout::ClippingType::STENCIL));
}

void BM_ScissorKindClippedLists(benchmark::State& state) {
    offscreen_bench::runFrames(state, screenOfLists(true, engine::ui::Layout::ClippingType::SCISSOR));
}

void BM_SameRowsUnclipped(benchmark::State& state) {
    offscreen_bench::runFrames(state, screenOfLists(false, engine::ui::Layout::ClippingType::STENCIL));
}

BENCHMARK(BM_ClippedLists)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScissorKindClippedLists)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SameRowsUnclipped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// The names here must match the registered functions. A ratio is printed only if its numerator ran
// and the denominator has a time above zero, so filtering out BM_SameRowsUnclipped silences both.
int main(int argc, char** argv) {
    return offscreen_bench::runWithRatios(
        argc, argv,
        {{"20 clipping list views of 30 rows / the same rows unclipped (goal <= 1.5)", "BM_ClippedLists",
          "BM_SameRowsUnclipped"},
         {"the same, scissor kind / unclipped", "BM_ScissorKindClippedLists", "BM_SameRowsUnclipped"}});
}
