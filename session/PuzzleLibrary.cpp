// Topics, the library's lifecycle and the hand-over to the board.
#include "session/PuzzleLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/NoticePopUp.h"
#include "session/PreferenceKeys.h"
#include "session/Topics.h"
#include "ui/LoadingPanel.h"
#include "ui/Sprites.h"

namespace {

PuzzleLibrary* instance = nullptr;

bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return static_cast<bool>(in) || in.eof();
}

}  // namespace

PuzzleLibrary* PuzzleLibrary::Instance() {
    return instance;
}

void PuzzleLibrary::Awake() {
    instance = this;
    gameMagazinesLibrary.clear();
    const auto puzzles = engine().contentDir() / "puzzles";
    for (int i = 0; i < Topics::kCount; ++i) {
        Magazine m;
        m.dataFile = (puzzles / Topics::kPuzzleFiles[static_cast<size_t>(i)]).string();
        m.displayName = std::string(Topics::DisplayName(i));
        m.displayImage = Sprites::TopicCard(i);
        gameMagazinesLibrary.push_back(std::move(m));
    }
}

void PuzzleLibrary::Start() {
    if (!HasScreen()) return;
    BuildMagazines();
    RequestMemoryLevels();
    GameManager& gm = GameManager::Main();
    if (gm.returnToLevelList) {
        // Back from a level that could not be played: its topic's levels, to choose another.
        gm.returnToLevelList = false;
        if (Topics::IsValidPosition(gm.TopicPosition())) {
            ShowLoadingPanel();
            RequestTopic(gm.TopicPosition());
        }
    }
}

void PuzzleLibrary::OnEnable() {
    // Only the library screen: the Home scene's screen manager reads the flag after this.
    if (!HasScreen()) return;
    GameManager::Main().returnToChallenge = false;
    ScrollLevelsToTop();
}

void PuzzleLibrary::Update() {
    UpdateScrollBar();
}

void PuzzleLibrary::UpdateScrollBar() {
    // The level list's indicator follows the scrolled position.
    if (!scrollBar || !puzzlesParent || !puzzlesParent->activeInHierarchy()) return;
    const qv::Scroll& s = puzzlesParent->scroll;
    const float view = puzzlesParent->size.y;
    const bool scrolls = s.contentHeight > view + 1;
    scrollBar->SetActive(scrolls);
    if (!scrolls) return;
    const float track = view - 40;
    const float thumb = std::max(80.0f, track * view / s.contentHeight);
    const float travel = track - thumb;
    const float t = std::clamp(s.offset / (s.contentHeight - view), 0.0f, 1.0f);
    scrollBar->size.y = thumb;
    scrollBar->localPosition.y = track / 2 - thumb / 2 - t * travel;
}

void PuzzleLibrary::OnDestroy() {
    *alive_ = false;
    if (instance == this) instance = nullptr;
}

std::string PuzzleLibrary::DataFile(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= gameMagazinesLibrary.size()) return {};
    return gameMagazinesLibrary[static_cast<size_t>(position)].dataFile;
}

void PuzzleLibrary::ClearCurrentMagazine() {
    // Hidden at once: the new list may reuse the names before the old one is gone.
    for (qv::Node* button : CurrentMagazine) {
        button->SetActive(false);
        button->Destroy();
    }
    CurrentMagazine.clear();
}

namespace {
bool Fail(std::string* error, const std::string& why) {
    qv::Log("library: " + why);
    if (error) *error = why;
    return false;
}
}  // namespace

void PuzzleLibrary::TellUnopenable(const std::string& file, const std::string& problem) {
    // The topic is named by its file (any scene's hand-over may load one).
    const std::string name = std::filesystem::path(file).filename().string();
    std::string topic = "this topic";
    for (int i = 0; i < Topics::kCount; ++i)
        if (Topics::kPuzzleFiles[static_cast<size_t>(i)] == name)
            topic = std::string(Topics::DisplayName(i));
    NoticePopUp::Notify("Cannot open " + topic, problem);
}

bool PuzzleLibrary::LoadTopicFile(int position, std::string* error) {
    const std::string file = DataFile(position);
    if (file.empty()) return Fail(error, "no topic at position " + std::to_string(position));
    return LoadPuzzleFile(file, error);
}

