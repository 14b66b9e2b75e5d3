// GameData: a list of adverts by id and name kept in the preferences under "adsList" (a JSON
// array of {"uniqueId":N,"adName":"..."}); an absent or unreadable list reads as empty.
#pragma once

#include <string>
#include <vector>

struct AdList {
    int uniqueId = 0;
    std::string adName;
};

namespace GameData {

void SaveAds(const std::vector<AdList>& ads);
std::vector<AdList> LoadAdList();

}  // namespace GameData
