// ThemeController: paints one themed scene (Home, library, the board) in the run's colour theme
// when the scene starts, and picks that scene's music. "Theme2": black background; the
// foreground, white-background and pan images fully opaque (their colours kept); the second
// pictures of the video-hint and hint icons. Any other theme: grey background, those three images
// fully transparent, the first pictures.
//
// The scene builder sets the fields; each painted object's picture is its node's Visual. Any
// field may stay null. The controller lives and dies with its scene.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class ThemeController : public qv::Component {
  public:
    static constexpr qv::Color kGrey{128, 128, 128, 255};
    static constexpr qv::Color kBlack{0, 0, 0, 255};

    qv::Node* backImage = nullptr;   // the background
    qv::Node* frontImage = nullptr;  // the foreground
    qv::Node* imgWhiteBg = nullptr;  // the white background
    qv::Node* imgPan = nullptr;      // the letter pan's backing
    qv::Node* iconV = nullptr;       // the video-hint icon
    qv::Node* iconH = nullptr;       // the hint icon
    // Pictures of the two icons: index 0 for the first theme, 1 for the second.
    std::array<std::string, 2> video;
    std::array<std::string, 2> hint;

    ThemeController();

    // Paints the fields for `theme` (what Start does with the run's theme).
    void Paint(std::string_view theme);

  protected:
    void Start() override;
};
