// SdlFonts: the game's two font faces (regular and bold, from content/fonts) opened with SDL2_ttf
// at whatever pixel sizes the renderer asks for, and the text measurer the game's labels and the
// word preview use, so that what the game measures is what the renderer draws.
//
// Owns the font files' bytes and every opened size (a bounded cache). Main thread only.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlLruCache.h"

namespace qv::sdl {

// <contentDir>/fonts when it holds the game's fonts, else the system folder of the same fonts
// (a content folder for tests may carry only puzzles).
std::filesystem::path FontDirFor(const std::filesystem::path& contentDir);

class SdlFonts final : public TextMeasurer {
  public:
    static constexpr const char* kRegularFile = "DejaVuSans.ttf";
    static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
    static constexpr int kMaxPixelSize = 640;

    // Reads both faces from `fontDir`. When a file is missing ok() is false and error() says
    // which; every call then measures zero and Get returns null.
    explicit SdlFonts(const std::filesystem::path& fontDir);
    ~SdlFonts() override;
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The face at `pixelSize` (em height in pixels, clamped to 1..kMaxPixelSize); null without
    // fonts. The pointer stays valid until 32 other sizes have been asked for.
    TTF_Font* Get(bool bold, int pixelSize) const;
    // Width in pixels of one line of UTF-8 text (no line breaks).
    int LineWidth(std::string_view line, bool bold, int pixelSize) const;
    // Distance between two baselines at that size.
    int LineSkip(bool bold, int pixelSize) const;

    // TextMeasurer: the widest line of `text` in canvas units (one unit per pixel of the
    // full-size canvas).
    float Width(std::string_view text, float fontSize, bool bold) const override;

  private:
    struct Sized {
        bool bold;
        int size;
        FontPtr font;
    };
    static int Clamp(int pixelSize);

    std::vector<char> regular_;
    std::vector<char> bold_;
    std::string error_;
    bool ttfStarted_ = false;
    mutable LruCache<Sized> sizes_{32};
    mutable std::string scratch_;  // NUL-terminated copy of a line for SDL2_ttf
};

}  // namespace qv::sdl
