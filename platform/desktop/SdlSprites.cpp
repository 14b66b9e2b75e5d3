// Picture names to images: files first, then the built-in drawings.
#include "platform/desktop/SdlSprites.h"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "platform/LivePicture.h"
#include "platform/Log.h"
#include "platform/PictureStore.h"
#include "platform/desktop/SdlSpriteArt.h"

namespace qv::sdl {

SdlSprites::SdlSprites(DrawTarget& target, const SdlFonts& fonts, std::filesystem::path picturesDir,
                       size_t capacity)
    : target_(target), fonts_(fonts), picturesDir_(std::move(picturesDir)), cache_(capacity) {
    // IMG_Init returns the set of formats that are ready, so the PNG bit is tested on its own. The
    // destructor calls IMG_Quit only if this succeeded.
    imageStarted_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
}

// The cached entries own their images, so both caches are emptied here, before SDL_image is shut
// down and while the other members still exist.
SdlSprites::~SdlSprites() {
    cache_.Clear();
    disks_.Clear();
    if (imageStarted_) IMG_Quit();
}

// Turns "icon:coin" into icon_coin.png inside the pictures folder. An empty path means the name
// was refused, and callers must check for it.
std::filesystem::path SdlSprites::FileFor(std::string_view name) const {
    // Names are ours ("icon:coin"), never a path: anything that could leave the folder is refused.
    if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string_view::npos)
        return {};
    std::string file(name);
    std::replace(file.begin(), file.end(), ':', '_');
    return picturesDir_ / (file + ".png");
}

// The answer is remembered per name, so the disk is checked and an unknown name logged just once.
// A file added after the first lookup is therefore not noticed.
SdlSprites::Source SdlSprites::Resolve(std::string_view name) {
    if (auto it = sources_.find(name); it != sources_.end()) return it->second;
    Source source = Source::Unknown;
    if (PictureStore::IsStoredName(name)) {
        source = Source::Stored;  // whether stored yet or not: it may arrive later
        sources_.emplace(std::string(name), source);
        return source;
    }
    std::error_code ec;
    const std::filesystem::path file = FileFor(name);
    // With an empty folder the path would be relative to the working directory, so that case skips
    // the file check. Passing ec keeps a disk error from throwing; it counts as no file.
    if (!picturesDir_.empty() && !file.empty() && std::filesystem::is_regular_file(file, ec))
        source = Source::File;
    else if (IsBuiltInPicture(name))
        source = Source::BuiltIn;
    else
        Log("no picture named \"" + std::string(name) + "\"; it is drawn as nothing");
    sources_.emplace(std::string(name), source);
    return source;
}

// The returned Picture only points at the image, while `owner` keeps it alive, so the two must
// stay together. On failure the picture has no image, which callers test for.
Picture SdlSprites::Upload(SDL_Surface* surface, ImagePtr& owner) {
    Picture picture;
    if (!surface) return picture;
    // Files may come in any layout; the targets take straight-alpha ARGB8888.
    SurfacePtr converted;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) return picture;
        surface = converted.get();
    }
    owner = target_.MakeImage(*surface);
    if (!owner) return picture;
    picture.image = owner.get();
    picture.width = surface->w;
    picture.height = surface->h;
    ++loads_;
    return picture;
}

const Picture* SdlSprites::Get(std::string_view name, int w, int h, bool keepAspect) {
    if (LivePicture::IsLiveName(name)) return live_.Get(name);
    const Source source = Resolve(name);
    if (source == Source::Unknown) return nullptr;
    const PictureStore::Entry* runtime = nullptr;
    if (source == Source::Stored) {
        runtime = pictureStore_ ? pictureStore_->Find(name) : nullptr;
        if (!runtime) return nullptr;
    }
    if (source == Source::File || source == Source::Stored) {
        // A zero size in the key lets requests at different sizes share one entry.
        w = 0;  // one image per file, whatever the size it is shown at
        h = 0;
    } else {
        w = std::max(w, 1);
        h = std::max(h, 1);
        const bool card = name.substr(0, 6) == "topic:";
        // Other drawings are made square to fit the box: 48 x 20 becomes 20 x 20. Topic cards keep
        // both sides.
        if (keepAspect && !card) w = h = std::min(w, h);
    }
    // The revision is part of the key, so a stored picture with a new revision misses the old
    // entry and is decoded again.
    const std::uint64_t revision = runtime ? runtime->revision : 0;
    std::uint64_t hash = HashBytes(name);
    hash = HashValue(static_cast<std::uint64_t>(w), hash);
    hash = HashValue(static_cast<std::uint64_t>(h), hash);
    hash = HashValue(revision, hash);
    auto same = [&](const Entry& e) {
        return e.w == w && e.h == h && e.revision == revision && e.name == name;
    };
    // Failures are cached too, as entries without an image, so a broken picture is not read and
    // logged on every call while its entry remains.
    if (Entry* hit = cache_.Find(hash, same)) return hit->picture.image ? &hit->picture : nullptr;

    Entry entry;
    entry.name.assign(name);
    entry.w = w;
    entry.h = h;
    entry.revision = revision;
    if (source == Source::Stored) {
        SDL_RWops* rw =
            SDL_RWFromConstMem(runtime->png.data(), static_cast<int>(runtime->png.size()));
        SurfacePtr loaded(rw ? IMG_LoadPNG_RW(rw) : nullptr);
        // IMG_LoadPNG_RW leaves the stream open, so it is closed here; the decoded surface no
        // longer needs it.
        if (rw) SDL_RWclose(rw);
        if (!loaded) Log("cannot read the picture \"" + entry.name + "\": " + IMG_GetError());
        entry.picture = Upload(loaded.get(), entry.image);
    } else if (source == Source::File) {
        SurfacePtr loaded(IMG_Load(FileFor(name).string().c_str()));
        if (!loaded) Log("cannot read the picture for \"" + entry.name + "\": " + IMG_GetError());
        entry.picture = Upload(loaded.get(), entry.image);
    } else {
        SurfacePtr painted = PaintPicture(name, w, h, fonts_);
        entry.picture = Upload(painted.get(), entry.image);
        // Set after Upload, which returns a fresh Picture and would overwrite it.
        entry.picture.tinted = IsTintedPicture(name);
    }
    Entry& stored = cache_.Insert(hash, std::move(entry));
    return stored.picture.image ? &stored.picture : nullptr;
}

// Reuses Entry with the diameter in `w` and the thickness in `h`.
const Picture* SdlSprites::Disk(int diameter, int thickness) {
    if (diameter < 1) return nullptr;
    // Diameter 10 with thickness 5 becomes 0 and shares the full disk's entry; thickness 4 stays a
    // ring.
    if (thickness * 2 >= diameter) thickness = 0;  // a ring that thick is a disk
    const std::uint64_t hash = HashValue(
        static_cast<std::uint64_t>(diameter) << 16 | static_cast<std::uint64_t>(thickness), 3);
    auto same = [&](const Entry& e) { return e.w == diameter && e.h == thickness; };
    if (Entry* hit = disks_.Find(hash, same)) return hit->picture.image ? &hit->picture : nullptr;
    Entry entry;
    entry.w = diameter;
    entry.h = thickness;
    SurfacePtr painted = PaintDisk(diameter, thickness);
    entry.picture = Upload(painted.get(), entry.image);
    Entry& stored = disks_.Insert(hash, std::move(entry));
    return stored.picture.image ? &stored.picture : nullptr;
}

}  // namespace qv::sdl
