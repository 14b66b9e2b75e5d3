// AdPresenter: how an ad network's advert reaches the screen. A network SDK on a phone draws its
// adverts itself; the development networks hand them to the game instead, which shows them full
// screen in its own look (ads/NetworkAdScreen) and reports what the player did. The same shape
// as the social network's sign-in prompt.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qv {

// One advert, its media already in a local file.
struct AdCreative {
    std::string id;         // the network's name of the advert
    std::string network;    // "VideoAdNetwork" or "MobileAdsNetwork", shown on the advert
    bool video = true;      // a video with sound, else a still picture
    std::string mediaPath;  // the local file
    std::shared_ptr<const void> media;  // keeps the file while a copy of the advert lives
    std::string clickUrl;               // http or https only; empty when the advert links nowhere
    double skipAfterSeconds = -1;       // when a skip button appears; below 0 never
    double showSeconds = 5;             // how long a still picture stays before it may be closed
};

enum class AdEnd {
    Completed,  // watched to the end (or a picture seen for its time) and closed
    Skipped,    // closed before the end
    Failed,     // could not be shown
};

struct AdShowEvents {
    std::function<void()> opened;           // the advert is on the screen
    std::function<void()> leftApplication;  // the player followed its link
    std::function<void(AdEnd end, const std::string& error)> closed;
};

// Shows `creative` and reports through `events`; exactly one `closed` call ends each showing.
using AdPresenter = std::function<void(const AdCreative& creative, AdShowEvents events)>;

}  // namespace qv
