// customAd.get, customAdd.update, ad.played and ad.getStatus.
#include "server/AdService.h"

#include "server/ApiRequest.h"
#include "server/CoinService.h"
#include "server/DatabasePool.h"

namespace quorvelle::server {

// Answers the ad calls from the loaded catalogue and the database. List and Status only read,
// while Count and Played write one row in a transaction and build the reply after the commit.
// Status relies on users.last_video_at alone, so a play recorded by Played does not by itself
// start the rest period.
ApiReply AdService::List(const ApiCall& call) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& ad : context_.ads.ads()) {
        if (!context_.adNetwork.ListsHouseAd(ad.id)) continue;  // a development setting
        list.push_back({{"custom_ad_id", ad.id},
                        {"customer_id", ad.customerId},
                        {"ad_type", ad.adType},
                        {"website_link", ad.websiteLink},
                        {"url", call.baseUrl + "/ads/" + ad.file}});
    }
    return Reply({{"custom_ad_list", std::move(list)}});
}

ApiReply AdService::Count(const ApiCall& call) {
    const std::int64_t id = call.params.Int("customAdId", 1, INT32_MAX);
    const std::int64_t kind = call.params.Int("type", 1, 2);
    // One event per report: the client always sends 1.
    call.params.Int("count", 1, 1);
    // Checked before the write, so ad_events gets no rows for ids outside the catalogue.
    if (!context_.ads.Find(id)) throw ApiError{code::kInvalid, "customAdId is not a house ad"};
    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        // The first report creates the row with count 1 and later ones add to it inside the
        // database, so simultaneous reports are not lost. Three views of ad 5 leave one row (5, 1)
        // with count 3.
        db->Prepare(
              "INSERT INTO ad_events (ad_id, kind, count) VALUES (?1, ?2, 1) "
              "ON CONFLICT (ad_id, kind) DO UPDATE SET count = ad_events.count + 1")
            .BindAll(id, kind)
            .Run();
        tx.Commit();
        reply = Reply({{"custom_ad_id", id}});
    });
    return reply;
}

ApiReply AdService::Played(const ApiCall& call) {
    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        db->Prepare("INSERT INTO ad_plays (user_id, created_at) VALUES (?1, ?2)")
            .BindAll(call.userId, call.now)
            .Run();
        tx.Commit();
        reply = Reply(nlohmann::json::object());
    });
    return reply;
}

ApiReply AdService::Status(const ApiCall& call) {
    auto db = context_.db->Acquire();
    auto st = db->Prepare("SELECT last_video_at FROM users WHERE id = ?1");
    st.BindAll(call.userId);
    int status = 1;
    // With a last video at 1000 and a rest of R seconds, the status is 0 up to 1000 + R - 1 and 1
    // from 1000 + R on. A NULL time, meaning no video yet, leaves it at 1.
    if (st.Step() && !st.IsNull(0) && call.now < st.Int(0) + CoinService::kVideoRestSeconds)
        status = 0;
    return Reply({{"status", status}});
}

}  // namespace quorvelle::server
