// A request and its answer as the server's handlers see them, free of any HTTP library: the
// front end (HttpServer) parses into HttpRequest and writes HttpResponse.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvelle::server {

struct HttpRequest {
    std::string method;                                        // "GET", "POST", ...
    std::string target;                                        // as sent: path and query
    std::string path;                                          // the target before '?', as sent
    std::string query;                                         // the target after '?', as sent
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string remoteAddress;         // the client (behind a proxy on loopback: its X-Real-IP)
    std::vector<std::string> matches;  // what the route's pattern captured, [0] the whole path
    std::vector<std::pair<std::string, std::string>> params;  // the query, decoded, in order

    // Empty again for the next request of a connection, keeping the storage of its texts.
    void Clear();
    // The value of the first header field `name` (lower case), or nullptr.
    const std::string* Header(std::string_view name) const;
    std::size_t ParamCount(std::string_view key) const;
    bool HasParam(std::string_view key) const { return ParamCount(key) != 0; }
    // The first value of `key`, or "".
    std::string Param(std::string_view key) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the standard ones
    int envelopeCode = -1;     // the API answer's responseCode, for the access log
    bool compressible = true;  // may be sent gzip-encoded when the client accepts it

    void Set(std::string content, std::string type) {
        body = std::move(content);
        contentType = std::move(type);
    }
};

}  // namespace quorvelle::server
