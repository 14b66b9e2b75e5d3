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

std::string SuccessEnvelope(const ApiReply& reply) {
    std::string out;
    out.reserve(reply.message.size() + reply.info.size() + 64);
    out += "{\"responseCode\":1,\"responseInfo\":";
    out += Dump(nlohmann::json(reply.info));
    out += ",\"responseMsg\":";
    out += reply.message;
    out += '}';
    return out;
}

std::string FailureEnvelope(int code, std::string_view info) {
    std::string out = "{\"responseCode\":";
    out += std::to_string(code);
    out += ",\"responseInfo\":";
    out += Dump(nlohmann::json(std::string(info)));
    out += ",\"responseMsg\":{}}";
    return out;
}

}  // namespace quorvelle::server
