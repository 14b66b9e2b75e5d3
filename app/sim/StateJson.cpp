// Node tree and session state as JSON.
#include "app/sim/StateJson.h"

#include "session/GameManager.h"

namespace {

// Turns live nodes and session fields into JSON without changing either. The node tree is walked
// depth first, and a key is written only where it says something about that node, while the
// session state is one flat object with its lists built beforehand. Node kinds go out as words,
// enum fields of the session as numbers.
const char* KindName(qv::NodeKind kind) {
    switch (kind) {
        case qv::NodeKind::Panel:
            return "panel";
        case qv::NodeKind::Label:
            return "label";
        case qv::NodeKind::Button:
            return "button";
        case qv::NodeKind::Toggle:
            return "toggle";
        case qv::NodeKind::Slider:
            return "slider";
        case qv::NodeKind::ScrollList:
            return "scroll";
        case qv::NodeKind::Line:
            return "line";
    }
    // Reached only by a value outside the listed kinds; it keeps the result a valid string.
    return "?";
}

}  // namespace

// Calls itself for each active child, so an inactive node takes its whole subtree out of the
// output. The node passed in first is written even when inactive, since only children are tested.
// A label named "counter" with text "0" and no active children gives name, kind and text, and
// nothing else.
nlohmann::json NodeToJson(const qv::Node& node) {
    nlohmann::json j{{"name", node.name()}, {"kind", KindName(node.kind())}};
    if (!node.text.value.empty()) j["text"] = node.text.value;
    if (node.kind() == qv::NodeKind::Toggle) j["isOn"] = node.control.isOn;
    if (node.kind() == qv::NodeKind::Slider) j["value"] = node.control.value;
    // Written only when false, so a control without this key can be used.
    if (node.IsControl() && !node.control.interactable) j["interactable"] = false;
    // Only the number of points goes out, not their positions: a line through three points gives
    // 3.
    if (node.kind() == qv::NodeKind::Line) j["points"] = node.line.points.size();
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : node.children())
        if (child->activeSelf()) children.push_back(NodeToJson(*child));
    // A node with no active children has no "children" key, rather than an empty list.
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

// Lists start as explicit arrays so that an empty one prints as [] and not null. In a row, each
// braced pair of a string and a value becomes a key, which makes the row an object.
nlohmann::json GameManagerToJson(const GameManager& gm) {
    auto topics = nlohmann::json::array();
    for (const Topic& t : gm.topicType)
        topics.push_back(
            {{"topicId", static_cast<int>(t.topicId)}, {"highestLevel", t.highestLevel}});
    auto memoryTopics = nlohmann::json::array();
    for (const TopicMemoryMode& t : gm.topicTypeMemoryMode)
        memoryTopics.push_back(
            {{"topicId", static_cast<int>(t.topicId)}, {"highestLevel", t.highestLevel}});
    auto levels = nlohmann::json::array();
    for (const UserLevelDetails& d : gm.userCurrentLevelDetails)
        levels.push_back({{"topic_id", d.topic_id}, {"level_completed", d.level_completed}});
    // The library's default object type sorts its keys, so the order here is not the output order.
    // Renumbering an enum changes what scripts read.
    return {
        {"choosenMathsLevel", gm.choosenMathsLevel},
        {"openedPanels", gm.openedPanels},
        {"DontTakeTouch", gm.DontTakeTouch},
        {"previousLevelLoad", gm.previousLevelLoad},
        {"previousLoadedDifficulty", gm.previousLoadedDifficulty},
        {"WatchAds", gm.WatchAds},
        {"isGameBegin", gm.isGameBegin},
        {"profile", static_cast<int>(gm.profile)},
        {"friendUserId", gm.friendUserId},
        {"highest_level", gm.highest_level},
        {"player_chose_level", gm.player_chose_level},
        {"difficulty_level", static_cast<int>(gm.difficulty_level)},
        {"theme", static_cast<int>(gm.theme)},
        {"topicId", static_cast<int>(gm.topicId)},
        {"total_coins", gm.total_coins},
        {"topicType", topics},
        {"topicTypeMemoryMode", memoryTopics},
        {"userCurrentLevelDetails", levels},
        {"currentIndex", gm.currentIndex},
        {"currentTheme", gm.currentTheme},
        {"challengeFriendName", gm.challengeFriendName},
        {"wager_coin", gm.wager_coin},
        {"send_wager_coin", gm.send_wager_coin},
        {"challenge_difficulty_level", static_cast<int>(gm.challenge_difficulty_level)},
        {"challengeModeType", gm.challengeModeType},
        {"isChallengeMode", gm.isChallengeMode},
        {"challengeFriendUserID", gm.challengeFriendUserID},
        {"challengeTopicId", gm.challengeTopicId},
        {"challengePuzzleNumber", gm.challengePuzzleNumber},
        {"ChallengeID", gm.ChallengeID},
        {"ChallengeTime", gm.ChallengeTime},
        {"tutorial", gm.tutorial},
        {"tutorialInProgress", gm.tutorialInProgress},
        {"currentTopicIndex", gm.currentTopicIndex},
        {"isPlayingNewLevel", gm.isPlayingNewLevel},
        {"returnToSettings", gm.returnToSettings},
        {"returnToChallenge", gm.returnToChallenge},
        {"returnToMainChallenge", gm.returnToMainChallenge},
        {"returnToLevelList", gm.returnToLevelList},
        {"adsForHints", gm.adsForHints},
        {"adsAfterTwoLevels", gm.adsAfterTwoLevels},
        {"ChooseRandomChallenger", gm.ChooseRandomChallenger},
        {"playerChooseNewMemoryLevel", gm.playerChooseNewMemoryLevel},
    };
}
