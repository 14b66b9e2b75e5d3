// config.get and region.getMasterList.
#include "server/ConfigService.h"

#include "server/ApiRequest.h"
#include "server/Text.h"

namespace quorvelle::server {

// Answers two read-only requests, one from the server options and the call's time, the other from
// the regions table.
ApiReply ConfigService::Config(const ApiCall& call) {
    return Reply({{"server_time", FormatUtc(call.now)},
                  {"versions",
                   {{"config_value_ANDROID", context_.options.versionAndroid},
                    {"config_value_IOS", context_.options.versionIos}}}});
}

ApiReply ConfigService::Regions(const ApiCall& call) {
    const std::string place = call.params.Text("region_name", 100);
    auto db = context_.db->Acquire();
    // Both sides are lowered, so the match ignores letter case but needs the whole name; if
    // several regions share it, the id fixes their order.
    auto st = db->Prepare(
        "SELECT id, name, ad_found_message, ad_found FROM regions WHERE lower(name) = lower(?1) "
        "ORDER BY id");
    st.BindAll(place);
    // Made an array up front, so no match gives an empty list and not null.
    nlohmann::json list = nlohmann::json::array();
    while (st.Step())
        list.push_back({{"master_region_id", st.Int(0)},
                        {"region_name", st.Text(1)},
                        {"ad_found_message", st.Text(2)},
                        {"ad_found", st.Int(3)}});
    return Reply({{"region_list", std::move(list)}});
}

}  // namespace quorvelle::server
