// Topics and the hand-over to the board.
#include "session/PuzzleLibrary.h"

#include <fstream>
#include <sstream>

#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/GameManager.h"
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

void PuzzleLibrary::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string PuzzleLibrary::DataFile(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= gameMagazinesLibrary.size()) return {};
    return gameMagazinesLibrary[static_cast<size_t>(position)].dataFile;
}

void PuzzleLibrary::ClearCurrentMagazine() {
    for (qv::Node* button : CurrentMagazine)
        button->Destroy();
    CurrentMagazine.clear();
}

bool PuzzleLibrary::PrepareLevel(int position, int index, std::string* error) {
    auto fail = [&](std::string why) {
        qv::Log("library: " + why);
        if (error) *error = why;
        return false;
    };
    const std::string file = DataFile(position);
    if (file.empty()) return fail("no topic at position " + std::to_string(position));
    XMLParser& loader = XMLParser::Instance();
    if (!ReadText(file, loader.xmlFile)) return fail("cannot read " + file);
    // A hand-over switches files: the list is emptied first, so that the level index names a
    // record of this file and the level count is this file's.
    loader.puzzles.clear();
    std::string why;
    if (!loader.BreakdownXML(&why)) return fail(file + ": " + why);
    if (index < 0 || static_cast<size_t>(index) >= loader.puzzles.size())
        return fail(file + " has no level " + std::to_string(index + 1));
    loader.puzzleToLoad = index;
    return true;
}

bool PuzzleLibrary::HandOver(int position, int index) {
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
    Prefs::Set(PrefKeys::difficulty, gm.previousLoadedDifficulty != 0 ? 1 : 0);
    return HandOver(gm.currentTopicIndex, gm.player_chose_level);
}

void PuzzleLibrary::SelectModeOfPlay(int num) {
    Prefs::Set(PrefKeys::difficulty, num != 0 ? 1 : 0);
    ShowLoadingPanel();
    engine().scenes().LoadScene("InGame");
}
