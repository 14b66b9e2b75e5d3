// puzzlegen: writes the game's eleven topic puzzle files and the bonus quiz resource from
// WordNet 3.0 and a seed. The same seed always gives byte-identical files.
//
//   puzzlegen --out content [--wordnet /usr/share/wordnet] [--seed N] [--topic SLUG]...
//             [--levels N] [--no-quiz] [--stats] [--jobs N]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BonusQuiz.h"
#include "PuzzleXml.h"
#include "SelfCheck.h"
#include "TopicGenerator.h"
#include "Topics.h"
#include "Vocabulary.h"
#include "WordNet.h"

namespace fs = std::filesystem;
using namespace quorvelle::puzzlegen;

namespace {

// Runs the generator from the command line in stages: parse the options, load WordNet if needed,
// build the vocabularies, generate topics on several threads, check the results and write the
// files. Vectors indexed like `options->topics` carry each topic's vocabulary, result and error
// between stages. Finished texts stay in memory until every check has passed, so content that
// breaks a rule leaves the output directory untouched. Messages go to stderr and the statistics to
// stdout.
constexpr std::uint64_t kDefaultSeed = 20240611;

// Holds the defaults that ParseArgs overrides. While parsing, an empty `topics` means all topics
// and `jobs` 0 means no number was given; ParseArgs replaces both before it returns.
struct Options {
    fs::path out;
    fs::path wordnet = "/usr/share/wordnet";
    std::uint64_t seed = kDefaultSeed;
    std::vector<const Topic*> topics;
    int levels = kLevelsPerTopic;
    bool quiz = true;
    bool stats = false;
    unsigned jobs = 0;
};

void Usage() {
    std::cerr << "usage: puzzlegen --out DIR [--wordnet DIR] [--seed N] [--topic SLUG]...\n"
                 "                 [--levels N] [--no-quiz] [--stats] [--jobs N]\n"
                 "Writes DIR/puzzles/*.xml (one file per topic) and DIR/BonusGame.json.\n"
                 "Topics:";
    for (const Topic& t : AllTopics())
        std::cerr << " " << t.slug;
    std::cerr << "\n";
}

// Accepts digits only, so signs and spaces fail. The limit of 19 digits rules out overflow: the
// largest such number, 9999999999999999999, is still below 2^64. `out` is written only on success.
bool ParseUnsigned(const std::string& text, std::uint64_t* out) {
    if (text.empty() || text.size() > 19) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    *out = v;
    return true;
}

std::optional<Options> ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and advances `i` through its reference
        // capture, so the main loop does not read that value as an option.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                std::cerr << "puzzlegen: " << a << " needs a value\n";
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::uint64_t number = 0;
        if (a == "--out") {
            auto v = value();
            if (!v) return std::nullopt;
            o.out = *v;
        } else if (a == "--wordnet") {
            auto v = value();
            if (!v) return std::nullopt;
            o.wordnet = *v;
        } else if (a == "--seed") {
            auto v = value();
            // Parsing straight into `o.seed` keeps the default when the text is bad, though the
            // run ends then anyway.
            if (!v || !ParseUnsigned(*v, &o.seed)) {
                std::cerr << "puzzlegen: --seed needs a whole number\n";
                return std::nullopt;
            }
        } else if (a == "--topic") {
            auto v = value();
            if (!v) return std::nullopt;
            const Topic* t = FindTopic(*v);
            if (!t) {
                std::cerr << "puzzlegen: unknown topic '" << *v << "'\n";
                Usage();
                return std::nullopt;
            }
            o.topics.push_back(t);
        } else if (a == "--levels") {
            auto v = value();
            if (!v || !ParseUnsigned(*v, &number) || number < 1 || number > kLevelsPerTopic) {
                std::cerr << "puzzlegen: --levels needs a number from 1 to 32\n";
                return std::nullopt;
            }
            o.levels = static_cast<int>(number);
        } else if (a == "--jobs") {
            auto v = value();
            if (!v || !ParseUnsigned(*v, &number) || number < 1 || number > 64) {
                std::cerr << "puzzlegen: --jobs needs a number from 1 to 64\n";
                return std::nullopt;
            }
            o.jobs = static_cast<unsigned>(number);
        } else if (a == "--no-quiz") {
            o.quiz = false;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::cerr << "puzzlegen: unknown option '" << a << "'\n";
            Usage();
            return std::nullopt;
        }
    }
    // The output directory may be left out only with --stats, which can print its figures and stop
    // before any level is generated.
    if (o.out.empty() && !o.stats) {
        std::cerr << "puzzlegen: --out is required\n";
        Usage();
        return std::nullopt;
    }
    // Must be read before the list is filled in, as it also decides about the quiz. Naming every
    // topic by hand with --topic still counts as a selection and turns the quiz off.
    const bool allTopics = o.topics.empty();
    if (allTopics) {
        for (const Topic& t : AllTopics())
            o.topics.push_back(&t);
    }
    // The quiz draws on the words of every topic, so it is written only with all of them.
    if (!allTopics || o.levels != kLevelsPerTopic) o.quiz = false;
    // hardware_concurrency may return 0 when it cannot tell, and the outer max turns that into one
    // thread. A machine with 32 threads gets 8; the cap of 8 does not apply to an explicit --jobs.
    if (o.jobs == 0) o.jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return o;
}

