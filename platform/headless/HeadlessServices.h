// Headless stand-ins for the platform services: they record what the game asked of them so that
// tests and the scenario runner can look.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/Services.h"
#include "platform/ShareSheet.h"

namespace qv {

// Plays nothing; remembers, per channel, the clip, loop flag and mute state, and every play.
class RecordingAudio final : public AudioPlayer {
  public:
    struct Play {
        std::string channel;
        std::string clip;
        bool muted;
    };
    void Play(std::string_view channel, std::string_view clip, bool loop) override;
    void Stop(std::string_view channel) override;
    void SetMute(std::string_view channel, bool mute) override;
    bool IsMuted(std::string_view channel) const override;
    std::string CurrentClip(std::string_view channel) const override;
    const std::vector<struct Play>& plays() const { return plays_; }

  private:
    struct Channel {
        std::string clip;
        bool loop = false;
        bool muted = false;
    };
    std::map<std::string, Channel, std::less<>> channels_;
    std::vector<struct Play> plays_;
};

class RecordingShell final : public SystemShell {
  public:
    void OpenURL(std::string_view url) override { urls.emplace_back(url); }
    std::vector<std::string> urls;
};

class FixedDevice final : public DeviceInfo {
  public:
    explicit FixedDevice(std::string id) : id_(std::move(id)) {}
    std::string UniqueIdentifier() override { return id_; }

  private:
    std::string id_;
};

class RecordingAnalytics final : public Analytics {
  public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, AnalyticsValue>> values;
    };
    void CustomEvent(std::string_view name,
                     const std::vector<std::pair<std::string, AnalyticsValue>>& values) override {
        events.push_back({std::string(name), values});
    }
    void Flush() override { ++flushes; }
    std::vector<Event> events;
    int flushes = 0;
};

// Shares nothing: keeps every share and, as the desktop does, puts its text on a clipboard of its
// own that tests and the scenario runner read.
class RecordingShareSheet final : public ShareSheet {
  public:
    void Share(const ShareContent& content, std::function<void(ShareOutcome)> done) override {
        shares.push_back(content);
        clipboard = content.text;
        if (done) done(ShareOutcome::Copied);
    }
    std::vector<ShareContent> shares;
    std::string clipboard;
};

// Estimates text width from the font size (the desktop build measures the real font).
class EstimatedTextMeasurer final : public TextMeasurer {
  public:
    float Width(std::string_view text, float fontSize, bool bold) const override;
};

}  // namespace qv
