// SdlSprites: turns the picture names of the node tree into images. A name resolves, once, to a
// file content/pictures/<name with ':' as '_'>.png when one exists, else to a built-in picture
// (SdlSpriteArt), else to nothing (logged once, drawn as nothing). Names starting "photo:" are
// pictures the game obtained while running (players' pictures), read from the PictureStore it was
// given; one not stored (yet) draws nothing. File pictures are loaded once
// at their own size; built-in ones are painted at the size they are shown at. Images are kept
// in a least-recently-used cache, so a steady frame loads and paints nothing.
//
// Owns its images; the draw target and fonts must outlive it. Main thread only.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/desktop/SdlDrawTarget.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlLivePictures.h"
#include "platform/desktop/SdlLruCache.h"

namespace qv {
class PictureStore;
}

namespace qv::sdl {

struct Picture {
    const Image* image = nullptr;
    int width = 0;  // pixels
    int height = 0;
    // Drawn in the node's colour (icons, shapes, picture files); full-colour drawings (letter
    // tiles, topic cards) keep their own colours and take only the node's alpha.
    bool tinted = true;
};

class SdlSprites {
  public:
    SdlSprites(DrawTarget& target, const SdlFonts& fonts, std::filesystem::path picturesDir,
               size_t capacity = 320);
    ~SdlSprites();
    SdlSprites(const SdlSprites&) = delete;
    SdlSprites& operator=(const SdlSprites&) = delete;

    // The picture `name` for a box of `w` x `h` pixels. With `keepAspect` a built-in picture is
    // painted square (the box's shorter side); topic cards always fill the box. Null when the
    // name is unknown.
    const Picture* Get(std::string_view name, int w, int h, bool keepAspect);

    // A white disk (or, with `thickness`, a ring) `diameter` pixels across, for round corners.
    const Picture* Disk(int diameter, int thickness = 0);

    // Where "photo:" pictures come from; null (the default) draws none. It must outlive this.
    void SetPictureStore(const PictureStore* store) { pictureStore_ = store; }
    // Pictures looked up from now on stay until the next call (they are drawn after the lookup).
    void BeginFrame() {
        cache_.BeginFrame();
        disks_.BeginFrame();
    }

    // Pictures painted or loaded since the cache was made (a steady frame adds none).
    size_t loads() const { return loads_; }

  private:
    enum class Source { File, BuiltIn, Stored, Unknown };
    struct Entry {
        std::string name;
        int w = 0;
        int h = 0;
        std::uint64_t revision = 0;  // of a stored picture
        Picture picture;
        ImagePtr image;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Source Resolve(std::string_view name);
    std::filesystem::path FileFor(std::string_view name) const;
    Picture Upload(SDL_Surface* surface, ImagePtr& owner);

    DrawTarget& target_;
    const SdlFonts& fonts_;
    std::filesystem::path picturesDir_;
    const PictureStore* pictureStore_ = nullptr;
    bool imageStarted_ = false;
    std::unordered_map<std::string, Source, NameHash, std::equal_to<>> sources_;
    LruCache<Entry> cache_;
    LruCache<Entry> disks_{160};
    size_t loads_ = 0;
    SdlLivePictures live_{target_};  // "live:<n>" names: pictures made while the game runs
};

}  // namespace qv::sdl
