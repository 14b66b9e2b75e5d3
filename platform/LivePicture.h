// LivePicture: a picture whose pixels are made while the game runs (a decoded advert, the frames
// of a video). A node shows it by naming it in `visual.sprite` (spriteName(), "live:<n>"); the
// renderer looks the name up when it draws and uploads the pixels again whenever version() has
// moved. A name that no live picture holds any more draws as nothing.
//
// Pixels are 0xAARRGGBB words with straight alpha, row by row from the top. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct RgbaImage;

class LivePicture {
  public:
    LivePicture();
    ~LivePicture();
    LivePicture(const LivePicture&) = delete;
    LivePicture& operator=(const LivePicture&) = delete;

    const std::string& spriteName() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    // Counts every change of the pixels; renderers re-upload when it moved.
    std::uint64_t version() const { return version_; }

    // Takes `pixels` (width x height words) as the new picture.
    void Assign(int width, int height, std::vector<std::uint32_t> pixels);
    // Takes a decoded picture (ImageCodec's RGBA bytes).
    void Assign(const RgbaImage& image);
    // A buffer of width x height words to write a new picture into; call Touch() when done.
    std::uint32_t* Resize(int width, int height);
    void Touch() { ++version_; }
    void Clear();

    static bool IsLiveName(std::string_view sprite) { return sprite.starts_with("live:"); }
    // The live picture a sprite name stands for, or null.
    static const LivePicture* Find(std::string_view sprite);

  private:
    std::uint64_t id_;
    std::string name_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace qv
