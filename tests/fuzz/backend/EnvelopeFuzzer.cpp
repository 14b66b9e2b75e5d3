// Feeds arbitrary answer bodies to the envelope decoder (as several record types), the DOM reader
// and the second decoding step of wallet answers. Nothing may crash, hang or leak; an undecodable
// body must always be reported as such.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backend/EnvelopeDecoder.h"
#include "backend/JsonDom.h"
#include "backend/ResponseRecords.h"
#include "backend/VersionChecker.h"

using namespace com::Quorvelle::RESTApi;

namespace {

// Reads every member the DOM offers, a few levels deep.
void Walk(const JsonDom& dom, int depth) {
    if (!dom.ok() || depth > 4) return;
    (void)dom.AsInt();
    (void)dom.AsString();
    (void)dom.AsBool();
    (void)dom.Dump();
    for (size_t i = 0; i < dom.Size() && i < 8; ++i)
        Walk(dom.At(i), depth + 1);
    for (const char* name : {"responseCode", "responseMsg", "responseInfo", "content", "data"})
        Walk(dom.Member(name), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    const auto detail = DecodeEnvelope<UserGetDetailResponse>(body);
    const auto inbox = DecodeEnvelope<UserGetNotificationResponse>(body);
    const auto levels = DecodeEnvelope<CompleteUserLevelDetails>(body);
    (void)DecodeEnvelope<UserVersionChecker>(body);
    (void)DecodeEnvelope<CustomAdResponse>(body);
    // The envelope decides alike whatever the record, as long as the payload fits both.
    if (detail.outcome == EnvelopeOutcome::InvalidAuth &&
        inbox.outcome != EnvelopeOutcome::InvalidAuth &&
        inbox.outcome != EnvelopeOutcome::Undecodable)
        __builtin_trap();
    if (levels.outcome == EnvelopeOutcome::Success && levels.code != 1) __builtin_trap();

    ResponseObj envelope;
    PaytmWalletTransferResponse record;
    if (json::DecodeText(body, envelope) && envelope.responseMsg.present)
        (void)json::DecodeText(envelope.responseMsg.text, record);

    const JsonDom dom = JsonDom::Parse(body);
    Walk(dom, 0);
    (void)ReadResponseCode(body);
    if (size < 64) (void)VersionChecker::IsUpdateDue("1.3.5", body);
    return 0;
}
