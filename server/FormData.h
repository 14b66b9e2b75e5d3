// Parsers for what a client puts in a query or a POST body: URL-encoded pairs and
// multipart/form-data parts. Pure functions over untrusted bytes (the request fuzzer runs them).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvelle::server {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// "%41" and "+" decoded; a malformed escape stays as it is.
std::string UrlDecode(std::string_view text);
// The same into `out` (replacing what it held, keeping its storage).
void UrlDecodeInto(std::string_view text, std::string& out);

// Appends the decoded pairs of "a=1&b=2" in order; pairs without a key are skipped.
void ParseUrlEncoded(std::string_view text, FormPairs& out);

struct MultipartPart {
    std::string name;
    std::string filename;  // empty for a plain field
    std::string content;
};

// Splits a multipart/form-data body by the boundary of `contentType`. False (and nothing
// appended) when the type names no boundary or the body does not follow it.
bool ParseMultipart(std::string_view contentType, std::string_view body,
                    std::vector<MultipartPart>& out);

}  // namespace quorvelle::server
