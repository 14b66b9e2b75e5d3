// The library fixture.
#include "tests/library/LibraryFixture.h"

#include "app/scenes/Scenes.h"
#include "backend/ServerConstants.h"
#include "platform/Node.h"
#include "session/PuzzleButton.h"
#include "session/PuzzleLibrary.h"
#include "ui/BackButtonManager.h"

namespace qvtest {

namespace {

// Joins with commas and no brackets: {1, 2, 3} gives "1,2,3". An empty list gives an empty string,
// so the caller's brackets still make a valid JSON array.
std::string List(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

// Gathers each active node that matches the path, children before their parent. An inactive node
// hides its whole subtree, as it does on screen.
void Collect(qv::Node& node, std::string_view path, std::vector<qv::Node*>& out) {
    if (!node.activeSelf()) return;
    for (const auto& child : node.children()) {
        if (!child->activeSelf()) continue;
        Collect(*child, path, out);
    }
    // Match the last segment by name and the earlier ones among the ancestors, in order.
    std::vector<std::string_view> segments;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // At the last segment slash is npos, and substr cuts the oversized count at the end of the
        // path.
        segments.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (node.name() != segments.back()) return;
    // Ancestors may lie between two segments. For "NoticePopUp/OnClickOkay" want starts at 1 and
    // drops to 0 at the first ancestor named NoticePopUp, however far up. A single name starts at
    // 0 and needs no ancestor.
    size_t want = segments.size() - 1;
    for (const qv::Node* p = node.parent(); p && want > 0; p = p->parent())
        if (p->name() == segments[want - 1]) --want;
    if (want == 0) out.push_back(&node);
}

// Home without its screen manager, which would consume the return-to flags the tests read.
void BuildBareHome(qv::Node& root) {
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    root.Add("HomeMarker");
}

}  // namespace

// Positions count from 0 and topicId from 1, so {0, 0, 0, 0, 0, 2} gives topicId 6 a highest level
// of 2. All 11 topics are listed, with 0 for those past the end of the vector. Both modes get the
// same list.
std::string DetailAnswer(int coins, const std::vector<int>& highest) {
    std::string topics;
    for (int i = 0; i < 11; ++i) {
        const int h = static_cast<size_t>(i) < highest.size() ? highest[static_cast<size_t>(i)] : 0;
        topics += (i ? "," : "") + std::string(R"({"topicId":)") + std::to_string(i + 1) +
                  R"(,"highestLevel":)" + std::to_string(h) + "}";
    }
    return FakeApi::Ok(R"({"userId":1,"userName":"P","currentLevel":0,"totalCoin":)" +
                       std::to_string(coins) + R"(,"topic":[)" + topics +
                       R"(],"memoryModeTopics":[)" + topics + "]}");
}

// Lists only as many topics as it is given: {{1, 2}, {}} gives topic_id 1 levels 1 and 2, and
// topic_id 2 an empty array.
std::string CompletedAnswer(const std::vector<std::vector<int>>& levels) {
    std::string list;
    for (size_t i = 0; i < levels.size(); ++i)
        list += (i ? "," : "") + std::string(R"({"topic_id":)") + std::to_string(i + 1) +
                R"(,"level_completed":[)" + List(levels[i]) + "]}";
    return FakeApi::Ok(R"({"user_level":[)" + list + "]}");
}

LibraryTest::LibraryTest() {
    com::Quorvelle::Server::ServerConstants::Configure("http://backend.test", "key");
    t.prefs.SetString("userId", "1");
    t.prefs.SetString("accessToken", "token");
    // A returning player: the library's tutorial check stays out of the way (its own tests
    // delete this).
    t.prefs.SetString("TutorialPlayer", "true");
    qv::SceneManager& scenes = t.engine().scenes();
    scenes.Register("Home", 1, BuildBareHome);
    scenes.Register("library", 2, BuildLibraryScene);
    scenes.Register("InGame", -1, BuildInGameScene);
    // The answers are built at each request from the fixture's members, so a test can change
    // coins, highest or memory midway and the next request sees it.
    http.answers["user.getDetail"] = [this](const std::string&) {
        return DetailAnswer(coins, highest);
    };
    http.answers["user.getCompletedLevel"] = [this](const std::string&) {
        return CompletedAnswer(memory);
    };
}

void LibraryTest::LoadLibrary() {
    t.engine().scenes().LoadScene("library");
    // The frames let the scene come up and send its requests before Settle looks for any in
    // flight.
    t.Frames(2);
    Settle();
}

void LibraryTest::LoadInGame() {
    t.engine().scenes().LoadScene("InGame");
    t.Frames(2);
    Settle();
}

// Once nothing is in flight, the extra frames let the game act on the answers. A request first
// sent during those frames is not waited for.
void LibraryTest::Settle(int extraFrames) {
    t.RunUntil([this] { return http.InFlight() == 0; });
    t.Frames(extraFrames);
}

qv::Node* LibraryTest::Active(std::string_view path) {
    std::vector<qv::Node*> found;
    Collect(t.engine().sceneRoot(), path, found);
    // Several matches give null just as none does, so a name used more than once needs a longer
    // path, such as "puzzlesList/3".
    return found.size() == 1 ? found.front() : nullptr;
}

void LibraryTest::OpenTopic(int position) {
    qv::Node* card = Active("OnLoadMagazineContent:" + std::to_string(position));
    // A failed assertion leaves only this function, and the calling test goes on to its own
    // checks.
    ASSERT_NE(card, nullptr) << "no card for topic " << position;
    t.Tap(*card);
    Settle();
}

PuzzleButton& LibraryTest::Level(int number) {
    qv::Node* node = Active("puzzlesList/" + std::to_string(number));
    // A reference cannot be null, so a missing button throws, which ends the test with this
    // message.
    if (!node) throw std::runtime_error("no level button " + std::to_string(number));
    return *node->GetComponent<PuzzleButton>();
}

PuzzleLibrary& LibraryTest::library() {
    return *PuzzleLibrary::Instance();
}

std::string LibraryTest::Scene() {
    return t.engine().scenes().activeSceneName();
}

bool LibraryTest::Registered(int screenType) {
    BackButtonManager* back = BackButtonManager::Instance();
    // Without a back button manager no screen counts as registered.
    if (!back) return false;
    for (auto type : back->screenList)
        if (static_cast<int>(type) == screenType) return true;
    return false;
}

}  // namespace qvtest
