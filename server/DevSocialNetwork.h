// The development social network that stands in for the social SDK: a sign-in that issues
// tokens for named test identities (same name, same identity; a new token each time) and the
// Graph-like reads the client asks for, with friend lists paged as the real network pages them.
//
// Friendships: a small cast of test identities has fixed friendships (every cast member who
// plays has two friends who play and one who does not; those who do not play cannot sign in).
// Any other identity is a friend of every other such identity and of three cast members, two
// who play and one who does not. Routes under /social/ are installed on the HTTP server by
// HttpFrontend when the development services are on.
#pragma once

#include "server/Database.h"
#include "server/HttpMessage.h"
#include "server/ServerContext.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::server {

struct SocialIdentity {
    std::int64_t socialId = 0;
    std::string name;
};

// A test identity with fixed friendships.
struct CastMember {
    std::string_view name;
    bool plays;      // false: exists only as a friend; signing in as it is refused
    bool jpegPhoto;  // its picture is served as JPEG (real networks' photos often are)
};

class DevSocialNetwork {
  public:
    static constexpr std::int64_t kSocialIdBase = 100000000000000;  // ids look like the real ones
    static constexpr std::size_t kMaxNameChars = 64;
    static constexpr int kDefaultPageSize = 25;  // friends per page unless `limit` says otherwise
    static constexpr int kMaxPageSize = 100;

    static constexpr CastMember kCast[] = {
        {"Asha", true, false},  {"Bilal", true, false}, {"Chloe", true, true},
        {"Dmitri", true, true}, {"Noor", false, false}, {"Tomas", false, true},
    };
    static constexpr std::pair<std::string_view, std::string_view> kCastFriendships[] = {
        {"Asha", "Bilal"},  {"Asha", "Chloe"},   {"Asha", "Noor"},  {"Bilal", "Dmitri"},
        {"Bilal", "Tomas"}, {"Chloe", "Dmitri"}, {"Chloe", "Noor"}, {"Dmitri", "Tomas"},
    };
    // The cast members every identity outside the cast is friends with.
    static constexpr std::string_view kFriendsOfNewcomers[] = {"Asha", "Bilal", "Noor"};

    // The cast member of that name, or null.
    static const CastMember* CastMemberNamed(std::string_view name);
    // Whether the identities named `a` and `b` (different) are friends.
    static bool AreFriends(std::string_view a, std::string_view b);

    explicit DevSocialNetwork(ServerContext& context) : context_(context) {}

    // The identity a live social token belongs to.
    static std::optional<SocialIdentity> Verify(Database& db, std::string_view token);
    // The identity of a social id.
    static std::optional<SocialIdentity> Find(Database& db, std::int64_t socialId);

    // GET /social/signin?name=NAME
    void SignIn(const HttpRequest& req, HttpResponse& res, const std::string& baseUrl);
    // GET /social/graph/me[/picture|/permissions|/friends]; `what` is the part after "me".
    void Me(const HttpRequest& req, HttpResponse& res, std::string_view what,
            const std::string& baseUrl);
    // GET /social/graph/{id}/picture: the PNG (or its description with redirect=false).
    void Picture(const HttpRequest& req, HttpResponse& res, std::int64_t socialId,
                 const std::string& baseUrl);

  private:
    // Creates the cast's identities once per process (the same names always have the same ids).
    void EnsureCast();
    void Friends(const HttpRequest& req, HttpResponse& res, const SocialIdentity& me,
                 const std::string& baseUrl);

    ServerContext& context_;
    std::atomic<bool> castReady_{false};
};

}  // namespace quorvelle::server
