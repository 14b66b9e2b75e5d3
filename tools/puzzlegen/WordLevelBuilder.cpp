// Pan building, layout search and clue attachment for word topics.
#include "WordLevelBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "ClueText.h"
#include "Layout.h"
#include "Pan.h"
#include "SelfCheck.h"

namespace quorvelle::puzzlegen {

namespace {

using Letters = std::array<int, 26>;

Letters CountLetters(const std::vector<Token>& tokens) {
    Letters out{};
    for (Token t : tokens)
        ++out[static_cast<std::size_t>(t - 'A')];
    return out;
}

bool Fits(const Letters& word, const Letters& pan) {
    for (std::size_t i = 0; i < 26; ++i) {
        if (word[i] > pan[i]) return false;
    }
    return true;
}

// Words that are forms of each other ("ARM", "ARMS") or share a stem stay out of one grid: the
// same test as an answer inside a clue, on precomputed word keys.
bool Related(const WordLevelBuilder::WordKey& a, const WordLevelBuilder::WordKey& b) {
    const std::string& x = a.lower;
    const std::string& y = b.lower;
    if (x == y) return true;
    const std::string& shorter = x.size() < y.size() ? x : y;
    const std::string& longer = x.size() < y.size() ? y : x;
    if (shorter.size() >= 3 && longer.compare(0, shorter.size(), shorter) == 0) return true;
    if (shorter.size() >= 4 && longer.find(shorter) != std::string::npos) return true;
    return a.stem.size() >= 3 && a.stem == b.stem;
}

// Clues that read alike ("The 9th letter of the Greek alphabet", "The 7th letter of ...") make
// a level dull and its answers interchangeable.
bool SimilarClues(const WordLevelBuilder::WordKey& a, const WordLevelBuilder::WordKey& b) {
    std::size_t common = 0;
    auto i = a.clueWords.begin();
    auto j = b.clueWords.begin();
    while (i != a.clueWords.end() && j != b.clueWords.end()) {
        if (*i < *j) {
            ++i;
        } else if (*j < *i) {
            ++j;
        } else {
            ++common;
            ++i;
            ++j;
        }
    }
    const std::size_t all = a.clueWords.size() + b.clueWords.size() - common;
    return all == 0 || 10 * common >= 6 * all;
}

// Number of subject-topic words available at the first level and at the last.
constexpr int kFirstPool = 250;
constexpr int kLastPool = 1500;
constexpr int kSeedsPerLevel = 8;
constexpr int kAttemptsPerSeed = 20;
constexpr int kMaxCandidates = 70;
// How far a level of a small topic may fall back: seed words down to five letters, and at most
// three words fewer than planned.
constexpr int kShortestSeed = 5;
constexpr int kMaxWordsShort = 3;
// How often a title word must occur in WordNet's glosses: titles use familiar words.
constexpr int kTitleFamiliarity = 20;

}  // namespace

WordLevelBuilder::WordLevelBuilder(const Topic& topic, const Vocabulary& vocabulary,
                                   const WordNet& wn)
    : topic_(topic), vocab_(vocabulary), wn_(wn) {
    for (const VocabWord& w : vocab_.words) {
        maxFamiliarity_ = std::max(maxFamiliarity_, w.familiarity);
        WordKey key;
        key.lower = Lower(w.lemma);
        key.stem = Stem(key.lower);
        key.clueWords = TextWords(w.clue);
        std::sort(key.clueWords.begin(), key.clueWords.end());
        key.clueWords.erase(std::unique(key.clueWords.begin(), key.clueWords.end()),
                            key.clueWords.end());
        key.letters = CountLetters(w.tokens);
        keys_.push_back(std::move(key));
    }
}

std::vector<int> WordLevelBuilder::Pool(const LevelPlan& plan, bool limitRepeats) const {
    // The topic's own words get rarer as the levels go on.
    int reach = 0;
    if (topic_.kind == TopicKind::English) {
        reach = static_cast<int>(vocab_.coreCount * (0.45 + 0.55 * plan.progress));
    } else {
        const int first = std::min(vocab_.coreCount, kFirstPool);
        const int last = std::min(vocab_.coreCount, kLastPool);
        reach = first + static_cast<int>((last - first) * plan.progress);
    }
    double coreFloor = 0;
    for (const VocabWord& w : vocab_.words) {
        if (w.core && w.order == reach - 1) coreFloor = w.familiarity;
    }
    std::vector<int> pool;
    for (std::size_t i = 0; i < vocab_.words.size(); ++i) {
        const VocabWord& w = vocab_.words[i];
        const int length = static_cast<int>(w.tokens.size());
        if (length < 3 || length > plan.size) continue;
        if (w.core ? w.order >= reach : w.familiarity < coreFloor) continue;
        // A word shows up in two levels of a topic at most, and not in two levels running
        // unless the level cannot be laid out otherwise.
        auto used = timesUsed_.find(w.answer);
        if (used != timesUsed_.end() && used->second >= kMaxAnswerUses) continue;
        if (limitRepeats) {
            auto last = lastLevel_.find(w.answer);
            if (last != lastLevel_.end() && plan.number - last->second <= 1) continue;
        }
        pool.push_back(static_cast<int>(i));
    }
    return pool;
}

double WordLevelBuilder::Weight(const VocabWord& word, const LevelPlan& plan) const {
    double weight = word.core ? 3.0 : 0.8;
    weight += (1.0 - plan.progress) * 2.0 * word.familiarity / maxFamiliarity_;
    weight += 0.25 * static_cast<double>(word.tokens.size()) * plan.progress;
    auto used = timesUsed_.find(word.answer);
    if (used != timesUsed_.end()) weight -= 3.0 * used->second;
    auto last = lastLevel_.find(word.answer);
    if (last != lastLevel_.end() && plan.number - last->second <= 2) weight -= 4.0;
    return std::max(0.2, weight);
}

std::vector<Token> WordLevelBuilder::MakePan(const VocabWord& seed, const std::vector<int>& pool,
                                             const std::vector<double>& weights, Rng& rng) const {
    std::vector<Token> pan = seed.tokens;
    Letters counts = CountLetters(pan);
    while (pan.size() < kPanSize) {
        const int remaining = kPanSize - static_cast<int>(pan.size());
        std::array<double, 26> score{};
        for (int index : pool) {
            const Letters& need = keys_[static_cast<std::size_t>(index)].letters;
            int missing = 0;
            for (std::size_t k = 0; k < 26; ++k)
                missing += std::max(0, need[k] - counts[k]);
            if (missing == 0 || missing > remaining) continue;
            const double share =
                weights[static_cast<std::size_t>(index)] * (missing == 1 ? 1.0 : 0.35 / missing);
            for (std::size_t k = 0; k < 26; ++k) {
                if (need[k] > counts[k]) score[k] += share;
            }
        }
        std::array<int, 26> order{};
        for (int k = 0; k < 26; ++k)
            order[static_cast<std::size_t>(k)] = k;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return score[static_cast<std::size_t>(a)] > score[static_cast<std::size_t>(b)];
        });
        int pick = order[0];
        const int roll = static_cast<int>(rng.Below(100));
        if (roll >= 85 && score[static_cast<std::size_t>(order[2])] > 0) {
            pick = order[2];
        } else if (roll >= 60 && score[static_cast<std::size_t>(order[1])] > 0) {
            pick = order[1];
        }
        if (score[static_cast<std::size_t>(pick)] <= 0) {
            static constexpr char kCommon[] = "EAIORSTNL";
            pick = kCommon[rng.Below(sizeof(kCommon) - 1)] - 'A';
        }
        pan.push_back(Token{'A' + pick});
        ++counts[static_cast<std::size_t>(pick)];
    }
    // The pan's order must not spell the seed word.
    rng.Shuffle(pan);
    return pan;
}

