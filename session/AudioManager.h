// AudioManager: the one audio player of the run (on the persistent root). Plays the tap sound of
// every button, the word and letter sounds, and the background music that follows the scene.
#pragma once

#include <string>

#include "platform/Component.h"

class AudioManager : public qv::Component {
  public:
    static AudioManager* Instance();

    // Channels.
    static constexpr const char* bgMusic = "bgMusic";
    static constexpr const char* uiTap = "uiTap";
    static constexpr const char* iapSound = "iapSound";
    static constexpr const char* btnSelected = "btnSelected";

    // Clips (files under content/sounds without the extension).
    std::string menuScreenclip = "menu-music";
    std::string gameSceneClip = "game-music";
    std::string uiTapClip = "tap";
    std::string wordEnd = "word-complete";
    std::string letterEnd = "letter-selected";
    std::string dragFail = "drag-fail";
    std::string wordClearSound = "word-complete";

    void UiTapSound();
    void WordComplete();
    void LetterSelected();
    void DragFail();
    void IapSound();
    // Picks the music of the active scene: the menu clip for build index 0 and 1, the game clip
    // for index 2; any other scene keeps what plays. Setting a clip restarts it.
    void ChooseBgm();
    void SetMusic(bool on);  // unmutes (true) or mutes the music channel
    void SetSound(bool on);  // unmutes (true) or mutes the tap channel
    bool musicMuted() const;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Plays the tap sound if the audio manager exists (every button calls this first).
void PlayTapSound();
