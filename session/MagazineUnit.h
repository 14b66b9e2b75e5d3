// MagazineUnit: one topic card of the library. Tapping the card opens the topic
// (PuzzleLibrary::OnMagazineSelected); its info button toggles the card's description panel,
// which any later touch closes again; it shows how many of the topic's levels are done. Lives
// with the library scene.
#pragma once

#include <array>
#include <string>

#include "platform/Component.h"
#include "session/Topics.h"

namespace qv {
class Node;
}
class IndicationMarks;

class MagazineUnit : public qv::Component {
  public:
    static constexpr double kDescriptionCloseDelay = 0.2;

    int indexedWith = 0;     // the topic's library position
    std::string name;        // its display name
    std::string logoSprite;  // the card's picture
    qv::Node* nameDisplay = nullptr;
    qv::Node* logoDisplay = nullptr;
    bool isStackElement = false;  // no shipped topic is a stack
    int stackIndex = 0;
    // The topics' descriptions, by library position.
    std::array<std::string, Topics::kCount> descriptions;
    qv::Node* descriptionPanel = nullptr;
    qv::Node* descriptionText = nullptr;
    IndicationMarks* mark = nullptr;   // flashes when the card is chosen
    qv::Node* progressBar = nullptr;   // filled by the share of levels done
    qv::Node* progressText = nullptr;  // "12/32"

    void OnLoadMagazineContent();  // the card tapped
    void ShowDescription();        // the info button: opens or closes the description
    bool DescriptionShown() const;
    void HideDescription();
    // Shows `done` of `levels` levels completed; nothing when the level count is unknown (0).
    void ShowProgress(int done, int levels);

    // The descriptions the game ships, by library position.
    static std::array<std::string, Topics::kCount> DefaultDescriptions();

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
};
