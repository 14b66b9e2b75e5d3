// The stored advert list.
#include "ads/GameData.h"

#include <nlohmann/json.hpp>

#include "session/PreferenceKeys.h"

namespace GameData {

// Turns a list of id and name pairs into JSON text under one preference, and back. LoadAdList
// reads leniently: entries that are not objects are dropped, and a missing or mistyped field keeps
// its default, so {"adName":"A"} loads with uniqueId 0.
void SaveAds(const std::vector<AdList>& ads) {
    nlohmann::json list = nlohmann::json::array();
    for (const AdList& ad : ads)
        list.push_back({{"uniqueId", ad.uniqueId}, {"adName", ad.adName}});
    Prefs::Set(PrefKeys::adsList, list.dump());
}

std::vector<AdList> LoadAdList() {
    std::vector<AdList> ads;
    if (!Prefs::Has(PrefKeys::adsList)) return ads;
    // With exceptions off, bad text gives a discarded value, which fails the array test below.
    const auto doc = nlohmann::json::parse(Prefs::Get(PrefKeys::adsList), nullptr, false);
    if (!doc.is_array()) return ads;
    for (const auto& entry : doc) {
        if (!entry.is_object()) continue;
        AdList ad;
        if (auto id = entry.find("uniqueId"); id != entry.end() && id->is_number_integer())
            ad.uniqueId = id->get<int>();
        if (auto name = entry.find("adName"); name != entry.end() && name->is_string())
            ad.adName = name->get<std::string>();
        ads.push_back(std::move(ad));
    }
    return ads;
}

}  // namespace GameData
