// The development social network that stands in for the social SDK: a sign-in that issues
// tokens for named test identities (same name, same identity; a new token each time) and the
// Graph-like reads the client asks for. Test identities are all friends of each other.
// Routes under /social/ are installed on the HTTP server by HttpFrontend.
#pragma once

#include "server/Database.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace quorvelle::server {

struct SocialIdentity {
    std::int64_t socialId = 0;
    std::string name;
};

class DevSocialNetwork {
  public:
    static constexpr std::int64_t kSocialIdBase = 100000000000000;  // ids look like the real ones
    static constexpr std::size_t kMaxNameChars = 64;

    explicit DevSocialNetwork(ServerContext& context) : context_(context) {}

    // The identity a live social token belongs to.
    static std::optional<SocialIdentity> Verify(Database& db, std::string_view token);
    // The identity of a social id.
    static std::optional<SocialIdentity> Find(Database& db, std::int64_t socialId);

    // GET /social/signin?name=NAME
    void SignIn(const httplib::Request& req, httplib::Response& res, const std::string& baseUrl);
    // GET /social/graph/me[/picture|/permissions|/friends]; `what` is the part after "me".
    void Me(const httplib::Request& req, httplib::Response& res, std::string_view what,
            const std::string& baseUrl);
    // GET /social/graph/{id}/picture: the PNG (or its description with redirect=false).
    void Picture(const httplib::Request& req, httplib::Response& res, std::int64_t socialId,
                 const std::string& baseUrl);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
