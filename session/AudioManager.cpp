// Audio channels, clips and the scene music.
#include "session/AudioManager.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "session/PreferenceKeys.h"

namespace {
// Clips are played on named channels of the engine's audio, and muting applies to a channel rather
// than to a clip. Awake registers the first component as the instance that PlayTapSound looks up,
// and Start then applies the saved music and sound settings to their channels.
AudioManager* instance = nullptr;
}

AudioManager* AudioManager::Instance() {
    return instance;
}

void PlayTapSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->UiTapSound();
}

void AudioManager::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
}

void AudioManager::OnDestroy() {
    // A duplicate that Awake removed never became the instance, so its destruction must leave the
    // pointer to the surviving one untouched.
    if (instance == this) instance = nullptr;
}

void AudioManager::Start() {
    if (Prefs::Has(PrefKeys::MusicState)) {
        SetMusic(Prefs::Get(PrefKeys::MusicState) == 1);
    } else {
        // With nothing saved, music starts muted, whereas the tap sound below starts audible. The
        // default is stored too, so the next start takes the first branch, where a value other
        // than 1 means off.
        Prefs::Set(PrefKeys::MusicState, 0);
        SetMusic(false);
    }
    if (Prefs::Has(PrefKeys::SoundState)) {
        SetSound(Prefs::Get(PrefKeys::SoundState) == 1);
    } else {
        Prefs::Set(PrefKeys::SoundState, 1);
        SetSound(true);
    }
}

void AudioManager::UiTapSound() {
    engine().audio().Play(uiTap, uiTapClip, false);
}

void AudioManager::WordComplete() {
    engine().audio().Play(btnSelected, wordEnd, false);
}

void AudioManager::LetterSelected() {
    engine().audio().Play(btnSelected, letterEnd, false);
}

void AudioManager::DragFail() {
    engine().audio().Play(btnSelected, dragFail, false);
}

void AudioManager::IapSound() {
    engine().audio().Play(iapSound, uiTapClip, false);
}

void AudioManager::ChooseBgm() {
    const int index = engine().scenes().activeSceneBuildIndex();
    if (index == 0 || index == 1)
        engine().audio().Play(bgMusic, menuScreenclip, true);
    else if (index == 2)
        engine().audio().Play(bgMusic, gameSceneClip, true);
}

void AudioManager::SetMusic(bool on) {
    // The engine takes a mute flag, the opposite of `on`: SetMusic(true) passes false.
    engine().audio().SetMute(bgMusic, !on);
}

void AudioManager::SetSound(bool on) {
    engine().audio().SetMute(uiTap, !on);
}

bool AudioManager::musicMuted() const {
    return engine().audio().IsMuted(bgMusic);
}
