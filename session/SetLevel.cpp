// The topic banner.
#include "session/SetLevel.h"

#include "platform/Node.h"
#include "session/GameManager.h"
#include "ui/Sprites.h"

// Pictures are looked up once by position, so Show only has to index them.
SetLevel::SetLevel() {
    for (int i = 0; i < Topics::kCount; ++i)
        levelImages[static_cast<size_t>(i)] = Sprites::TopicCard(i);
}

void SetLevel::OnEnable() {
    Show();
}

void SetLevel::Show() {
    // This check keeps the index inside levelImages, since any code can set the static num.
    if (!Topics::IsValidPosition(num)) return;
    const std::string name(Topics::DisplayName(num));
    if (currentImage) currentImage->visual.sprite = levelImages[static_cast<size_t>(num)];
    if (currentName) currentName->text.value = name;
    GameManager::Main().currentIndex = name;
}
