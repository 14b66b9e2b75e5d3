// Live pictures uploaded to the draw target.
#include "platform/desktop/SdlLivePictures.h"

#include "platform/LivePicture.h"
#include "platform/desktop/SdlHandles.h"
#include "platform/desktop/SdlSprites.h"

namespace qv::sdl {

// Keeps one heap-allocated Entry per live picture name, holding the uploaded image, the Picture
// that points at it and the version it was made from. Get finds or creates the entry and uploads
// again when the version differs; DropGone and the destructor delete entries, which ends the
// Picture pointers handed out for them.
struct SdlLivePictures::Entry {
    ImagePtr image;
    Picture picture;
    std::uint64_t version = 0;
};

SdlLivePictures::~SdlLivePictures() {
    for (auto& [name, entry] : entries_)
        delete entry;
}

void SdlLivePictures::DropGone() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (LivePicture::Find(it->first)) {
            ++it;
            continue;
        }
        delete it->second;
        it = entries_.erase(it);
    }
}

const Picture* SdlLivePictures::Get(std::string_view name) {
    // The sweep runs before the lookup, so it cannot delete the entry about to be returned.
    if (++calls_ % 256 == 0) DropGone();
    const LivePicture* live = LivePicture::Find(name);
    if (!live || live->empty()) return nullptr;
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) it = entries_.emplace(std::string(name), new Entry).first;
    Entry& e = *it->second;
    // A new entry has no image, so it uploads whatever its version.
    if (!e.image || e.version != live->version()) {
        // The surface borrows the live pixels without copying them; a row is width times 4 bytes.
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(live->pixels().data()), live->width(), live->height(), 32,
            live->width() * 4, SDL_PIXELFORMAT_ARGB8888));
        if (!surface) return nullptr;
        e.image = target_.MakeImage(*surface);
        e.version = live->version();
        e.picture = {};
        if (!e.image) return nullptr;
        e.picture.image = e.image.get();
        e.picture.width = live->width();
        e.picture.height = live->height();
        e.picture.tinted = false;  // a photograph keeps its colours and takes only the alpha
        ++uploads_;
    }
    return e.picture.image ? &e.picture : nullptr;
}

}  // namespace qv::sdl
