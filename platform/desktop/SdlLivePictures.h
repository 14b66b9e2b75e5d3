// SdlLivePictures: the renderer's side of LivePicture. A sprite name "live:<n>" resolves here to
// an image of that live picture's current pixels, uploaded again only when its version moved
// (a video's new frame); pictures whose LivePicture is gone are dropped. Kept apart from the
// file and built-in pictures of SdlSprites, which asks it first for live names.
//
// Owns its images; the draw target must outlive it. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/desktop/SdlDrawTarget.h"

namespace qv::sdl {

struct Picture;

class SdlLivePictures {
  public:
    explicit SdlLivePictures(DrawTarget& target) : target_(target) {}
    ~SdlLivePictures();

    // The current picture of the live picture `name`, or null when it holds none.
    const Picture* Get(std::string_view name);
    size_t uploads() const { return uploads_; }

  private:
    struct Entry;
    void DropGone();

    DrawTarget& target_;
    std::unordered_map<std::string, Entry*> entries_;
    size_t uploads_ = 0;
    size_t calls_ = 0;
};

}  // namespace qv::sdl