std::optional<Level> WordLevelBuilder::Build(const LevelPlan& plan, Rng& rng, std::string* error) {
    auto level = Build(plan, rng, true, error);
    if (!level) level = Build(plan, rng, false, error);  // a word in two levels running
    // A small topic runs short of fresh words that share a pan in its last levels: the pan is
    // then built around a shorter word, and at last the level holds a few words fewer.
    LevelPlan easier = plan;
    while (!level && easier.seedMinLength > kShortestSeed) {
        --easier.seedMinLength;
        level = Build(easier, rng, false, error);
    }
    while (!level && easier.minWords > plan.minWords - kMaxWordsShort) {
        --easier.minWords;
        level = Build(easier, rng, false, error);
    }
    return level;
}

void WordLevelBuilder::Record(const Level& level) {
    for (const auto* clues : {&level.across, &level.down}) {
        for (const LevelClue& clue : *clues) {
            const std::string answer = WordDisplay(clue.answer, TokenKind::Letters);
            ++timesUsed_[answer];
            lastLevel_[answer] = level.number;
        }
    }
    titlesUsed_.insert(level.title);
}

std::optional<Level> WordLevelBuilder::Build(const LevelPlan& plan, Rng& rng, bool limitRepeats,
                                             std::string* error) {
    const std::vector<int> pool = Pool(plan, limitRepeats);
    // Weights depend on the plan and on what earlier levels used, not on the pan: once per build.
    std::vector<double> weights(vocab_.words.size(), 0.0);
    for (int index : pool)
        weights[static_cast<std::size_t>(index)] =
            Weight(vocab_.words[static_cast<std::size_t>(index)], plan);
    // Seeds: the topic's own words of the wanted length, fresh ones first.
    std::vector<int> seeds;
    std::vector<int> usedSeeds;
    for (int index : pool) {
        const VocabWord& w = vocab_.words[static_cast<std::size_t>(index)];
        const int length = static_cast<int>(w.tokens.size());
        if (!w.core || length < plan.seedMinLength || length > plan.seedMaxLength) continue;
        if (seedsUsed_.count(w.answer) || timesUsed_.count(w.answer)) {
            usedSeeds.push_back(index);
        } else {
            seeds.push_back(index);
        }
    }
    rng.Shuffle(seeds);
    rng.Shuffle(usedSeeds);
    seeds.insert(seeds.end(), usedSeeds.begin(), usedSeeds.end());

    struct Best {
        Layout layout;
        std::vector<Candidate> candidates;
        std::vector<int> vocabIndex;
        std::vector<Token> pan;
        double score = -1e9;
    };
    std::optional<Best> best;
    // Most seeds give a good level; when none of the first ones does, the other seeds are
    // tried, and at last a level may hold fewer of the topic's own words (when the pool has
    // others: a subject topic's words are all its own).
    const int seedLimit = kSeedsPerLevel;
    const bool othersInPool = std::any_of(pool.begin(), pool.end(), [&](int index) {
        return !vocab_.words[static_cast<std::size_t>(index)].core;
    });
    for (int coreShare = 2; coreShare <= (othersInPool ? 4 : 2) && !best; ++coreShare) {
        // At least 1 in coreShare of the words are the topic's own.
        int seedsTried = 0;
        for (std::size_t s = 0; s < seeds.size(); ++s) {
            if (seedsTried >= seedLimit && best) break;
            const VocabWord& seed = vocab_.words[static_cast<std::size_t>(seeds[s])];
            std::vector<Token> pan = MakePan(seed, pool, weights, rng);
            const Letters panCounts = CountLetters(pan);
            std::vector<int> fitting;
            for (int index : pool) {
                if (Fits(keys_[static_cast<std::size_t>(index)].letters, panCounts))
                    fitting.push_back(index);
            }
            if (static_cast<int>(fitting.size()) < plan.minWords + 1) continue;
            ++seedsTried;
            std::stable_sort(fitting.begin(), fitting.end(), [&](int a, int b) {
                return weights[static_cast<std::size_t>(a)] > weights[static_cast<std::size_t>(b)];
            });
            if (fitting.size() > kMaxCandidates) fitting.resize(kMaxCandidates);
            if (std::find(fitting.begin(), fitting.end(), seeds[s]) == fitting.end())
                fitting.push_back(seeds[s]);

            std::vector<Candidate> candidates;
            int seedCandidate = -1;
            for (int index : fitting) {
                const VocabWord& w = vocab_.words[static_cast<std::size_t>(index)];
                if (index == seeds[s]) seedCandidate = static_cast<int>(candidates.size());
                candidates.push_back({w.tokens, weights[static_cast<std::size_t>(index)], {}});
            }
            for (std::size_t a = 0; a < candidates.size(); ++a) {
                for (std::size_t b = a + 1; b < candidates.size(); ++b) {
                    const WordKey& ka = keys_[static_cast<std::size_t>(fitting[a])];
                    const WordKey& kb = keys_[static_cast<std::size_t>(fitting[b])];
                    if (Related(ka, kb) || SimilarClues(ka, kb)) {
                        candidates[a].conflicts.push_back(static_cast<int>(b));
                        candidates[b].conflicts.push_back(static_cast<int>(a));
                    }
                }
            }

            LayoutBuilder builder(candidates, GoalFor(plan, topic_));
            auto layout = builder.Best(rng, plan.tutorial ? 200 : kAttemptsPerSeed, seedCandidate);
            if (!layout) continue;
            int core = 0;
            for (const PlacedWord& w : layout->words) {
                core += vocab_.words[static_cast<std::size_t>(
                                         fitting[static_cast<std::size_t>(w.candidate)])]
                                .core
                            ? 1
                            : 0;
            }
            // Most of a level's words are the topic's own.
            if (coreShare * core < static_cast<int>(layout->words.size())) continue;
            const double score = layout->score + 1.5 * core;
            if (!best || score > best->score) best = Best{*layout, candidates, fitting, pan, score};
        }
    }
    if (!best) {
        *error = topic_.name + " level " + std::to_string(plan.number) +
                 ": no crossword could be laid out (" + std::to_string(seeds.size()) +
                 " seed words, " + std::to_string(pool.size()) + " words in the pool)";
        return std::nullopt;
    }

    Level level;
    level.number = plan.number;
    level.difficulty = plan.difficulty;
    level.grid = best->layout.grid;
    level.pan = best->pan;

    // A few levels show some letters from the start.
    for (const auto& [r, c] : ChooseGivenCells(level.grid, plan.givenCells, rng))
        level.grid.SetGiven(r, c, true);

    const Numbering numbering = NumberCells(level.grid);
    std::vector<const VocabWord*> placed;
    for (const GridWord& run : FindWords(level.grid, numbering)) {
        for (const PlacedWord& w : best->layout.words) {
            if (w.row != run.row || w.col != run.col || w.across != run.across) continue;
            const VocabWord& word = vocab_.words[static_cast<std::size_t>(
                best->vocabIndex[static_cast<std::size_t>(w.candidate)])];
            LevelClue clue{run.number, word.clue, run.tokens};
            (run.across ? level.across : level.down).push_back(std::move(clue));
            placed.push_back(&word);
        }
    }
    for (const VocabWord* w : placed) {
        ++timesUsed_[w->answer];
        lastLevel_[w->answer] = plan.number;
    }
    seedsUsed_.insert(
        vocab_
            .words[static_cast<std::size_t>(
                best->vocabIndex[static_cast<std::size_t>(best->layout.words.front().candidate)])]
            .answer);
    level.title = Title(placed, rng);
    return level;
}

