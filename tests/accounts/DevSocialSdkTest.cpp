// The development social network's client against the reference server's own network.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/DevSocialSdk.h"
#include "platform/desktop/CurlHttpClient.h"
#include "server/EmbeddedServer.h"

namespace {

// Drives DevSocialSdk over real HTTP against a server embedded in the test process. Each fixture
// test gets its own server, data directory and client. LogIn and Graph start a request and pump
// the HTTP client through Until until the callback has filled a shared result, so the tests read
// as plain sequential calls. The last test needs no server, since it only checks how addresses are
// built.
class DevSocialSdkTest : public ::testing::Test {
  protected:
    DevSocialSdkTest() {
        // Process id and test name together keep the directories of tests running side by side
        // apart.
        dir = std::filesystem::temp_directory_path() /
              ("quorvelle-social-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        quorvelle::server::ServerOptions options;
        // Port 0 lets the system pick a free port, so the address is only known after Start; that
        // is why BaseUrl is read below it.
        options.listen = "127.0.0.1:0";
        options.dataDir = dir;
        options.puzzlesDir = std::filesystem::path(QUORVELLE_CONTENT_DIR) / "puzzles";
        options.accessLog = false;
        options.devServices = true;
        server = std::make_unique<quorvelle::server::EmbeddedServer>(options);
        std::string error;
        started = server->Start(&error);
        // A constructor cannot use ASSERT_TRUE, which returns from the function. The outcome is
        // kept in `started`, and each test asserts it first.
        EXPECT_TRUE(started) << error;
        social = std::make_unique<qv::DevSocialSdk>(*http, server->BaseUrl());
        social->Init({}, [this](bool shown) { shownStates.push_back(shown); });
        // The prompt answers at once with whatever nextName holds at that moment, so LogIn must
        // set the name before it starts the sign-in.
        social->SetSignInPrompt([this](auto answer) { answer(nextName); });
    }
    ~DevSocialSdkTest() override {
        // The client was built on *http, so it has to go before the HTTP client does.
        social.reset();
        http.reset();  // its idle connections would hold the server's stop up
        server->Stop();
        // With an error code, a failed clean-up does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Runs the client until `done` holds (or 10 seconds pass).
    template <class Done>
    bool Until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Answers are delivered only while the client is pumped here, on the test's own
            // thread. The short wait keeps the loop from spinning.
            http->Wait(0.05);
            http->Poll();
        }
        // Asked once more, so an answer that came in with the last poll before the deadline still
        // counts.
        return done();
    }
    qv::SocialLoginResult LogIn(std::optional<std::string> name) {
        nextName = std::move(name);
        // Shared, so that an answer arriving after a time-out writes to something alive.
        auto result = std::make_shared<std::optional<qv::SocialLoginResult>>();
        social->LogInWithReadPermissions({"public_profile"},
                                         [result](const qv::SocialLoginResult& r) { *result = r; });
        EXPECT_TRUE(Until([&] { return result->has_value(); }));
        // After a time-out the expectation above has already failed the test; the default result
        // merely lets it run on.
        return result->value_or(qv::SocialLoginResult{});
    }
    qv::SocialGraphResult Graph(const std::string& path) {
        auto result = std::make_shared<std::optional<qv::SocialGraphResult>>();
        social->GraphRequest(path, [result](const qv::SocialGraphResult& r) { *result = r; });
        EXPECT_TRUE(Until([&] { return result->has_value(); }));
        return result->value_or(qv::SocialGraphResult{});
    }

