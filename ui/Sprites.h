// Names of the pictures the game shows. A node's `visual.sprite` holds one of these; the desktop
// renderer draws each (from content/pictures/<name>.png when that file exists, otherwise a
// picture it makes itself), and headless runs only carry the name.
#pragma once

#include <string>
#include <string_view>

namespace Sprites {

// Icons (drawn in the node's colour on a clear background).
inline constexpr std::string_view Coin = "icon:coin";
inline constexpr std::string_view Lock = "icon:lock";
inline constexpr std::string_view Hint = "icon:hint";    // light bulb
inline constexpr std::string_view Video = "icon:video";  // play triangle in a frame
inline constexpr std::string_view Pause = "icon:pause";
inline constexpr std::string_view Play = "icon:play";
inline constexpr std::string_view Home = "icon:home";
inline constexpr std::string_view Back = "icon:back";    // arrow left
inline constexpr std::string_view Close = "icon:close";  // cross
inline constexpr std::string_view Shuffle = "icon:shuffle";
inline constexpr std::string_view Settings = "icon:settings";  // gear
inline constexpr std::string_view Info = "icon:info";
inline constexpr std::string_view Star = "icon:star";
inline constexpr std::string_view Sparkle = "icon:sparkle";  // four-pointed glint
inline constexpr std::string_view Sound = "icon:sound";
inline constexpr std::string_view Music = "icon:music";
inline constexpr std::string_view Restart = "icon:restart";
inline constexpr std::string_view Next = "icon:next";     // arrow right
inline constexpr std::string_view Brain = "icon:memory";  // memory mode
inline constexpr std::string_view User = "icon:user";     // default profile picture
inline constexpr std::string_view Friends = "icon:friends";
inline constexpr std::string_view Trophy = "icon:trophy";
inline constexpr std::string_view Gift = "icon:gift";  // daily bonus
inline constexpr std::string_view Hand = "icon:hand";  // tutorial pointer
inline constexpr std::string_view Check = "icon:check";
inline constexpr std::string_view Share = "icon:share";  // three joined dots
inline constexpr std::string_view Heart = "icon:heart";  // a life of the bonus quiz

// Shapes.
inline constexpr std::string_view Circle = "shape:circle";
inline constexpr std::string_view Glow = "shape:glow";  // soft round highlight

// A letter tile of a theme: "letter:theme1:A" ... "letter:theme2:Z" (A to Z only).
inline std::string Letter(std::string_view theme, char letter) {
    return "letter:" + std::string(theme) + ":" + std::string(1, letter);
}

// A topic card picture by library position: "topic:0" ... "topic:10".
inline std::string TopicCard(int position) {
    return "topic:" + std::to_string(position);
}

}  // namespace Sprites
