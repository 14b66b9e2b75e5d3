// Sign-in, Graph-like reads and generated pictures of the development social network.
#include "server/DevSocialNetwork.h"

#include "server/AvatarPainter.h"
#include "server/Crypto.h"
#include "server/DatabasePool.h"
#include "server/Envelope.h"
#include "server/Text.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quorvelle::server {
namespace {

constexpr int kDefaultPictureSize = 256;
constexpr int kMaxFriends = 5000;

void Json(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_content(Dump(body), "application/json");
}

void GraphError(httplib::Response& res, int status, const std::string& message, int code) {
    Json(res, status,
         {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
}

// The single value of `key`, or nullopt when absent or repeated.
std::optional<std::string> Single(const httplib::Request& req, const char* key) {
    if (req.get_param_value_count(key) != 1) return std::nullopt;
    return req.get_param_value(key);
}

int PictureSize(const httplib::Request& req, const char* key) {
    const auto text = Single(req, key);
    if (!text) return kDefaultPictureSize;
    const auto value = ParseInt(*text);
    if (!value) return kDefaultPictureSize;
    return static_cast<int>(std::clamp<std::int64_t>(*value, 16, 1024));
}

std::string FirstName(const std::string& name) {
    return name.substr(0, name.find(' '));
}

std::string LastName(const std::string& name) {
    const auto space = name.find(' ');
    return space == std::string::npos ? std::string() : name.substr(space + 1);
}

}  // namespace

std::optional<SocialIdentity> DevSocialNetwork::Verify(Database& db, std::string_view token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    auto st = db.Prepare(
        "SELECT i.id, i.name FROM social_tokens t JOIN social_identities i ON i.id = t.identity_id "
        "WHERE t.token_hash = ?1");
    st.BindAll(TokenHash(token));
    if (!st.Step()) return std::nullopt;
    return SocialIdentity{kSocialIdBase + st.Int(0), st.Text(1)};
}

std::optional<SocialIdentity> DevSocialNetwork::Find(Database& db, std::int64_t socialId) {
    if (socialId <= kSocialIdBase) return std::nullopt;
    auto st = db.Prepare("SELECT id, name FROM social_identities WHERE id = ?1");
    st.BindAll(socialId - kSocialIdBase);
    if (!st.Step()) return std::nullopt;
    return SocialIdentity{kSocialIdBase + st.Int(0), st.Text(1)};
}

void DevSocialNetwork::SignIn(const httplib::Request& req, httplib::Response& res,
                              const std::string&) {
    const auto name = Single(req, "name");
    if (!name || name->empty() || !IsCleanUtf8(*name) || Utf8Length(*name) > kMaxNameChars) {
        Json(res, 400,
             {{"error",
               {{"message", "name must be one display name of 1 to 64 characters"},
                {"type", "InvalidRequest"},
                {"code", 100}}}});
        return;
    }
    const std::string token = RandomHex(16);
    std::int64_t identity = 0;
    auto db = context_.db->Acquire();
    context_.db->Write(db, [&](WriteTransaction& tx) {
        {
            auto st = db->Prepare("SELECT id FROM social_identities WHERE name = ?1");
            st.BindAll(*name);
            if (st.Step()) identity = st.Int(0);
        }
        if (identity == 0) {
            db->Prepare("INSERT INTO social_identities (name, created_at) VALUES (?1, ?2)")
                .BindAll(*name, context_.Now())
                .Run();
            identity = db->LastInsertId();
        }
        db->Prepare(
              "INSERT INTO social_tokens (token_hash, identity_id, created_at) VALUES (?1, ?2, ?3)")
            .BindAll(TokenHash(token), identity, context_.Now())
            .Run();
        tx.Commit();
    });
    Json(res, 200,
         {{"access_token", token},
          {"id", std::to_string(kSocialIdBase + identity)},
          {"name", *name}});
}

void DevSocialNetwork::Me(const httplib::Request& req, httplib::Response& res,
                          std::string_view what, const std::string& baseUrl) {
    const auto token = Single(req, "access_token");
    std::optional<SocialIdentity> me;
    if (token) {
        auto db = context_.db->Acquire();
        me = Verify(*db, *token);
    }
    if (!me) {
        GraphError(res, 400, "Invalid OAuth access token.", 190);
        return;
    }
    const std::string id = std::to_string(me->socialId);
    if (what.empty()) {
        nlohmann::json body = {{"id", id}};
        std::string fields = Single(req, "fields").value_or("name");
        std::string_view rest = fields;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string_view field = rest.substr(0, comma);
            if (field == "name") body["name"] = me->name;
            if (field == "first_name") body["first_name"] = FirstName(me->name);
            if (field == "last_name") body["last_name"] = LastName(me->name);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        Json(res, 200, body);
    } else if (what == "/picture") {
        Picture(req, res, me->socialId, baseUrl);
    } else if (what == "/permissions") {
        nlohmann::json data = nlohmann::json::array();
        for (const char* permission : {"public_profile", "email", "user_friends"})
            data.push_back({{"permission", permission}, {"status", "granted"}});
        Json(res, 200, {{"data", std::move(data)}});
    } else if (what == "/friends") {
        nlohmann::json data = nlohmann::json::array();
        auto db = context_.db->Acquire();
        {
            auto st = db->Prepare(
                "SELECT id, name FROM social_identities WHERE id <> ?1 ORDER BY id LIMIT ?2");
            st.BindAll(me->socialId - kSocialIdBase, kMaxFriends);
            while (st.Step())
                data.push_back(
                    {{"id", std::to_string(kSocialIdBase + st.Int(0))}, {"name", st.Text(1)}});
        }
        std::int64_t total = 0;
        {
            auto st = db->Prepare("SELECT COUNT(*) - 1 FROM social_identities");
            if (st.Step()) total = st.Int(0);
        }
        Json(res, 200, {{"data", std::move(data)}, {"summary", {{"total_count", total}}}});
    } else {
        GraphError(res, 400, "Unknown path components", 2500);
    }
}

void DevSocialNetwork::Picture(const httplib::Request& req, httplib::Response& res,
                               std::int64_t socialId, const std::string& baseUrl) {
    std::optional<SocialIdentity> who;
    {
        auto db = context_.db->Acquire();
        who = Find(*db, socialId);
    }
    if (!who) {
        GraphError(res, 404, "Unsupported get request: no such object", 100);
        return;
    }
    const int width = PictureSize(req, "width");
    const int height = PictureSize(req, "height");
    const int size = std::max(width, height);
    if (Single(req, "redirect").value_or("") == "false") {
        const std::string url = baseUrl + "/social/graph/" + std::to_string(socialId) +
                                "/picture?type=square&width=" + std::to_string(size) +
                                "&height=" + std::to_string(size);
        Json(res, 200,
             {{"data",
               {{"url", url}, {"width", size}, {"height", size}, {"is_silhouette", false}}}});
        return;
    }
    res.status = 200;
    res.set_content(PaintAvatar(socialId, who->name, size), "image/png");
}

}  // namespace quorvelle::server
