// The splash's version label.
#include "session/SplashScreen.h"

#include "platform/Node.h"

void SplashScreen::Awake() {
    if (version) version->text.value = kVersionText;
}
