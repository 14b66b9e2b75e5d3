// The board's pause panel.
#include "session/PausePanel.h"

#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/PreferenceKeys.h"

namespace {
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

void PausePanel::OnEnable() {
    backKey_.Register();
    // Missing settings are written out with the same values the keys assume when absent, sound on
    // and music off. Settings already saved are left alone.
    if (!Prefs::Has(PrefKeys::SoundState)) Prefs::Set(PrefKeys::SoundState, 1);
    if (!Prefs::Has(PrefKeys::MusicState)) Prefs::Set(PrefKeys::MusicState, 0);
    if (soundButton) soundButton->SetIsOn(Prefs::Get(PrefKeys::SoundState) == 1, false);
    if (musicBtn) musicBtn->SetIsOn(Prefs::Get(PrefKeys::MusicState) == 1, false);
    ShowIndicators();
}

void PausePanel::OnDisable() {
    backKey_.Remove();
}

void PausePanel::OnSoundChanged(bool on) {
    PlayTapSound();
    // The value must be stored before ShowIndicators runs, because that reads the preferences and
    // not the argument. Without an audio manager the choice is still saved.
    Prefs::Set(PrefKeys::SoundState, on ? 1 : 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSound(on);
    ShowIndicators();
}

void PausePanel::OnMusicChanged(bool on) {
    PlayTapSound();
    Prefs::Set(PrefKeys::MusicState, on ? 1 : 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMusic(on);
    ShowIndicators();
}

// Each switch shows one of its two indicators: with MusicState 1 the "on" text is shown and the
// "off" one hidden. A stored value other than 1 counts as off.
void PausePanel::ShowIndicators() {
    const bool sound = Prefs::Get(PrefKeys::SoundState) == 1;
    const bool music = Prefs::Get(PrefKeys::MusicState) == 1;
    SetShown(soundOffToggle, !sound);
    SetShown(soundOnText, sound);
    SetShown(musicOffToggle, !music);
    SetShown(musicOnText, music);
}
