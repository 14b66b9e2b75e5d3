// The in-process server fixture and its HTTP helpers.
#include "ServerFixture.h"

#include <random>

namespace quorvelle::server::test {

std::string Encode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Query(const Params& params) {
    std::string q;
    for (const auto& [k, v] : params) {
        if (!q.empty()) q += '&';
        q += k + "=" + Encode(v);
    }
    return q;
}

void ServerFixture::SetUp() {
    std::random_device rd;
    dataDir_ = std::filesystem::temp_directory_path() /
               ("quorvelle-server-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dataDir_);
    StartServer(BaseOptions());
}

void ServerFixture::TearDown() {
    StopServer();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

ServerOptions ServerFixture::BaseOptions() const {
    ServerOptions options;
    options.listen = "127.0.0.1:0";
    options.dataDir = dataDir_;
    options.puzzlesDir = fixtures_ / "puzzles";
    options.storeCatalog = fixtures_ / "store.json";
    options.accessLog = false;
    auto clock = clock_;
    options.clock = [clock] { return clock->load(); };
    return options;
}

void ServerFixture::StartServer(ServerOptions options) {
    server_ = std::make_unique<EmbeddedServer>(std::move(options));
    std::string error;
    ASSERT_TRUE(server_->Start(&error)) << error;
    port_ = server_->Port();
}

void ServerFixture::StopServer() {
    if (server_) server_->Stop();
    server_.reset();
}

httplib::Client ServerFixture::Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(40, 0);
    return client;
}

Json ServerFixture::Raw(const Params& params) {
    auto client = Client();
    const std::string path =
        params.empty() ? std::string(kEndpoint) : std::string(kEndpoint) + "?" + Query(params);
    auto res = client.Get(path.c_str());
    if (!res) {
        ADD_FAILURE() << "no answer for " << path;
        return Json::object();
    }
    EXPECT_EQ(res->status, 200) << path;
    auto body = Json::parse(res->body, nullptr, false);
    EXPECT_FALSE(body.is_discarded()) << res->body;
    if (!body.is_discarded()) {
        EXPECT_TRUE(body.contains("responseCode")) << res->body;
        EXPECT_TRUE(body["responseMsg"].is_object()) << res->body;
    }
    return body;
}

Json ServerFixture::Call(const std::string& method, Params params) {
    params.insert(params.begin(), {"applicationKey", "00000"});
    params.emplace_back("methodName", method);
    return Raw(params);
}

Json ServerFixture::As(const Player& who, const std::string& method, Params params) {
    params.insert(params.begin(),
                  {{"user_id", std::to_string(who.id)}, {"access_token", who.token}});
    return Call(method, std::move(params));
}

Player ServerFixture::Guest(const std::string& device) {
    const Json r = Call("user.login", {{"type", "1"}, {"device_token", device}});
    EXPECT_EQ(r["responseCode"], 1) << r.dump();
    return Player{r["responseMsg"].value("user_id", std::int64_t{0}),
                  r["responseMsg"].value("access_token", std::string())};
}

std::string ServerFixture::SocialToken(const std::string& name, std::string* socialId) {
    auto client = Client();
    auto res = client.Get(("/social/signin?name=" + Encode(name)).c_str());
    EXPECT_TRUE(res && res->status == 200);
    if (!res) return {};
    const Json body = Json::parse(res->body);
    if (socialId) *socialId = body["id"];
    return body["access_token"];
}

Player ServerFixture::Social(const std::string& name, std::string* socialId) {
    const std::string token = SocialToken(name, socialId);
    const Json r =
        Call("user.login", {{"type", "2"}, {"name", name}, {"facebook_access_token", token}});
    EXPECT_EQ(r["responseCode"], 1) << r.dump();
    return Player{r["responseMsg"].value("user_id", std::int64_t{0}),
                  r["responseMsg"].value("access_token", std::string())};
}

std::int64_t ServerFixture::Coins(const Player& who) {
    const Json r = As(who, "user.getDetail");
    EXPECT_EQ(r["responseCode"], 1) << r.dump();
    return r["responseMsg"].value("totalCoin", std::int64_t{-1});
}

std::int64_t ServerFixture::DbScalar(const std::string& sql) {
    sqlite3* db = nullptr;
    const auto file = dataDir_ / "server" / "quorvelle.sqlite";
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    else
        ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

std::int64_t ServerFixture::DbCoins(std::int64_t userId) {
    return DbScalar("SELECT coins FROM users WHERE id = " + std::to_string(userId));
}

std::int64_t ServerFixture::LedgerSum(std::int64_t userId) {
    return DbScalar("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE user_id = " +
                    std::to_string(userId));
}

std::int64_t ServerFixture::LedgerCount(std::int64_t userId, const std::string& kind) {
    return DbScalar("SELECT COUNT(*) FROM ledger WHERE user_id = " + std::to_string(userId) +
                    " AND kind = '" + kind + "'");
}

void ServerFixture::CompleteLevels(const Player& who, int topic, int n) {
    for (int level = 1; level <= n; ++level) {
        const Json r = As(who, "coin.save",
                          {{"topic_id", std::to_string(topic)},
                           {"level_id", std::to_string(level)},
                           {"mode_id", "0"},
                           {"coin", "250"}});
        ASSERT_EQ(r["responseCode"], 1) << r.dump();
    }
}

}  // namespace quorvelle::server::test
