// Frames of the puzzle screen drawn offscreen by the desktop renderer on our rasteriser: a 10 x 10
// board with the letter pan, the clue, the keyboard and the top bar. Each frame is recorded and
// compared with the last one, and only what changed is drawn:
//   Still        nothing changed (the frame is recorded and compared, nothing is drawn)
//   Whole        everything is drawn (a new screen, a resized window)
//   WhileDrawing the drawn line moves, as each frame of a drag
//   ClockTick    the clock's label changes, as once a second
// Targets: a whole frame under 1 ms at 540 x 960 and under 2 ms at 1080 x 1920.
#include <benchmark/benchmark.h>

#include "crossword/GridManager.h"
#include "platform/desktop/SdlRenderer.h"
#include "tests/desktop/GameDriver.h"

namespace {

constexpr int kEnglishEasy = 5;

enum class Change { Still, Whole, WhileDrawing, ClockTick };

void RenderBoard(benchmark::State& state, Change change) {
    const int width = static_cast<int>(state.range(0));
    qvtest::GameDriver game("Theme1", width, width * 16 / 9);
    const int level = qvtest::GameDriver::LevelOfSize(kEnglishEasy, 10);
    if (!game.ok() || level < 0 || !game.OpenLevel(kEnglishEasy, level)) {
        state.SkipWithError("cannot open a 10 x 10 level");
        return;
    }
    const std::vector<int> answer = game.AnswerSlots();
    if (change == Change::WhileDrawing && answer.size() >= 2)
        game.DragSlots({answer[0], answer[1]}, /*lift=*/false);
    qv::sdl::SdlRenderer& renderer = game.offscreen().renderer();
    qv::Node* clock = game.grid() ? game.grid()->timerText : nullptr;
    qv::Node* line = game.engine().Find("LineDrawer");
    game.Render();  // fills the text and picture caches, as the first frames of play do
    game.Render();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        switch (change) {
            case Change::Still:
                break;
            case Change::Whole:
                renderer.RedrawAll();
                break;
            case Change::WhileDrawing:
                if (line && !line->line.points.empty()) {
                    qv::Vec2& tip = line->line.points.back();
                    tip.x += (frame % 2 == 0) ? 12.0f : -12.0f;
                }
                break;
            case Change::ClockTick:
                if (clock) clock->text.value = frame % 2 ? "00:01:07" : "00:01:08";
                break;
        }
        game.Render();
    }
    const auto& stats = renderer.lastFrame();
    state.counters["commands"] = static_cast<double>(stats.commands);
    state.counters["drawn"] = static_cast<double>(stats.commandsReplayed);
    state.counters["area%"] = 100.0 * static_cast<double>(stats.dirtyPixels) /
                              (static_cast<double>(width) * (width * 16 / 9));
}

void BM_Board10x10Still(benchmark::State& state) {
    RenderBoard(state, Change::Still);
}
void BM_Board10x10Whole(benchmark::State& state) {
    RenderBoard(state, Change::Whole);
}
void BM_Board10x10WhileDrawing(benchmark::State& state) {
    RenderBoard(state, Change::WhileDrawing);
}
void BM_Board10x10ClockTick(benchmark::State& state) {
    RenderBoard(state, Change::ClockTick);
}

BENCHMARK(BM_Board10x10Still)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board10x10Whole)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board10x10WhileDrawing)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board10x10ClockTick)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
