// Sign-in, Graph-like reads and generated pictures of the development social network.
#include "server/DevSocialNetwork.h"

#include "server/AvatarPainter.h"
#include "server/Crypto.h"
#include "server/DatabasePool.h"
#include "server/Envelope.h"
#include "server/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quorvelle::server {
namespace {

// Signs test identities in by name and answers Graph-like reads for them. SignIn stores the hash
// of a new token beside the identity's row; Me finds the identity again through Verify and passes
// it on to Friends or Picture. Clients see ids raised by kSocialIdBase, while the tables hold the
// plain row ids. Friendships are not stored but worked out from names by AreFriends, so the cast
// needs rows of its own, which EnsureCast creates before a sign-in or a friend list goes on.
constexpr int kDefaultPictureSize = 256;
// Bounds the list that Friends builds in memory for one request, and with it the total_count it
// reports.
constexpr int kMaxFriends = 5000;

void Json(HttpResponse& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.Set(Dump(body), "application/json");
}

void GraphError(HttpResponse& res, int status, const std::string& message, int code) {
    Json(res, status,
         {{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
}

// The single value of `key`, or nullopt when absent or repeated.
std::optional<std::string> Single(const HttpRequest& req, const char* key) {
    if (req.ParamCount(key) != 1) return std::nullopt;
    return req.Param(key);
}

// A missing, repeated or unreadable size gives the default of 256. A readable one is clamped, so 5
// becomes 16 and 4000 becomes 1024, and the cast to int cannot overflow.
int PictureSize(const HttpRequest& req, const char* key) {
    const auto text = Single(req, key);
    if (!text) return kDefaultPictureSize;
    const auto value = ParseInt(*text);
    if (!value) return kDefaultPictureSize;
    return static_cast<int>(std::clamp<std::int64_t>(*value, 16, 1024));
}

// Without a space, find returns npos and substr gives the whole name, so "Asha" is its own first
// name.
std::string FirstName(const std::string& name) {
    return name.substr(0, name.find(' '));
}

// Takes all that follows the first space: "Asha B C" gives "B C", and a single word gives an empty
// last name.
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
    // The table holds hashes, so the token is hashed the same way as in SignIn before it is looked
    // up.
    st.BindAll(TokenHash(token));
    if (!st.Step()) return std::nullopt;
    // Row 7 goes out as 100000000000007; Find subtracts the same base on the way in.
    return SocialIdentity{kSocialIdBase + st.Int(0), st.Text(1)};
}

std::optional<SocialIdentity> DevSocialNetwork::Find(Database& db, std::int64_t socialId) {
    // An id at or below the base would become a row id of zero or less, so it is unknown without a
    // query.
    if (socialId <= kSocialIdBase) return std::nullopt;
    auto st = db.Prepare("SELECT id, name FROM social_identities WHERE id = ?1");
    st.BindAll(socialId - kSocialIdBase);
    if (!st.Step()) return std::nullopt;
    return SocialIdentity{kSocialIdBase + st.Int(0), st.Text(1)};
}

// The match is exact, including case. The pointer leads into the static kCast table and stays
// valid for the life of the program.
const CastMember* DevSocialNetwork::CastMemberNamed(std::string_view name) {
    for (const CastMember& member : kCast)
        if (member.name == name) return &member;
    return nullptr;
}

// Decides by name in three cases. Two cast members need a listed pair, so Asha and Dmitri are not
// friends; two outsiders are friends; an outsider and a cast member are friends when the member is
// in kFriendsOfNewcomers, which holds for Bilal and not for Chloe.
bool DevSocialNetwork::AreFriends(std::string_view a, std::string_view b) {
    if (a == b) return false;
    const CastMember* castA = CastMemberNamed(a);
    const CastMember* castB = CastMemberNamed(b);
    if (castA && castB) {
        // A pair is listed in one direction, so both orders are compared to keep the relation
        // symmetric.
        for (const auto& [x, y] : kCastFriendships)
            if ((x == a && y == b) || (x == b && y == a)) return true;
        return false;
    }
    if (!castA && !castB) return true;
    // Exactly one of the two is in the cast here, and this picks that one.
    const std::string_view member = castA ? a : b;
    return std::find(std::begin(kFriendsOfNewcomers), std::end(kFriendsOfNewcomers), member) !=
           std::end(kFriendsOfNewcomers);
}

void DevSocialNetwork::EnsureCast() {
    // Two threads may both get past this check on first use; ON CONFLICT DO NOTHING in the insert
    // lets the second pass leave the existing rows as they are.
    if (castReady_.load()) return;
    auto db = context_.db->Acquire();
    context_.db->Write(db, [&](WriteTransaction& tx) {
        for (const CastMember& member : kCast)
            db->Prepare(
                  "INSERT INTO social_identities (name, created_at) VALUES (?1, ?2) "
                  "ON CONFLICT (name) DO NOTHING")
                .BindAll(std::string(member.name), context_.Now())
                .Run();
        tx.Commit();
    });
    // Set after the commit, so a write that throws leaves the flag false and the next call tries
    // again.
    castReady_.store(true);
}

void DevSocialNetwork::SignIn(const HttpRequest& req, HttpResponse& res, const std::string&) {
    const auto name = Single(req, "name");
    if (!name || name->empty() || !IsCleanUtf8(*name) || Utf8Length(*name) > kMaxNameChars) {
        Json(res, 400,
             {{"error",
               {{"message", "name must be one display name of 1 to 64 characters"},
                {"type", "InvalidRequest"},
                {"code", 100}}}});
        return;
    }
    // Cast members who do not play are refused before anything is written, though EnsureCast gives
    // them rows as friends of others.
    if (const CastMember* member = CastMemberNamed(*name); member && !member->plays) {
        GraphError(res, 403, *name + " does not play Quorvelle and cannot sign in to it", 10);
        return;
    }
    // Comes before the newcomer's insert, so that in an empty table the cast takes the first rows,
    // in the order of kCast.
    EnsureCast();
    const std::string token = RandomHex(16);
    // Zero means that no row has been found yet; the insert below depends on it.
    std::int64_t identity = 0;
    auto db = context_.db->Acquire();
    context_.db->Write(db, [&](WriteTransaction& tx) {
        {
            // The inner block destroys the SELECT statement before the inserts run.
            auto st = db->Prepare("SELECT id FROM social_identities WHERE name = ?1");
            st.BindAll(*name);
            if (st.Step()) identity = st.Int(0);
        }
        if (identity == 0) {
            // RETURNING hands back the new row's id, which saves a second query.
            auto st = db->Prepare(
                "INSERT INTO social_identities (name, created_at) VALUES (?1, ?2) RETURNING id");
            st.BindAll(*name, context_.Now());
            if (st.Step()) identity = st.Int(0);
            st.Run();
        }
        // The token goes into the same transaction as the identity, so neither is committed
        // without the other.
        db->Prepare(
              "INSERT INTO social_tokens (token_hash, identity_id, created_at) VALUES (?1, ?2, ?3)")
            .BindAll(TokenHash(token), identity, context_.Now())
            .Run();
        tx.Commit();
    });
    // The client gets the plain token here; the tables keep its hash, so it cannot be read back
    // from them later.
    Json(res, 200,
         {{"access_token", token},
          {"id", std::to_string(kSocialIdBase + identity)},
          {"name", *name}});
}

void DevSocialNetwork::Me(const HttpRequest& req, HttpResponse& res, std::string_view what,
                          const std::string& baseUrl) {
    const auto token = Single(req, "access_token");
    std::optional<SocialIdentity> me;
    if (token) {
        // The connection goes out of scope with this block, before Friends or Picture acquires
        // one, so a request does not hold two at once.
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
        // Walks a comma-separated list and skips names it does not know: "first_name,email" adds
        // first_name to the id and nothing for email. The views point into this string, so it must
        // outlive the loop.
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
        Friends(req, res, *me, baseUrl);
    } else {
        GraphError(res, 400, "Unknown path components", 2500);
    }
}

void DevSocialNetwork::Friends(const HttpRequest& req, HttpResponse& res, const SocialIdentity& me,
                               const std::string& baseUrl) {
    // ?limit=N (1..100, default 25) &after=CURSOR (the last id of the previous page).
    int limit = kDefaultPageSize;
    if (req.HasParam("limit")) {
        // Single gives nothing for a repeated limit, so the parser gets an empty text instead of
        // one of the values.
        const auto value = ParseInt(Single(req, "limit").value_or(""));
        if (!value || *value < 1 || *value > kMaxPageSize) {
            GraphError(res, 400, "limit must be a whole number from 1 to 100", 100);
            return;
        }
        limit = static_cast<int>(*value);
    }
    // Listed ids lie above kSocialIdBase, so a cursor of 0 starts at the first friend.
    std::int64_t after = 0;
    if (req.HasParam("after")) {
        const auto value = ParseInt(Single(req, "after").value_or(""));
        if (!value || *value < 0) {
            GraphError(res, 400, "after is not a cursor of this list", 100);
            return;
        }
        after = *value;
    }
    EnsureCast();
    struct Friend {
        std::int64_t id;
        std::string name;
    };
    std::vector<Friend> friends;
    {
        auto db = context_.db->Acquire();
        // Paging depends on this order: the cursor is an id, and the skip loop below stops at the
        // first larger one.
        auto st = db->Prepare("SELECT id, name FROM social_identities ORDER BY id");
        while (st.Step() && friends.size() < static_cast<size_t>(kMaxFriends)) {
            Friend f{kSocialIdBase + st.Int(0), st.Text(1)};
            if (f.id != me.socialId && AreFriends(me.name, f.name)) friends.push_back(std::move(f));
        }
    }
    nlohmann::json data = nlohmann::json::array();
    size_t next = 0;
    // Compares by size and not by equality, so a cursor whose id is not in the list still resumes
    // at the next higher friend. With 60 friends and a limit of 25, the cursor of the 25th gives
    // first 25 and next 50; the page after that holds 10 and has no next address.
    while (next < friends.size() && friends[next].id <= after)
        ++next;
    const size_t first = next;
    for (; next < friends.size() && data.size() < static_cast<size_t>(limit); ++next)
        data.push_back({{"id", std::to_string(friends[next].id)}, {"name", friends[next].name}});
    // total_count covers the whole collected list and not just this page.
    nlohmann::json body = {{"data", std::move(data)},
                           {"summary", {{"total_count", friends.size()}}}};
    // An empty page has no cursors; this test also keeps next - 1 from wrapping below zero.
    if (next > first) {
        nlohmann::json paging = {{"cursors",
                                  {{"before", std::to_string(friends[first].id)},
                                   {"after", std::to_string(friends[next - 1].id)}}}};
        // The address of the next page carries no token: the client adds its own.
        if (next < friends.size())
            paging["next"] = baseUrl + "/social/graph/me/friends?limit=" + std::to_string(limit) +
                             "&after=" + std::to_string(friends[next - 1].id);
        body["paging"] = std::move(paging);
    }
    Json(res, 200, body);
}

void DevSocialNetwork::Picture(const HttpRequest& req, HttpResponse& res, std::int64_t socialId,
                               const std::string& baseUrl) {
    std::optional<SocialIdentity> who;
    {
        // The block gives up the connection before the picture is painted.
        auto db = context_.db->Acquire();
        who = Find(*db, socialId);
    }
    if (!who) {
        GraphError(res, 404, "Unsupported get request: no such object", 100);
        return;
    }
    const int width = PictureSize(req, "width");
    const int height = PictureSize(req, "height");
    // Pictures are square, with the larger side deciding: width=100 and height=300 give 300.
    const int size = std::max(width, height);
    // `format=jpeg|png` picks the encoding; otherwise the identity's own.
    const CastMember* member = CastMemberNamed(who->name);
    const std::string format = Single(req, "format").value_or("");
    // An explicit jpeg or png wins. Any other value counts as absent, and then a cast member's
    // jpegPhoto decides, while identities outside the cast get PNG.
    const bool jpeg = format == "jpeg" || (format != "png" && member && member->jpegPhoto);
    if (Single(req, "redirect").value_or("") == "false") {
        const std::string url = baseUrl + "/social/graph/" + std::to_string(socialId) +
                                "/picture?type=square&width=" + std::to_string(size) +
                                "&height=" + std::to_string(size) + (jpeg ? "&format=jpeg" : "");
        Json(res, 200,
             {{"data",
               {{"url", url}, {"width", size}, {"height", size}, {"is_silhouette", false}}}});
        return;
    }
    res.status = 200;
    res.Set(PaintAvatar(socialId, who->name, size, jpeg ? AvatarFormat::Jpeg : AvatarFormat::Png),
            jpeg ? "image/jpeg" : "image/png");
    // PNG and JPEG data is compressed already, so another pass would cost time for little gain.
    res.compressible = false;
}

}  // namespace quorvelle::server
