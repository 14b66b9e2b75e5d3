// VideoAdNetwork: a rewarded-video network addressed by a game id and placement names, as the
// game uses it: whether the platform supports it, initialise, whether a placement has an advert
// ready, that advert's content, and showing it with a finish callback. Results are delivered on
// the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/AdPresenter.h"

namespace qv {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// The advert a placement holds.
struct PlacementContent {
    std::string placementId;
    AdCreative creative;
    bool showable = true;  // false once it has been shown
};

class VideoAdNetwork {
  public:
    virtual ~VideoAdNetwork() = default;

    virtual bool IsSupported() const = 0;
    // Starts (or restarts) the network; placements fill in the background. Calling it again
    // refills placements that have no advert.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    // The ready advert of a placement, or null.
    virtual std::shared_ptr<PlacementContent> GetPlacementContent(std::string_view placementId) = 0;
    // Shows it; `finished` gets the outcome once the advert is gone.
    virtual void Show(const std::shared_ptr<PlacementContent>& content,
                      std::function<void(ShowResult)> finished) = 0;

    // Where adverts are drawn (development networks; a real SDK draws its own).
    virtual void SetAdPresenter(AdPresenter presenter) { (void)presenter; }
};

}  // namespace qv