    std::filesystem::path dir;
    std::unique_ptr<quorvelle::server::EmbeddedServer> server;
    bool started = false;
    // Created by its initializer before the constructor body runs, which already passes *http to
    // the client.
    std::unique_ptr<qv::CurlHttpClient> http = std::make_unique<qv::CurlHttpClient>();
    std::unique_ptr<qv::DevSocialSdk> social;
    std::optional<std::string> nextName;
    std::vector<bool> shownStates;
};

TEST_F(DevSocialSdkTest, SignsInAndReadsTheGraphWithItsToken) {
    ASSERT_TRUE(started);
    EXPECT_TRUE(social->IsInitialized());
    // The two escaped bytes are one UTF-8 letter. The graph must later return the first name up to
    // the space, with that letter intact.
    const qv::SocialLoginResult login = LogIn("Zo\xc3\xab Test");
    ASSERT_TRUE(login.loggedIn) << login.error;
    EXPECT_EQ(login.accessToken.size(), 32u);
    EXPECT_TRUE(social->IsLoggedIn());
    // One sign-in reports exactly one hide followed by one show.
    EXPECT_EQ(shownStates, (std::vector<bool>{false, true}));

    const qv::SocialGraphResult name = Graph("/me?fields=first_name");
    ASSERT_TRUE(name.error.empty()) << name.error;
    EXPECT_EQ(name.resultDictionary.value("first_name", ""), "Zo\xc3\xab");

    // With redirect=false the picture edge answers with JSON holding the picture's address, not
    // with the picture itself.
    const qv::SocialGraphResult picture =
        Graph("me/picture?type=square&width=256&height=256&redirect=false");
    ASSERT_TRUE(picture.error.empty()) << picture.error;
    const std::string url = picture.resultDictionary["data"].value("url", "");
    // rfind from position 0 finds only a match at the very start, so this checks that the address
    // begins with the server's own.
    EXPECT_EQ(url.rfind(server->BaseUrl(), 0), 0u) << url;

    const std::string id = name.resultDictionary.value("id", "");
    // Without redirect=false the same edge yields the image: the bytes land in textureBytes,
    // starting with the PNG signature, and rawResult stays empty.
    const qv::SocialGraphResult bytes = Graph(id + "/picture?type=square&width=256&height=256");
    ASSERT_TRUE(bytes.error.empty()) << bytes.error;
    EXPECT_EQ(bytes.textureBytes.substr(0, 4), "\x89PNG");
    EXPECT_TRUE(bytes.rawResult.empty());

    social->LogOut();
    EXPECT_FALSE(social->IsLoggedIn());
    const qv::SocialGraphResult refused = Graph("/me?fields=first_name");
    EXPECT_EQ(refused.error, "Invalid OAuth access token.");
}

TEST_F(DevSocialSdkTest, ReportsCancellingAndRefusedNames) {
    ASSERT_TRUE(started);
    // No name and an empty name both count as cancelling, which is reported without an error text.
    const qv::SocialLoginResult cancelled = LogIn(std::nullopt);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.loggedIn);
    EXPECT_TRUE(cancelled.error.empty());
    EXPECT_TRUE(LogIn("").cancelled);
    const qv::SocialLoginResult tooLong = LogIn(std::string(65, 'a'));
    EXPECT_FALSE(tooLong.loggedIn);
    EXPECT_FALSE(tooLong.error.empty());
    EXPECT_FALSE(social->IsLoggedIn());
    // Another sign-in while one is waiting for its name is refused.
    social->SetSignInPrompt([](auto) {});  // never answers
    social->LogInWithReadPermissions({}, [](const qv::SocialLoginResult&) {});
    std::optional<qv::SocialLoginResult> second;
    social->LogInWithReadPermissions({}, [&](const qv::SocialLoginResult& r) { second = r; });
    // Checked without pumping, so the refusal must arrive inside the call itself.
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->error.empty());
}

TEST_F(DevSocialSdkTest, AStoppedServerIsAnErrorNotAnAnswer) {
    ASSERT_TRUE(started);
    // The client keeps the address it was given, where nothing listens any more. The fixture's
    // destructor calls Stop again, so Stop has to bear a second call.
    server->Stop();
    const qv::SocialLoginResult login = LogIn("Asha");
    EXPECT_FALSE(login.loggedIn);
    EXPECT_FALSE(login.error.empty());
    const qv::SocialGraphResult graph = Graph("/me?fields=first_name");
    EXPECT_FALSE(graph.error.empty());
    // On failure the dictionary stays JSON null, which differs from an empty object.
    EXPECT_TRUE(graph.resultDictionary.is_null());
}

