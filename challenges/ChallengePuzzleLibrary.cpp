// The hand-over of a challenge's puzzle to the board.
#include "challenges/ChallengePuzzleLibrary.h"

#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/Topics.h"

namespace {
// Turns a topic position into a board ready to play. Awake builds the table of puzzle files, and
// the public openers all lead to Open, which publishes the topic to GameManager, loads the file
// into the shared XMLParser, settles the puzzle number and loads the board scene. ChallengeID
// decides where the number comes from: 0 or below draws one, a positive id keeps the number
// already in GameManager.
ChallengePuzzleLibrary* instance = nullptr;
}

ChallengePuzzleLibrary* ChallengePuzzleLibrary::Instance() {
    return instance;
}

void ChallengePuzzleLibrary::Awake() {
    if (instance && instance != this) {
        node().Destroy();
        return;
    }
    instance = this;
    const auto puzzles = engine().contentDir() / "puzzles";
    gameMagazinesLibrary.clear();
    for (int i = 0; i < Topics::kCount; ++i)
        gameMagazinesLibrary.push_back(
            {(puzzles / Topics::kPuzzleFiles[static_cast<size_t>(i)]).string(),
             std::string(Topics::DisplayName(i))});
}

void ChallengePuzzleLibrary::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool ChallengePuzzleLibrary::OnLoadChallengeMagazineContent(int index) {
    return OnLoadChallengePuzzlesWithinMagazine(index);
}

bool ChallengePuzzleLibrary::OnLoadChallengePuzzlesWithinMagazine(int index) {
    return Open(index);
}

bool ChallengePuzzleLibrary::PlayTutorial() {
    return Open(0);
}

bool ChallengePuzzleLibrary::Open(int index) {
    GameManager& gm = GameManager::Main();
    // Shared by the failed checks below: it ends challenge mode but leaves the topic fields as
    // they were set.
    auto fail = [&gm](const std::string& why) {
        qv::Log("challenge puzzle: " + why);
        gm.isChallengeMode = false;
        return false;
    };
    // The size check also covers a call made before Awake has filled the list.
    if (!Topics::IsValidPosition(index) ||
        static_cast<size_t>(index) >= gameMagazinesLibrary.size())
        return fail("no topic at position " + std::to_string(index));
    gm.isChallengeMode = true;
    const Magazine& topic = gameMagazinesLibrary[static_cast<size_t>(index)];
    gm.currentIndex = topic.displayName;
    gm.choosenMathsLevel = Topics::IsMaths(index);
    // The board reads the topic of the level it opens from these (the keyboard of Maths topics).
    gm.topicId = static_cast<TopicId>(index);
    gm.currentTopicIndex = index;
    std::string why;
    if (!PuzzleLibrary::LoadPuzzleFile(topic.dataFile, &why)) return fail(why);
    XMLParser& loader = XMLParser::Instance();
    // Counted after the load, since the number must fit the file just opened.
    const int count = static_cast<int>(loader.puzzles.size());
    if (gm.ChallengeID <= 0) gm.challengePuzzleNumber = engine().random().Range(0, count - 1);
    // With 20 puzzles, 0 to 19 pass and 20 fails. This stops a bad number from an invitation, and
    // with an empty file no number passes.
    if (gm.challengePuzzleNumber < 0 || gm.challengePuzzleNumber >= count)
        return fail(topic.dataFile + " has no puzzle " + std::to_string(gm.challengePuzzleNumber));
    loader.puzzleToLoad = gm.challengePuzzleNumber;
    Prefs::Set(PrefKeys::difficulty, 0);  // challenges play in normal mode
    engine().scenes().LoadScene("InGame");
    return true;
}