bool PuzzleLibrary::LoadPuzzleFile(const std::string& file, std::string* error) {
    XMLParser& loader = XMLParser::Instance();
    // Every parse starts from an empty list, so that a level index names a record of this file
    // and the level count is this file's (paths back to Home may keep the previous topic's list).
    loader.puzzles.clear();
    const std::string shown = "Its puzzle file, " + std::filesystem::path(file).filename().string();
    if (!ReadText(file, loader.xmlFile)) {
        std::error_code ec;
        TellUnopenable(file, shown + (std::filesystem::exists(file, ec)
                                          ? ", cannot be read."
                                          : ", is missing from the game's content."));
        return Fail(error, "cannot read " + file);
    }
    std::string why;
    if (!loader.BreakdownXML(&why)) {
        loader.puzzles.clear();  // half a file is no topic to open
        TellUnopenable(file, shown + ", is damaged and cannot be read.");
        return Fail(error, file + ": " + why);
    }
    if (loader.puzzles.empty()) {
        TellUnopenable(file, shown + ", holds no levels.");
        return Fail(error, file + " holds no levels");
    }
    return true;
}

bool PuzzleLibrary::PrepareLevel(int position, int index, std::string* error) {
    if (!LoadTopicFile(position, error)) return false;
    XMLParser& loader = XMLParser::Instance();
    if (index < 0 || static_cast<size_t>(index) >= loader.puzzles.size()) {
        TellUnopenable(DataFile(position),
                       "Level " + std::to_string(index + 1) + " is not in its puzzle file.");
        return Fail(error, DataFile(position) + " has no level " + std::to_string(index + 1));
    }
    loader.puzzleToLoad = index;
    return true;
}

void PuzzleLibrary::OrdinaryPlay() {
    // A challenge left behind (a received one whose result never loaded, say) must not turn an
    // ordinary level into its count-down.
    GameManager& gm = GameManager::Main();
    gm.ChallengeID = 0;
    gm.isChallengeMode = false;
}

bool PuzzleLibrary::HandOver(int position, int index) {
    OrdinaryPlay();
    ClearCurrentMagazine();
    if (!PrepareLevel(position, index)) return false;
    engine().scenes().LoadScene("InGame");
    return true;
}

bool PuzzleLibrary::OnLoadNextPuzzle() {
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    const int next = gm.player_chose_level + 1;
    if (!HandOver(gm.TopicPosition(), next)) return false;
    gm.player_chose_level = next;
    Prefs::Set(PrefKeys::difficulty, 0);
    return true;
}

bool PuzzleLibrary::RestartLevel() {
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    return HandOver(gm.TopicPosition(), gm.player_chose_level);
}

bool PuzzleLibrary::OnLoadMemoryPuzzle() {
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    if (!HandOver(gm.TopicPosition(), gm.player_chose_level)) return false;
    Prefs::Set(PrefKeys::difficulty, 1);
    return true;
}

namespace {
bool Tutorial(PuzzleLibrary& library, int position) {
    PuzzleLibrary::OrdinaryPlay();
    GameManager& gm = GameManager::Main();
    gm.topicId = static_cast<TopicId>(position);
    gm.currentTopicIndex = position;
    gm.player_chose_level = 0;
    gm.currentIndex = std::string(Topics::DisplayName(position));
    Prefs::Set(PrefKeys::difficulty, 0);
    if (!library.PrepareLevel(position, 0)) return false;
    qv::Engine::Get().scenes().LoadScene("InGame");
    return true;
}
}  // namespace

bool PuzzleLibrary::OnLoadTutorial() {
    ClearCurrentMagazine();
    return Tutorial(*this, Topics::kWordTutorialPosition);
}

bool PuzzleLibrary::OnLoadTutorialForMaths() {
    ClearCurrentMagazine();
    return Tutorial(*this, Topics::kMathsTutorialPosition);
}

bool PuzzleLibrary::previousLevelLoaded() {
    GameManager& gm = GameManager::Main();
    gm.topicId = static_cast<TopicId>(gm.currentTopicIndex);
    gm.currentIndex = std::string(Topics::DisplayName(gm.currentTopicIndex));
    // The board draws a Maths topic's tokens as numbers only while this is set; a resumed level
    // may belong to a Maths topic whatever the library showed last.
    gm.choosenMathsLevel = Topics::IsMaths(gm.currentTopicIndex);
    Prefs::Set(PrefKeys::difficulty, gm.previousLoadedDifficulty != 0 ? 1 : 0);
    return HandOver(gm.currentTopicIndex, gm.player_chose_level);
}

void PuzzleLibrary::SelectModeOfPlay(int num) {
    PlayTapSound();
    OrdinaryPlay();
    Prefs::Set(PrefKeys::difficulty, num != 0 ? 1 : 0);
    ShowLoadingPanel();
    engine().scenes().LoadScene("InGame");
}
