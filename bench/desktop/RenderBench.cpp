// One frame of the puzzle screen drawn offscreen by the desktop renderer: a 10 x 10 board with the
// letter pan, the clue, the keyboard and the top bar, idle and while a word is being drawn.
// Target: under 2 ms per frame at the screenshot size (540 x 960).
#include <benchmark/benchmark.h>

#include "platform/desktop/SdlRenderer.h"
#include "tests/desktop/GameDriver.h"

namespace {

constexpr int kEnglishEasy = 5;

void RenderBoard(benchmark::State& state, bool drawing) {
    const int width = static_cast<int>(state.range(0));
    qvtest::GameDriver game("Theme1", width, width * 16 / 9);
    const int level = qvtest::GameDriver::LevelOfSize(kEnglishEasy, 10);
    if (!game.ok() || level < 0 || !game.OpenLevel(kEnglishEasy, level)) {
        state.SkipWithError("cannot open a 10 x 10 level");
        return;
    }
    if (drawing) {
        const std::vector<int> answer = game.AnswerSlots();
        if (answer.size() >= 2) game.DragSlots({answer[0], answer[1]}, /*lift=*/false);
    }
    game.Render();  // fills the text and picture caches, as the first frames of play do
    for (auto _ : state)
        game.Render();
    const auto& stats = game.offscreen().renderer().lastFrame();
    state.counters["nodes"] = static_cast<double>(stats.nodesDrawn);
    state.counters["copies"] = static_cast<double>(stats.textureDraws);
}

void BM_Board10x10WithPan(benchmark::State& state) {
    RenderBoard(state, false);
}
void BM_Board10x10WhileDrawing(benchmark::State& state) {
    RenderBoard(state, true);
}

BENCHMARK(BM_Board10x10WithPan)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Board10x10WhileDrawing)->Arg(540)->Arg(1080)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
