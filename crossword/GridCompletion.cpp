// Clocks, completion with the level reward or the challenge hand-over, and statistics.
#include "crossword/GridManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "backend/RestApiMethods.h"
#include "coins/BalanceAnswers.h"
#include "coins/PendingLevelRewards.h"
#include "crossword/BestTimes.h"
#include "crossword/LineDrawer.h"
#include "crossword/PuzzleTokens.h"
#include "crossword/SingleCell.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

using com::Quorvelle::RESTApi::BadRequestType;
using com::Quorvelle::RESTApi::RestApiMethods;
using com::Quorvelle::RESTApi::UserCoinSaveResponse;
using com::Quorvelle::RESTApi::UserSendChallengeResponse;

namespace {

constexpr int kFlashes = 6;
constexpr double kFlashStep = 0.1;
// The finished board stays in view this long before the busy overlay covers it, so that the last
// word's reveal plays out (its sparkle lasts 0.6 s).
constexpr double kFinishedBoardSeconds = 0.7;

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

std::string Two(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Whether completing `level` (a level number) of the open topic in its mode is a first
// completion, as far as the device knows without the backend: the progress of the last user
// record, or, when there is none, the level's own completion marker.
bool IsFirstCompletion(int level, bool memory, const std::optional<std::string>& tag) {
    const GameManager& gm = GameManager::Main();
    const int position = gm.TopicPosition();
    if (position < 0) return true;
    const size_t at = static_cast<size_t>(position);
    if (memory) {
        if (at >= gm.userCurrentLevelDetails.size()) return true;
        const auto& done = gm.userCurrentLevelDetails[at].level_completed;
        return std::find(done.begin(), done.end(), level) == done.end();
    }
    if (at < gm.topicType.size()) return level > gm.topicType[at].highestLevel;
    return !tag || Prefs::Store().GetInt(*tag, 0) != 1;
}

}  // namespace

// --------------------------------------------------------------------------------------- clocks

std::string GridManager::FormatClock(int h, int m, int s) {
    return Two(h) + ":" + Two(m) + ":" + Two(s);
}

std::optional<double> GridManager::ParseClock(std::string_view text) {
    // hours:minutes:seconds, each a whole number (minutes may pass 59)
    const size_t a = text.find(':');
    const size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const auto h = PuzzleTokens::ParseDecimal(text.substr(0, a));
    const auto m = PuzzleTokens::ParseDecimal(text.substr(a + 1, b - a - 1));
    const auto s = PuzzleTokens::ParseDecimal(text.substr(b + 1));
    if (!h || !m || !s) return std::nullopt;
    return *h * 3600.0 + *m * 60.0 + *s;
}

void GridManager::TickClock(float deltaTime) {
    if (!AnsweringChallenge()) {
        if (isComplete) return;
        capturedTime += deltaTime;
        if (capturedTime > 0) {
            seconds = static_cast<std::int32_t>(std::fmod(capturedTime, 60.0f));
            minutes = static_cast<std::int32_t>(capturedTime / 60.0f);
            hours = static_cast<std::int32_t>(capturedTime / 3600.0f);
        }
        const std::string text = FormatClock(hours, minutes, seconds);
        currentStatistics.startTime = text;
        if (hours == 1 && !checkTimer) {
            checkTimer = true;
            SetShown(challengeTimeout, true);
        }
        if (!checkTimer) {
            if (timerText) timerText->text.value = text;
            niceTime = text;
        }
        return;
    }
    // Answering a challenge: the challenger's time counts down, then overtime counts up.
    if (!isComplete) {
        if (timer > 0) {
            timer -= deltaTime;
        } else {
            negativeTimer += deltaTime;
            if (negativeTimer > 1) negativeScore = true;
        }
    }
    if (timer > 0) {
        const int h = static_cast<int>(std::floor(timer / 3600));
        const int m = static_cast<int>(std::floor(timer / 60));
        const int s = static_cast<int>(std::floor(timer - 60.0f * static_cast<float>(m)));
        niceTime = FormatClock(h, m, s);
        if (timerText) timerText->text.value = niceTime;
        engine().time().SetTimeScale(1);
    } else if (negativeScore) {
        if (timerText) timerText->text.value = "00:00:00";
        StartCompletion();
        negativeScore = false;
    }
}

double GridManager::SecondsToNextClockTick() const {
    if (isComplete) return 0;
    constexpr double kAfterTheTick = 1e-3;  // wake just past the second, not just before it
    if (!AnsweringChallenge())
        return 1.0 - std::fmod(static_cast<double>(std::max(capturedTime, 0.0f)), 1.0) +
               kAfterTheTick;
    if (timer > 0) return std::fmod(static_cast<double>(timer), 1.0) + kAfterTheTick;
    // Overtime: the challenge completes once it is more than a second old.
    return std::max(1.0 - static_cast<double>(negativeTimer), 0.0) + kAfterTheTick;
}

void GridManager::OnApplicationPause(bool paused) {
    if (!GameManager::Main().isChallengeMode) return;
    const auto now = static_cast<std::int32_t>(engine().time().realtimeSinceStartup());
    if (paused) {
        isPaused = true;
        whenPausing = now;
        capturedAtPause_ = capturedTime;
        timerAtPause_ = timer - negativeTimer;
        return;
    }
    if (!isPaused) return;
    whenUnPausing = now;
    // The time away counts on the clock once: a platform that kept running frames meanwhile (a
    // minimised desktop window) has counted part of it already.
    const float away = static_cast<float>(whenUnPausing - whenPausing);
    const float counted = capturedTime - capturedAtPause_;
    if (away > counted) capturedTime += away - counted;
    // The opponent's count-down loses it too, once.
    if (AnsweringChallenge() && !isComplete) {
        const float countedDown = timerAtPause_ - (timer - negativeTimer);
        if (away > countedDown) timer -= away - countedDown;
    }
    isPaused = false;
}

void GridManager::OnApplicationFocus(bool focused) {
    GameManager& gm = GameManager::Main();
    if (!focused) {
        if (away_) return;
        away_ = true;
        // What was open stays open on return: a popup's modal flag, a busy overlay that waits
        // for an answer (with its time limit).
        openedBeforeAway_ = gm.openedPanels;
        loadingBeforeAway_ = LoadingPanelShown();
        if (!loadingBeforeAway_) ShowLoadingPanelWithoutLimit();
        gm.openedPanels = true;
        return;
    }
    if (!away_) return;
    away_ = false;
    if (!loadingBeforeAway_) HideLoadingPanel();
    gm.openedPanels = openedBeforeAway_ || LoadingPanelShown();
}

// ----------------------------------------------------------------------------------- completion

int GridManager::CountSolvedCells() const {
    int count = 0;
    for (const SingleCell* c : currentPuzzleCells)
        if (c->blocked || c->inputValue == c->defaultValue) ++count;
    return count;
}

void GridManager::StartCompletion() {
    if (isComplete) return;
    SetShown(LoadingLevels, false);
    isComplete = true;
    StartCoroutine(OnComplete());
}

void GridManager::OnCheckForCompletion() {
    if (built && CountSolvedCells() == gridSize * gridSize && !isComplete) StartCompletion();
}

void GridManager::OnCheckForCompletionBeforeEntering() {
    if (built && CountSolvedCells() == gridSize * gridSize && !isComplete) {
        StartCompletion();
        return;
    }
    ReloadingPreviousLevel();
}

qv::Routine GridManager::OnComplete() {
    GameManager& gm = GameManager::Main();
    if (!IsChallenge()) SaveGameState::Instance().DeleteState();
    SetShown(lineDrawerNode, false);
    gm.adsAfterTwoLevels = false;
    if (IsChallenge()) {
        ChallengeCompleteInitiation();
        co_return;
    }
    // The player sees the finished board a moment; meanwhile nothing on it can be pressed (no
    // pause, no leaving before the reward is sent).
    gm.openedPanels = true;
    SetShown(InteractionControl, true);
    co_await qv::WaitForSeconds(kFinishedBoardSeconds);
    ShowLoadingPanel();
    engine().analytics().CustomEvent(
        "LevelComplete",
        {{"type", gm.TopicPosition() + 1}, {"level", gm.player_chose_level + 1}, {"status", true}});
    engine().analytics().Flush();
    co_await qv::EndOfFrame();
    SendLevelReward();
}

void GridManager::SendLevelReward() {
    GameManager& gm = GameManager::Main();
    const int topic = gm.TopicPosition() + 1;
    const int level = gm.player_chose_level + 1;
    const bool memory = Prefs::Get(PrefKeys::difficulty) == 1;
    // The transport may report one call's failure twice (its probe's and its own); the reward
    // acts on the first report only, so an offline completion credits 250 once.
    auto answered = std::make_shared<bool>(false);
    std::weak_ptr<bool> alive = alive_;
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().UserCoinSave(
        topic, memory ? 1 : 0, level, ROOKIE,
        [this, alive, answered, topic, level, memory](BadRequestType kind) {
            if (*answered || alive.expired() || !*alive.lock()) return;
            *answered = true;
            qv::Log("coin.save failed: " + std::to_string(kind.value()));
            GameManager& g = GameManager::Main();
            // Without the backend's word the device judges the completion itself, and the
            // popup says what it credited: a first completion wins 250 now (Home re-sends the
            // reward later); a replay earns nothing, so it neither credits coins the backend
            // will not pay nor takes the place of a first completion's reward still to send.
            const bool first = IsFirstCompletion(level, memory, currentPuzzle.tag);
            (memory ? g.playerChooseNewMemoryLevel : g.isPlayingNewLevel) = first;
            if (first) {
                PendingLevelRewards::Add({topic, level, memory ? 1 : 0});
                // The local credit is the newest news of the balance.
                BalanceAnswers::Take(BalanceAnswers::Sent(), g.total_coins + ROOKIE);
            }
            ShowScore(g.total_coins);
            ShowCompletePopUps();
            PlayAdsAfter2Level();
        },
        [this, alive, answered, level, memory, sent](const UserCoinSaveResponse& record) {
            if (*answered || alive.expired() || !*alive.lock()) return;
            *answered = true;
            GameManager& g = GameManager::Main();
            BalanceAnswers::Take(sent, record.total_coin);
            ShowScore(g.total_coins);
            if (memory) {
                if (record.status == 1) g.playerChooseNewMemoryLevel = true;
                if (record.status == 2) g.playerChooseNewMemoryLevel = false;
            } else {
                if (record.status == 2) g.isPlayingNewLevel = false;
                if (record.status == 1) {
                    g.isPlayingNewLevel = true;
                    if (level % 5 == 0) Prefs::Set(PrefKeys::hasBonusLevel, 1);
                }
            }
            if (record.status == 1 || record.status == 2) {
                ShowCompletePopUps();
                PlayAdsAfter2Level();
                DoCompleteSequence();
            }
        });
}

int GridManager::ChallengerSeconds() const {
    return static_cast<int>(std::floor(std::max(0.0f, capturedTime)));
}

int GridManager::OpponentSeconds() const {
    // What is left of the challenger's time: the count-down's value, less any overtime.
    const double left = static_cast<double>(timer) - static_cast<double>(negativeTimer);
    return left >= 0 ? static_cast<int>(std::floor(left)) : -static_cast<int>(std::floor(-left));
}

void GridManager::ChallengeCompleteInitiation() {
    GameManager& gm = GameManager::Main();
    if (gm.ChallengeID < 1) {
        gm.ChallengeTime = ChallengerSeconds();
        SendChallenge(gm.challengeFriendUserID, gm.send_wager_coin, ChallengerSeconds(),
                      gm.TopicPosition(), gm.challengePuzzleNumber, gm.challengeModeType);
        return;
    }
    Prefs::Set(PrefKeys::lastChallengeId, gm.ChallengeID);
    gm.ChallengeTime = OpponentSeconds();
    negativeScore = false;
    ReportChallenge(gm.ChallengeID, OpponentSeconds(), /*retried=*/false);
}

void GridManager::SendChallenge(std::string friendUserId, int wager, int time, int topic,
                                int puzzle, int type) {
    ShowLoadingPanel();
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    // The transport may report one failure twice; the first report decides.
    auto answered = std::make_shared<bool>(false);
    auto again = [this, friendUserId, wager, time, topic, puzzle, type] {
        SendChallenge(friendUserId, wager, time, topic, puzzle, type);
    };
    RestApiMethods::getInstance().UserSendChallenge(
        friendUserId, wager, time, topic, puzzle, 1, type,
        [this, live, answered, again](BadRequestType kind) {
            qv::Log("challenge.send failed: " + std::to_string(kind.value()));
            if (*answered || !live()) return;
            *answered = true;
            HideLoadingPanel();
            if (challengeReportFailed) challengeReportFailed(kind.value(), true, again);
        },
        [this, live, answered](const UserSendChallengeResponse& record) {
            if (*answered || !live()) return;
            *answered = true;
            HideLoadingPanel();
            Prefs::Set(PrefKeys::lastChallengeId, record.challenge_id);
            ShowCompletePopUps();
            DoCompleteSequence();
        });
}

void GridManager::ReportChallenge(int challengeId, int gameTime, bool retried) {
    ShowLoadingPanel();
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    auto answered = std::make_shared<bool>(false);
    auto again = [this, challengeId, gameTime] {
        ReportChallenge(challengeId, gameTime, /*retried=*/true);
    };
    RestApiMethods::getInstance().UserChallengeUpdate(
        challengeId, gameTime,
        [this, live, answered, again](BadRequestType kind) {
            qv::Log("challenge.update failed: " + std::to_string(kind.value()));
            if (*answered || !live()) return;
            *answered = true;
            HideLoadingPanel();
            if (challengeReportFailed) challengeReportFailed(kind.value(), false, again);
        },
        [this, live, answered, again, retried](const std::string& answer) {
            if (*answered || !live()) return;
            *answered = true;
            const auto j = nlohmann::json::parse(answer, nullptr, /*allow_exceptions=*/false);
            const int code =
                j.is_object() && j.contains("responseCode") && j["responseCode"].is_number_integer()
                    ? j["responseCode"].get<int>()
                    : -1;
            // 247 answers a retry whose first try did arrive: the time is in.
            if (code == 1 || (code == 247 && retried)) {
                HideLoadingPanel();
                ShowCompletePopUps();
                DoCompleteSequence();
                return;
            }
            qv::Log("challenge.update answered " + std::to_string(code));
            HideLoadingPanel();
            if (challengeReportFailed) challengeReportFailed(code, false, again);
        });
}

void GridManager::ShowCompletePopUps() {
    GameManager& gm = GameManager::Main();
    if (gm.isChallengeMode) {
        if (gm.ChallengeID < 1) {
            SetShown(challengeCompletedPopup, true);
            gm.DontTakeTouch = true;
        } else {
            SetShown(ReceiverChallengePopup, true);
        }
        gm.openedPanels = true;
        return;
    }
    RecordSolvingTime();
    // The popup hides the loading overlay as it opens, so the modal flags are set after it.
    for (qv::Node* n : completionGroup)
        SetShown(n, true);
    gm.DontTakeTouch = true;
    gm.openedPanels = true;
}

void GridManager::RecordSolvingTime() {
    const GameManager& gm = GameManager::Main();
    solvedSeconds = static_cast<int>(std::max(capturedTime, 0.0f));
    // A board resumed from saved progress did not run its clock from the start: its time is no
    // record. Nor is the tutorial's.
    timeIsRecord = !restoredRecord_ && !gm.tutorialInProgress;
    bestBefore.reset();
    if (!timeIsRecord) return;
    const int mode = Prefs::Get(PrefKeys::difficulty) == 1 ? 1 : 0;
    bestBefore =
        BestTimes::Record(gm.TopicPosition(), gm.player_chose_level + 1, mode, solvedSeconds);
}

void GridManager::DoCompleteSequence() {
    if (currentPuzzle.tag) Prefs::Store().SetInt(*currentPuzzle.tag, 1);
    StartCoroutine(FlashCells());
}

qv::Routine GridManager::FlashCells() {
    for (int i = 0; i < kFlashes; ++i) {
        for (SingleCell* c : currentPuzzleCells) {
            if (c->blocked) continue;
            c->SetBackground(plainColor);
            c->SetGlow(i % 2 == 0);
        }
        co_await qv::WaitForSeconds(kFlashStep);
    }
    for (SingleCell* c : currentPuzzleCells)
        c->SetGlow(false);
}

void GridManager::PlayAdsAfter2Level() {
    if (!Prefs::Has(PrefKeys::adsLevel)) {
        Prefs::Set(PrefKeys::adsLevel, 1);
        return;
    }
    const int a = Prefs::Get(PrefKeys::adsLevel);
    Prefs::Set(PrefKeys::adsLevel, a + 1);
    if (a == 1) {
        GameManager& gm = GameManager::Main();
        gm.adsAfterTwoLevels = true;
        gm.adsForHints = false;
        Prefs::Set(PrefKeys::adsLevel, 0);
        if (decideAfterLevelAd) decideAfterLevelAd();
    }
}

void GridManager::ShowScore(int coins) {
    if (scoreText) scoreText->text.value = std::to_string(coins);
}

void GridManager::RefreshBalance() {
    std::weak_ptr<bool> alive = alive_;
    auto live = [alive] { return !alive.expired() && *alive.lock(); };
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(
        [this, live](BadRequestType) {
            if (live()) ShowScore(GameManager::Main().total_coins);
        },
        [this, live, sent](const com::Quorvelle::RESTApi::UserGetDetailResponse& record) {
            if (!live()) return;
            BalanceAnswers::Take(sent, record.totalCoin);
            ShowScore(GameManager::Main().total_coins);
        });
}

// ----------------------------------------------------------------------------------- statistics

void GridManager::OnDefineAllWords() {
    currentStatistics.completeWords = 0;
    currentStatistics.correctWords = 0;
    currentStatistics.incorrectWords = 0;
    auto judge = [&](bool filled, bool correct) {
        if (correct) {
            ++currentStatistics.correctWords;
        } else if (filled) {
            ++currentStatistics.completeWords;
            ++currentStatistics.incorrectWords;
        }
    };
    // Every maximal run of letter cells in a row and in a column, one-cell runs included.
    for (int pass = 0; pass < 2; ++pass) {
        for (int line = 0; line < gridSize; ++line) {
            bool inRun = false, filled = true, correct = true;
            for (int k = 0; k <= gridSize; ++k) {
                const SingleCell* c =
                    k < gridSize ? (pass == 0 ? CellAt(line, k) : CellAt(k, line)) : nullptr;
                if (!c || c->blocked) {
                    if (inRun) judge(filled, correct);
                    inRun = false;
                    filled = correct = true;
                    continue;
                }
                inRun = true;
                if (c->inputValue.empty()) filled = false;
                if (c->inputValue != c->defaultValue) correct = false;
            }
        }
    }
}

void GridManager::OnUpdateStatistics() {
    int letters = 0, filled = 0, right = 0, wrong = 0;
    for (const SingleCell* c : currentPuzzleCells) {
        if (c->blocked) continue;
        ++letters;
        if (!c->inputValue.empty()) ++filled;
        if (c->inputValue == c->defaultValue)
            ++right;
        else if (!c->inputValue.empty())
            ++wrong;
    }
    currentStatistics.completePercent = letters ? filled * 100 / letters : 0;
    currentStatistics.correctBoxes = right;
    currentStatistics.inCorrectBoxes = wrong;
    OnDefineAllWords();
}
