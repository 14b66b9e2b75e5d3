// The home scene fixture.
#include "tests/session/HomeFixture.h"

#include <vector>

#include "app/scenes/Scenes.h"
#include "backend/ServerConstants.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/Widgets.h"

namespace qvtest {
namespace {

// Runs the home scene against a fake server and lets tests find, tap and read its nodes by path.
// The constructor wires the fake services and registers the scenes; a test then prepares answers,
// loads the scene and lets pending requests settle. Lookups cover active nodes in both the scene
// and the persistent tree and succeed only when exactly one node fits, which Tap and Text rely on.
bool MatchesPath(const qv::Node& node, const std::vector<std::string>& segments) {
    if (node.name() != segments.back()) return false;
    size_t want = segments.size() - 1;
    // Ancestors between two segments may be skipped: "A/C" matches C under A/B/C, because B is
    // passed over and A then brings want to 0.
    for (const qv::Node* p = node.parent(); p && want > 0; p = p->parent())
        if (p->name() == segments[want - 1]) --want;
    return want == 0;
}

void Collect(qv::Node& node, const std::vector<std::string>& segments,
             std::vector<qv::Node*>& out) {
    // An inactive node hides its whole subtree, so an active child below it is not found either.
    if (!node.activeSelf()) return;
    if (MatchesPath(node, segments)) out.push_back(&node);
    for (const auto& child : node.children())
        Collect(*child, segments, out);
}

// The node itself counts as within, and a null node gives false.
bool IsWithin(const qv::Node* node, const qv::Node* ancestor) {
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

}  // namespace

HomeFixture::HomeFixture() : HomeFixture(std::filesystem::path()) {}

HomeFixture::HomeFixture(const std::filesystem::path& dataDir, bool realScenes)
    : t(&api, 1, &extras, dataDir) {
    extras.social = &social;
    extras.images = &codec;
    extras.pictures = &pictures;
    extras.share = &share;
    extras.purchasing = &store;
    extras.push = &push;
    extras.localNotifications = &reminders;
    // Set before any scene is registered or loaded, so requests go to the fake server's address.
    com::Quorvelle::Server::ServerConstants::Configure(kFakeServer, "key");
    qv::Engine& e = t.engine();
    CreatePersistentObjects(e.persistentRoot());
    e.scenes().Register("Home", 1, BuildHomeScene);
    if (realScenes) {
        e.scenes().Register("library", 2, [this](qv::Node& root) {
            ++libraryLoads;
            BuildLibraryScene(root);
        });
        e.scenes().Register("InGame", -1, BuildInGameScene);
        return;
    }
    e.scenes().Register("library", 2, [this](qv::Node& root) {
        ++libraryLoads;
        ui::Label(root, "libraryTitle", "library", {0, 0}, {400, 100}, 40);
    });
}

HomeFixture::~HomeFixture() = default;

void HomeFixture::LoadHome() {
    t.engine().scenes().LoadScene(1);
    t.Frame();
}

// Frames run after the first drain may send new requests, hence the second round. The guard ends
// each wait after 600 frames, so a request that is never answered cannot hang the test.
void HomeFixture::Settle(int extraFrames) {
    for (int guard = 0; guard < 600 && api.InFlight() > 0; ++guard)
        t.Frame();
    t.Frames(extraFrames);
    for (int guard = 0; guard < 600 && api.InFlight() > 0; ++guard)
        t.Frame();
    t.Frames(extraFrames);
}

qv::Node* HomeFixture::Active(const std::string& path) const {
    std::vector<std::string> segments;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // For "a/b" the first round takes "a"; in the second slash is npos, so the length reaches
        // past the end and substr takes the rest, "b".
        segments.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<qv::Node*> found;
    qv::Engine& e = const_cast<TestEngine&>(t).engine();
    Collect(e.sceneRoot(), segments, found);
    Collect(e.persistentRoot(), segments, found);
    // Null means either no match or several, so an ambiguous path needs more segments.
    return found.size() == 1 ? found.front() : nullptr;
}

void HomeFixture::Tap(const std::string& path) {
    qv::Node* node = Active(path);
    ASSERT_NE(node, nullptr) << "no single active node " << path;
    ASSERT_TRUE(node->IsControl()) << path << " is not a control";
    // Tests what a finger would hit at the node's position. A child on top still counts as the
    // node; anything else there is reported as covering it.
    const qv::Node* top = t.engine().HitTest(node->WorldPosition());
    ASSERT_TRUE(IsWithin(top, node)) << path << " is covered by " << (top ? top->name() : "none");
    t.Tap(*node);
}

std::string HomeFixture::Text(const std::string& path) const {
    qv::Node* node = Active(path);
    // Returns a readable marker instead of failing, so a comparison in the test shows which path
    // was missing.
    return node ? node->text.value : "<" + path + " not active>";
}

std::string HomeFixture::PngBytes() {
    qv::RgbaImage image;
    image.width = image.height = 4;
    // 4 by 4 pixels of 4 bytes each: 64 bytes, all set to 200.
    image.pixels.assign(4 * 4 * 4, 200);
    return qv::PngJpegCodec().EncodePng(image);
}

void HomeFixture::AnswerSocial(const std::string& picture) {
    const std::string base = kFakeServer;
    api.routes[base + "/social/signin"] = [](const std::string&) {
        return R"({"access_token":"fbtok","id":"100","name":"Asha"})";
    };
    api.routes[base + "/social/graph/me?"] = [](const std::string&) {
        return R"({"id":"100","first_name":"Asha"})";
    };
    // The address given here must match the file entry below, or the picture download finds
    // nothing.
    api.routes[base + "/social/graph/me/picture"] = [base](const std::string&) {
        return R"({"data":{"url":")" + base + R"(/pictures/100.png"}})";
    };
    api.files[base + "/pictures/100.png"] = picture;
}

void HomeFixture::SignedInGuest(int coins) {
    AnswerGuest(coins);
    Prefs::Set(PrefKeys::guestUser, "Guest");
    // The id and token must agree with the ones AnswerGuest puts into its login answer.
    Prefs::Set(PrefKeys::userId, "7");
    Prefs::Set(PrefKeys::accessToken, "tok7");
    GameManager::Main().isGameBegin = 1;
}

void HomeFixture::AnswerGuest(int coins, int highest) {
    api.Answer("user.login", FakeApi::Ok(R"({"user_id":7,"access_token":"tok7"})"));
    api.Answer("user.getDetail", FakeApi::Detail(7, coins, highest));
    api.Answer("user.update", FakeApi::Ok("{}"));
    api.Answer("dailyReward.get", FakeApi::Fail(230));
}

}  // namespace qvtest
