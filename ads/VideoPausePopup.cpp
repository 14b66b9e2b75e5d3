// The pause question of house videos.
#include "ads/VideoPausePopup.h"

void VideoPausePopup::OnScreenEnabled() {
    node().SetAsLastSibling();
}