// An error from creating the directory is not reported by itself: the file then fails to open and
// the test at the end catches it. Binary mode keeps line ends the same on every platform.
bool WriteFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write error that appears only then still shows in the
    // stream state tested next.
    out.close();
    if (!out) {
        std::cerr << "puzzlegen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

void PrintStats(const Topic& topic, const Vocabulary& v) {
    std::cout << topic.name << ": " << v.words.size() << " words, " << v.coreCount
              << " of the topic's own\n";
    int shown = 0;
    for (const VocabWord& w : v.words) {
        if (!w.core) continue;
        // `shown` counts the topic's own words only. With 250 of them this prints the first 15 and
        // then those at positions 100 and 200, counting from 0.
        if (shown % 100 == 0 || shown < 15)
            std::cout << "  #" << w.order << " " << w.answer << " (" << w.familiarity
                      << "): " << w.clue << "\n";
        ++shown;
    }
}

}  // namespace

// Returns 2 for bad arguments and 1 when loading, generating, checking or writing fails.
int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    auto options = ParseArgs(argc, argv);
    if (!options) return 2;

    // A run of maths topics alone needs no WordNet installation. In every other case `wn` is set
    // from here on, which the dereferences below rely on.
    bool needWordNet = options->quiz;
    for (const Topic* t : options->topics)
        needWordNet = needWordNet || t->kind != TopicKind::Maths;
    std::optional<WordNet> wn;
    std::vector<EnglishWord> english;
    if (needWordNet) {
        std::string error;
        wn = WordNet::Load(options->wordnet, &error);
        if (!wn) {
            std::cerr << "puzzlegen: cannot read WordNet: " << error
                      << "\n(install the Debian package wordnet-base, or pass --wordnet DIR)\n";
            return 1;
        }
        english = EnglishOrder(*wn);
    }

    // Vocabularies first (they are read-only afterwards), then the topics side by side.
    std::vector<Vocabulary> vocabularies(options->topics.size());
    for (std::size_t i = 0; i < options->topics.size(); ++i) {
        const Topic& topic = *options->topics[i];
        // The slot stays empty but is kept, so that vocabularies and topics still match by index.
        if (topic.kind == TopicKind::Maths) continue;
        std::string error;
        vocabularies[i] = BuildVocabulary(*wn, topic, english, &error);
        if (vocabularies[i].words.empty()) {
            std::cerr << "puzzlegen: " << topic.name << ": no words ("
                      << (error.empty() ? "empty vocabulary" : error) << ")\n";
            return 1;
        }
        if (options->stats) PrintStats(topic, vocabularies[i]);
    }
    // With --stats and --out together the run goes on and writes the files as well.
    if (options->stats && options->out.empty()) return 0;

    // Sized before the threads start, so that each worker writes only to the elements of the topic
    // it took and no lock is needed.
    std::vector<std::optional<TopicContent>> results(options->topics.size());
    std::vector<std::string> errors(options->topics.size());
    {
        std::vector<std::thread> workers;
        // Each `next++` hands out an index once, so a free thread simply takes the next topic.
        // With 11 topics and 8 threads the counter ends at 19, as every thread draws one index too
        // many before it stops.
        std::atomic<std::size_t> next{0};
        const unsigned threads =
            std::min<unsigned>(options->jobs, static_cast<unsigned>(options->topics.size()));
        for (unsigned w = 0; w < threads; ++w) {
            workers.emplace_back([&]() {
                for (std::size_t i = next++; i < options->topics.size(); i = next++) {
                    const Topic& topic = *options->topics[i];
                    results[i] = GenerateTopic(topic, wn ? &*wn : nullptr, &vocabularies[i],
                                               options->seed, options->levels, &errors[i]);
                }
            });
        }
        // The joins must come before `results` and `errors` are read, and before `next`, which the
        // workers hold by reference, goes out of scope.
        for (std::thread& t : workers)
            t.join();
    }

    std::vector<std::pair<fs::path, std::string>> files;
    std::vector<std::pair<std::string, std::vector<std::string>>> tags;
    bool ok = true;
    // Goes through the topics in list order, not in the order the threads finished, so messages
    // and files come out in the same order each time. A failed topic does not end the loop, so one
    // run reports the problems of all topics.
    for (std::size_t i = 0; i < options->topics.size(); ++i) {
        const Topic& topic = *options->topics[i];
        if (!results[i]) {
            std::cerr << "puzzlegen: " << errors[i] << "\n";
            ok = false;
            continue;
        }
        std::string text = WritePuzzleFile(*results[i]);
        // The check reads `text`, so it has to come before the move into `files` below.
        FileCheck check = CheckPuzzleFile(text, topic, options->levels, wn ? &*wn : nullptr);
        for (const std::string& problem : check.problems)
            std::cerr << "puzzlegen: " << problem << "\n";
        ok = ok && check.problems.empty();
        tags.emplace_back(topic.fileName, check.tags);
        files.emplace_back(options->out / "puzzles" / topic.fileName, std::move(text));
    }
    for (const std::string& problem : CheckTagsUnique(tags)) {
        std::cerr << "puzzlegen: " << problem << "\n";
        ok = false;
    }
    // `ok` guarantees that every result is set, which makes the dereference in the loop valid. The
    // quiz option has also forced WordNet to be loaded.
    if (ok && options->quiz) {
        std::vector<const TopicContent*> contents;
        for (const auto& r : results)
            contents.push_back(&*r);
        std::string error;
        auto quiz = GenerateBonusQuiz(*wn, english, contents, options->seed, &error);
        if (!quiz) {
            std::cerr << "puzzlegen: bonus quiz: " << error << "\n";
            ok = false;
        } else {
            for (const std::string& problem : CheckBonusQuiz(*quiz)) {
                std::cerr << "puzzlegen: BonusGame.json: " << problem << "\n";
                ok = false;
            }
            // Added even if the check found problems; `ok` is false in that case and the test
            // below stops the writing.
            files.emplace_back(options->out / "BonusGame.json", std::move(*quiz));
        }
    }
    if (!ok) {
        std::cerr << "puzzlegen: nothing written: the content breaks the rules above\n";
        return 1;
    }
    for (const auto& [path, text] : files) {
        if (!WriteFile(path, text)) return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "puzzlegen: wrote %zu files to %s in %.1f s (seed %llu)\n", files.size(),
                 options->out.string().c_str(), seconds,
                 static_cast<unsigned long long>(options->seed));
    return 0;
}