TEST_F(DevSocialSdkTest, FollowsTheNextPagesOfItsOwnNetworkOnly) {
    ASSERT_TRUE(started);
    for (const char* name : {"Pia", "Quin", "Rae"})
        ASSERT_TRUE(LogIn(name).loggedIn);
    // Sol signs in last, so the friends read below are Sol's, and Sol is not among them.
    ASSERT_TRUE(LogIn("Sol").loggedIn);
    std::vector<std::string> names;
    qv::SocialGraphResult page = Graph("/me/friends?limit=2");
    for (int pages = 1;; ++pages) {
        ASSERT_TRUE(page.error.empty()) << page.error;
        const auto body = nlohmann::json::parse(page.rawResult);
        for (const auto& f : body["data"])
            names.push_back(f["name"]);
        if (!body.contains("paging") || !body["paging"].contains("next")) {
            // Six friends at two a page: Asha and Bilal, Noor and Pia, Quin and Rae. The third
            // page is full yet carries no next link, so the loop ends at pages == 3.
            EXPECT_EQ(pages, 3);
            break;
        }
        auto next = std::make_shared<std::optional<qv::SocialGraphResult>>();
        social->GraphNextPage(body["paging"]["next"],
                              [next](const qv::SocialGraphResult& r) { *next = r; });
        // This must stop the test, because the line after it dereferences the optional.
        ASSERT_TRUE(Until([&] { return next->has_value(); }));
        page = **next;
    }
    // Sol, outside the test cast: Asha, Bilal and Noor, then the others.
    EXPECT_EQ(names, (std::vector<std::string>{"Asha", "Bilal", "Noor", "Pia", "Quin", "Rae"}));
    // An address elsewhere is refused at once, and nothing is sent there.
    for (const std::string& elsewhere :
         {std::string("http://elsewhere.test/social/graph/me/friends?after=1"),
          server->BaseUrl() + "/push/poll?token=x",
          server->BaseUrl() + "/social/graph/me/friends?access_token=stolen"}) {
        // The three addresses are another host, this server outside its social graph, and the
        // graph itself with an access token already in the query.
        std::optional<qv::SocialGraphResult> refused;
        social->GraphNextPage(elsewhere, [&](const qv::SocialGraphResult& r) { refused = r; });
        ASSERT_TRUE(refused.has_value()) << elsewhere;
        EXPECT_FALSE(refused->error.empty());
    }
    // No request was even queued for the refused addresses.
    EXPECT_EQ(http->InFlight(), 0u);
}

TEST_F(DevSocialSdkTest, KeepsItsSessionAcrossARestartInAnOwnerOnlyFile) {
    ASSERT_TRUE(started);
    const std::filesystem::path file = dir / "social-session.json";
    // The third argument names the session file. A new client starts without callbacks, so Init
    // and the prompt are set again.
    social = std::make_unique<qv::DevSocialSdk>(*http, server->BaseUrl(), file);
    social->Init({}, {});
    social->SetSignInPrompt([this](auto answer) { answer(nextName); });
    const qv::SocialLoginResult login = LogIn("Asha");
    ASSERT_TRUE(login.loggedIn);
    ASSERT_TRUE(std::filesystem::exists(file));
    // Masking with all permission bits and comparing for equality means owner read and write, and
    // nothing for group or others.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The next run is signed in with the same token.
    social = std::make_unique<qv::DevSocialSdk>(*http, server->BaseUrl(), file);
    // Neither Init nor a sign-in has run on this client, so the session was restored by its
    // constructor.
    EXPECT_TRUE(social->IsLoggedIn());
    EXPECT_EQ(social->AccessToken(), login.accessToken);
    EXPECT_TRUE(Graph("/me?fields=first_name").error.empty());
    social->LogOut();
    // Logging out removes the file, so a later run does not start signed in.
    EXPECT_FALSE(std::filesystem::exists(file));
    // A damaged file signs out rather than failing.
    std::ofstream(file) << "{not json";
    EXPECT_FALSE(qv::DevSocialSdk(*http, server->BaseUrl(), file).IsLoggedIn());
}

TEST(DevSocialSdkUrls, EncodesNamesAndAddsTheToken) {
    qv::CurlHttpClient http;
    qv::DevSocialSdk social(http, "http://h:1/");
    // The base's trailing slash is not doubled. The space becomes %20 and the ampersand %26; left
    // raw, the ampersand would end the name and begin another parameter.
    EXPECT_EQ(social.SignInUrl("A b&c"), "http://h:1/social/signin?name=A%20b%26c");
    // The leading slash of a path is optional, and while nobody is signed in no token appears in
    // the address.
    EXPECT_EQ(social.GraphUrl("/me?fields=id"), "http://h:1/social/graph/me?fields=id");
    EXPECT_EQ(social.GraphUrl("me/friends"), "http://h:1/social/graph/me/friends");
}

}  // namespace
