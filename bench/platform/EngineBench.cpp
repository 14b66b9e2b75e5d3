// Engine core costs: an idle frame of a scene with 500 nodes, and routine resumptions.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "tests/support/TestEngine.h"
#include "ui/CommonScreens.h"
#include "ui/Widgets.h"

namespace {

// A screen-like scene: the common screens, then rows of labelled buttons up to 500 nodes.
void BuildFiveHundred(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    int count = 20;  // the common screens' own nodes, roughly
    for (int row = 0; count < 500; ++row) {
        qv::Node& panel = ui::Panel(root, "row" + std::to_string(row), {0, 800.0f - row * 60},
                                    {1000, 50}, ui::Palette::Card);
        for (int i = 0; i < 9 && count < 500; ++i, count += 2) {
            qv::Node& b =
                ui::Button(panel, "b" + std::to_string(i), "Go", {-400.0f + i * 100, 0}, {90, 40});
            ui::Label(b, "l", std::to_string(i), {0, 0}, {80, 30}, 20);
        }
    }
    RaiseOverlay(common);
}

void BM_IdleFrame500Nodes(benchmark::State& state) {
    qvtest::TestEngine t;
    t.engine().persistentRoot().Add("AudioManager").AddComponent<AudioManager>();
    t.Load("Bench", BuildFiveHundred, 1);
    t.Frames(5);
    for (auto _ : state)
        t.Frame();
    state.counters["components"] = static_cast<double>(t.engine().activeComponentCount());
}
BENCHMARK(BM_IdleFrame500Nodes);

class Ticker : public qv::Component {
  public:
    qv::Routine Forever() {
        for (;;)
            co_await qv::NextFrame();
    }
};

void BM_TenThousandRoutineResumptions(benchmark::State& state) {
    qvtest::TestEngine t;
    Ticker* ticker = nullptr;
    t.Load(
        "Bench", [&](qv::Node& root) { ticker = &root.AddComponent<Ticker>(); }, 1);
    for (int i = 0; i < 10000; ++i)
        ticker->StartCoroutine(ticker->Forever());
    for (auto _ : state)
        t.Frame();  // one frame resumes all 10,000
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandRoutineResumptions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
