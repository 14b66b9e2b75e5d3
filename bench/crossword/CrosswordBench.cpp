// Benchmarks of the crossword engine, with their targets:
//   ParseTopicFile    a shipped 32-level topic file through the loader       < 1 ms
//   BuildBoard10x10   a 10 x 10 board from its record: layout, cells, pan    < 100 us
//   DrawingFrame      one engine frame of the puzzle screen while a word is   < 20 us
//                     being drawn across the pan
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "backend/ServerConstants.h"
#include "crossword/BoardLayout.h"
#include "crossword/GridManager.h"
#include "crossword/PanGeometry.h"
#include "crossword/PuzzleScreen.h"
#include "crossword/XMLParser.h"
#include "session/GameManager.h"
#include "tests/support/TestEngine.h"

namespace {

std::string TopicFile() {
    std::ifstream in(std::string(QUORVELLE_CONTENT_DIR) + "/puzzles/05-english-easy.xml",
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A 10 x 10 record: full rows alternating with rows open every other column.
std::string TenByTen() {
    std::string grid;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            grid += (r % 2 == 0 || c % 2 == 0) ? static_cast<char>('A' + (r + c) % 10) : '*';
    return "<puzzles><crossword_puzzle number=\"1\" difficulty=\"1\" tag=\"bench\">"
           "<title>Bench</title><grid size=\"10\" cutout=\"0\" solid=\"*\">" +
           grid +
           "</grid><letters>ABCDEFGHIJ</letters><across><clue number=\"1\"><primary>One"
           "</primary></clue></across><down><clue number=\"1\"><primary>Down</primary></clue>"
           "</down></crossword_puzzle></puzzles>";
}

// The puzzle screen on the 10 x 10 record in a headless engine.
struct Screen {
    qvtest::TestEngine t;
    Screen() {
        com::Quorvelle::Server::ServerConstants::Configure("http://bench.invalid", "key");
        GameManager::Main().currentTopicIndex = 5;
        XMLParser& loader = XMLParser::Instance();
        loader.xmlFile = TenByTen();
        loader.BreakdownXML();
        loader.puzzleToLoad = 0;
        t.Load("InGame", [](qv::Node& root) {
            CommonScreens common = BuildCommonScreens(root);
            BuildPuzzleScreen(root, common);
            RaiseOverlay(common);
        });
        t.Frames(3);
    }
};

void ParseTopicFile(benchmark::State& state) {
    const std::string text = TopicFile();
    for (auto _ : state) {
        std::vector<XMLParser::aPuzzle> puzzles;
        XMLParser::Parse(text, puzzles, nullptr);
        benchmark::DoNotOptimize(puzzles.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseTopicFile)->Unit(benchmark::kMicrosecond);

void LayoutTenByTen(benchmark::State& state) {
    std::vector<XMLParser::aPuzzle> puzzles;
    XMLParser::Parse(TenByTen(), puzzles, nullptr);
    for (auto _ : state) {
        BoardLayout layout;
        BuildBoardLayout(puzzles[0], false, layout, nullptr);
        benchmark::DoNotOptimize(layout.starts.data());
    }
}
BENCHMARK(LayoutTenByTen)->Unit(benchmark::kMicrosecond);

void BuildBoard10x10(benchmark::State& state) {
    Screen screen;
    GridManager& grid = *GridManager::Instance();
    for (auto _ : state) {
        grid.BuildBoard();
        state.PauseTiming();
        screen.t.Frame();  // the previous cells go at the end of a frame
        state.ResumeTiming();
    }
}
BENCHMARK(BuildBoard10x10)->Unit(benchmark::kMicrosecond);

void DrawingFrame(benchmark::State& state) {
    Screen screen;
    qv::Engine& engine = screen.t.engine();
    qv::Input& input = engine.input();
    const qv::Node* pan = engine.sceneRoot().Find("Pan");
    auto slot = [&](int p) {
        return engine.sceneRoot().Find("slot:" + std::to_string(p))->WorldPosition();
    };
    (void)pan;
    input.PointerDown(input.CanvasToScreen(slot(0)));
    screen.t.Frame();
    int step = 0;
    for (auto _ : state) {
        // Sweep back and forth over slots 0 to 4, eight frames between two slots.
        const int leg = (step / 8) % 8;
        const int from = leg < 4 ? leg : 8 - leg;
        const int to = leg < 4 ? from + 1 : from - 1;
        const float f = static_cast<float>(step % 8) / 8.0f;
        input.PointerMove(input.CanvasToScreen(slot(from) + (slot(to) - slot(from)) * f));
        engine.RunFrame(1.0 / 60);
        ++step;
    }
    input.PointerUp(input.CanvasToScreen(slot(0)));
    screen.t.Frame();
}
BENCHMARK(DrawingFrame)->Unit(benchmark::kMicrosecond);

void IdleFrame(benchmark::State& state) {
    Screen screen;
    for (auto _ : state)
        screen.t.engine().RunFrame(1.0 / 60);
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
