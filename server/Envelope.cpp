// Envelope assembly. Written by hand around the serialized message so a prepared message can
// be passed through without a second parse.
#include "server/Envelope.h"

#include "server/ApiError.h"

namespace quorvelle::server {

void AppendJsonString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;  // stored texts are checked UTF-8, so bytes >= 0x80 pass as they are
        }
    }
    out += '"';
}

std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ApiReply Reply(const nlohmann::json& message, std::string info) {
    return ApiReply{Dump(message), std::move(info)};
}

namespace {

// A JSON string; plain ASCII (the server's own texts) is quoted as it is, anything else goes
// through the JSON library, which also replaces bytes that are not UTF-8.
void AppendInfo(std::string& out, std::string_view text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') {
            out += Dump(nlohmann::json(std::string(text)));
            return;
        }
    out += '"';
    out += text;
    out += '"';
}

}  // namespace

std::string SuccessEnvelope(const ApiReply& reply) {
    std::string out;
    out.reserve(reply.message.size() + reply.info.size() + 64);
    out += "{\"responseCode\":1,\"responseInfo\":";
    AppendInfo(out, reply.info);
    out += ",\"responseMsg\":";
    out += reply.message;
    out += '}';
    return out;
}

std::string FailureEnvelope(int code, std::string_view info) {
    std::string out = "{\"responseCode\":";
    out += std::to_string(code);
    out += ",\"responseInfo\":";
    AppendInfo(out, info);
    out += ",\"responseMsg\":{}}";
    return out;
}

}  // namespace quorvelle::server