std::string WordLevelBuilder::Title(const std::vector<const VocabWord*>& words, Rng& rng) {
    std::vector<std::string> answers;
    for (const VocabWord* w : words)
        answers.push_back(w->answer);
    auto usable = [&](const std::string& title) {
        if (title.empty() || title.size() > 22 || titlesUsed_.count(title)) return false;
        for (char c : title) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == ' ' || c == '-'))
                return false;
        }
        for (const std::string& a : answers) {
            if (MentionsAnswer(title, a, &wn_)) return false;
        }
        return true;
    };
    // The level is named after what its words are: the broader term above its longest words.
    std::vector<const VocabWord*> order = words;
    std::stable_sort(order.begin(), order.end(), [&](const VocabWord* a, const VocabWord* b) {
        const bool nounA = wn_.At(a->synset).pos == 'n';
        const bool nounB = wn_.At(b->synset).pos == 'n';
        if (nounA != nounB) return nounA;
        return a->tokens.size() > b->tokens.size();
    });
    for (int depth = 1; depth <= 2; ++depth) {
        for (const VocabWord* w : order) {
            SynsetId id = w->synset;
            for (int step = 0; step < depth && id >= 0; ++step) {
                const Synset& s = wn_.At(id);
                SynsetId next = -1;
                for (const WnPointer& p : s.pointers) {
                    const bool attribute = p.symbol == "=" && s.pos == 'a';
                    if (p.symbol == "@" || p.symbol == "@i" || attribute) {
                        next = p.target;
                        break;
                    }
                }
                if (next < 0 && s.satellite) {
                    for (const WnPointer& p : s.pointers) {
                        if (p.symbol == "&") next = p.target;
                    }
                }
                id = next;
            }
            if (id < 0) continue;
            const Synset& above = wn_.At(id);
            // A title names a thing: nouns only, and not the most general ones (noun.Tops:
            // "entity", "abstraction").
            if (above.pos != 'n' || above.lexfile == 3) continue;
            for (const std::string& lemma : above.words) {
                if (wn_.GlossFrequency(lemma) < kTitleFamiliarity) continue;
                const std::string title = TitleCase(lemma);
                if (usable(title)) {
                    titlesUsed_.insert(title);
                    return title;
                }
            }
        }
    }
    static const char* const kFallback[] = {"Word Mix",  "Letter Play", "Cross Words",
                                            "Word Hunt", "Mixed Bag",   "Brain Teaser"};
    for (int n = 2; n < 100; ++n) {
        const std::string title =
            std::string(kFallback[rng.Below(sizeof(kFallback) / sizeof(kFallback[0]))]) + " " +
            std::to_string(n);
        if (usable(title)) {
            titlesUsed_.insert(title);
            return title;
        }
    }
    return topic_.name;
}

}  // namespace quorvelle::puzzlegen
