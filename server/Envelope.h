// The JSON envelope of every API answer: {"responseCode":N,"responseInfo":"…","responseMsg":{…}}.
// A failure always carries an empty object as responseMsg, never null.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace quorvelle::server {

// What a method answers on success: the serialized responseMsg object and a remark.
struct ApiReply {
    std::string message = "{}";
    std::string info = "success";
};

ApiReply Reply(const nlohmann::json& message, std::string info = "success");

std::string SuccessEnvelope(const ApiReply& reply);
std::string FailureEnvelope(int code, std::string_view info);

// Appends `text` as a JSON string literal (quotes and escapes included); for answers built by
// hand on hot paths.
void AppendJsonString(std::string& out, std::string_view text);

// Serializes JSON; invalid UTF-8 (which validation keeps out) is replaced rather than thrown.
std::string Dump(const nlohmann::json& value);

}  // namespace quorvelle::server
