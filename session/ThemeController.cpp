// Painting a scene in the run's theme.
#include "session/ThemeController.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/ThemeManager.h"
#include "ui/Sprites.h"

ThemeController::ThemeController()
    : video{std::string(Sprites::Video), std::string(Sprites::Video)},
      hint{std::string(Sprites::Hint), std::string(Sprites::Hint)} {}

void ThemeController::Start() {
    // The theme manager normally exists from start-up; a scene opened on its own still gets one.
    ThemeManager::Ensure(engine().persistentRoot());
    if (AudioManager* audio = AudioManager::Instance()) audio->ChooseBgm();
    Paint(GameManager::Main().currentTheme);
}

void ThemeController::Paint(std::string_view theme) {
    const bool second = theme == ThemeManager::Theme2;
    if (backImage) backImage->visual.color = second ? kBlack : kGrey;
    const std::uint8_t alpha = second ? 255 : 0;
    for (qv::Node* image : {frontImage, imgWhiteBg, imgPan})
        if (image) image->visual.color = image->visual.color.WithAlpha(alpha);
    const size_t pick = second ? 1 : 0;
    if (iconV) iconV->visual.sprite = video[pick];
    if (iconH) iconH->visual.sprite = hint[pick];
}
