// Recording, comparing and replaying a frame's drawing.
#include "platform/desktop/SdlDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv::sdl {
namespace {

// A quick hash of a command's bytes, eight at a time. Equal hashes are still compared in full, so
// it only has to tell most different commands apart cheaply.
class WordHash {
  public:
    void Add(std::uint64_t word) {
        h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ull;
        // Multiplying carries differences only towards the high bits; the shift folds them back
        // into the low ones, so the next word mixes with both.
        h_ ^= h_ >> 29;
    }
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, bytes += 8) {
            std::uint64_t word;
            // Copying through memcpy avoids unaligned reads and aliasing trouble, since `bytes`
            // may point into any kind of object.
            std::memcpy(&word, bytes, 8);
            Add(word);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, bytes, size);
        // At most 7 bytes are left here, so the top byte is free on a little-endian machine and
        // takes their count: a tail of 3 zero bytes then differs from one of 4. A 16-byte
        // rectangle has no tail and ends with a zero word.
        Add(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0x243F6A8885A308D3ull;
};

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool SameFRect(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           SameColour(a.color, b.color) && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y;
}

}  // namespace

void DrawList::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

// Starts a frame by making the last recording the one to compare with. The recording calls then
// append to frame_, Compare sets it against previous_ and collects the dirty areas, and Replay
// draws frame_ through output_ within one area. Swapping instead of copying lets the vectors keep
// their capacity, and resetting clipped_ keeps a clip set in the last frame out of this one.
void DrawList::Begin() {
    std::swap(frame_, previous_);
    frame_.Clear();
    clipped_ = false;
}

// ------------------------------------------------------------------------------ recording

void DrawList::Push(const DrawCommand& c) {
    frame_.commands.push_back(c);
}

// `c` must belong to `frame`, because its vertex offset is looked up there. The clip, angle, image
// revision and triangle indices are left out; commands that differ only in those share a hash, and
// Same tells them apart. The offset itself is left out as well, since equal triangles may lie at
// different places in the two frames.
std::uint64_t DrawList::Hash(const Frame& frame, const DrawCommand& c) {
    WordHash h;
    h.Add(static_cast<std::uint64_t>(c.op));
    h.AddValue(c.bounds);
    h.AddValue(c.colour);
    h.AddValue(c.rect);
    // The stroke goes through an unsigned 32-bit type so that a negative value cannot spread its
    // sign over the radius. Radius 8 with stroke 2 gives 0x0000000800000002.
    h.Add(static_cast<std::uint64_t>(c.radius) << 32 | static_cast<std::uint32_t>(c.stroke));
    h.AddValue(c.dst);
    h.Add(c.imageId);
    if (c.op == DrawCommand::Op::Triangles)
        h.Add(&frame.vertices[c.firstVertex], c.vertexCount * sizeof(SDL_Vertex));
    return h.value();
}

// Covers the full output whatever clip is set, unlike the other recording calls.
void DrawList::Clear(SDL_Color colour) {
    const Vec2 size = OutputSize();
    DrawCommand c;
    c.op = DrawCommand::Op::Clear;
    c.clip = {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    c.bounds = c.clip;
    c.rect = c.clip;
    c.colour = colour;
    Push(c);
}

void DrawList::SetClip(const SDL_Rect* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void DrawList::FillRect(const SDL_Rect& rect, SDL_Color colour) {
    if (rect.w <= 0 || rect.h <= 0 || colour.a == 0) return;
    DrawCommand c;
    c.op = DrawCommand::Op::Fill;
    const Vec2 size = OutputSize();
    c.clip = clipped_ ? clip_ : SDL_Rect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    c.rect = rect;
    // `bounds` is the part that can change pixels and drives both the dirty areas and the culling
    // in Replay; `rect` stays whole, and the clip is applied again at replay. A fill entirely
    // outside its clip is not recorded.
    c.bounds = Intersection(rect, c.clip);
    c.colour = colour;
    if (Area(c.bounds) > 0) Push(c);
}

void DrawList::Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst, float degrees,
                    SDL_Color tint) {
    if (tint.a == 0) return;
    const SDL_Rect whole{0, 0, image.width, image.height};
    const SDL_Rect src = source ? Intersection(*source, whole) : whole;
    if (Area(src) == 0) return;
    DrawCommand c;
    c.op = DrawCommand::Op::Copy;
    const Vec2 size = OutputSize();
    c.clip = clipped_ ? clip_ : SDL_Rect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    c.bounds = Intersection(CopyBounds(src, dst, degrees), c.clip);
    c.colour = tint;
    c.rect = src;
    c.dst = dst;
    c.degrees = degrees;
    // Only the pointer is kept, so the image must stay alive until this frame has been replayed.
    // Same compares the id and revision recorded below and never follows the pointer, so the
    // previous frame's images need not exist any more.
    c.image = &image;
    c.imageId = image.id;
    c.imageRevision = image.revision;
    if (Area(c.bounds) > 0) Push(c);
}

void DrawList::Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                         int indexCount) {
    if (vertexCount <= 0 || indexCount < 3) return;
    float minX = vertices[0].position.x, maxX = minX;
    float minY = vertices[0].position.y, maxY = minY;
    for (int i = 1; i < vertexCount; ++i) {
        minX = std::min(minX, vertices[i].position.x);
        maxX = std::max(maxX, vertices[i].position.x);
        minY = std::min(minY, vertices[i].position.y);
        maxY = std::max(maxY, vertices[i].position.y);
    }
    DrawCommand c;
    c.op = DrawCommand::Op::Triangles;
    const Vec2 size = OutputSize();
    c.clip = clipped_ ? clip_ : SDL_Rect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    // The box is widened by a pixel on each side, so that edge pixels touched by rounding still
    // count as dirty. For x from 10.3 to 20.5, x0 is 10 - 1 = 9 and the width is 21 + 2 - 9 = 14,
    // which covers pixels 9 to 22.
    const int x0 = static_cast<int>(std::floor(minX)) - 1;
    const int y0 = static_cast<int>(std::floor(minY)) - 1;
    const SDL_Rect box{x0, y0, static_cast<int>(std::ceil(maxX)) + 2 - x0,
                       static_cast<int>(std::ceil(maxY)) + 2 - y0};
    c.bounds = Intersection(box, c.clip);
    if (Area(c.bounds) == 0) return;
    // The offsets are taken before the arrays are appended to, so they point at this command's
    // first vertex and index. The early return above must stay ahead of the appending, or culled
    // triangles would leave unused data in the frame.
    c.firstVertex = static_cast<std::uint32_t>(frame_.vertices.size());
    c.vertexCount = static_cast<std::uint32_t>(vertexCount);
    c.firstIndex = static_cast<std::uint32_t>(frame_.indices.size());
    c.indexCount = static_cast<std::uint32_t>(indexCount);
    frame_.vertices.insert(frame_.vertices.end(), vertices, vertices + vertexCount);
    frame_.indices.insert(frame_.indices.end(), indices, indices + indexCount);
    Push(c);
}

void DrawList::RoundedRect(const SDL_Rect& box, int radius, int stroke, SDL_Color colour,
                           const Image* corner) {
    if (box.w <= 0 || box.h <= 0 || colour.a == 0) return;
    if (stroke <= 0 && (radius <= 0 || !corner)) {  // a plain rectangle
        FillRect(box, colour);
        return;
    }
    DrawCommand c;
    c.op = DrawCommand::Op::RoundedRect;
    const Vec2 size = OutputSize();
    c.clip = clipped_ ? clip_ : SDL_Rect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    c.bounds = Intersection(box, c.clip);
    c.rect = box;
    c.radius = radius;
    c.stroke = stroke;
    c.colour = colour;
    c.image = corner;
    c.imageId = corner ? corner->id : 0;
    c.imageRevision = corner ? corner->revision : 0;
    if (Area(c.bounds) > 0) Push(c);
}

// ------------------------------------------------------------------------------ comparing

bool DrawList::Same(const DrawCommand& a, const DrawCommand& b) const {
    // `a` must come from previous_ and `b` from frame_, as their offsets are resolved in those
    // frames. The offsets are not compared, only the vertices and indices they lead to. Image
    // content counts through its revision, so an image redrawn under the same id makes the
    // commands differ.
    if (a.op != b.op || !SameRect(a.clip, b.clip) || !SameRect(a.bounds, b.bounds) ||
        !SameColour(a.colour, b.colour) || !SameRect(a.rect, b.rect) || a.radius != b.radius ||
        a.stroke != b.stroke || !SameFRect(a.dst, b.dst) || a.degrees != b.degrees ||
        a.imageId != b.imageId || a.imageRevision != b.imageRevision)
        return false;
    if (a.op != DrawCommand::Op::Triangles) return true;
    if (a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) return false;
    for (std::uint32_t i = 0; i < a.vertexCount; ++i)
        if (!SameVertex(previous_.vertices[a.firstVertex + i], frame_.vertices[b.firstVertex + i]))
            return false;
    return std::equal(&previous_.indices[a.firstIndex],
                      &previous_.indices[a.firstIndex] + a.indexCount,
                      &frame_.indices[b.firstIndex]);
}

std::uint32_t DrawList::NextOccurrence(const std::vector<Occurrence>& in, std::uint64_t hash,
                                       std::uint32_t from) {
    // Needs `in` sorted by hash and then by index: the first entry not below {hash, from} is then
    // the nearest occurrence at or after `from`, if its hash matches. UINT32_MAX means there is
    // none.
    const auto it = std::lower_bound(in.begin(), in.end(), Occurrence{hash, from});
    return it != in.end() && it->hash == hash ? it->index : UINT32_MAX;
}

// Adds to `dirty` the bounds of the commands that differ between the two frames. `dirty` must
// already have its output bounds, because AddAll uses them. A removed command adds its old bounds
// and an added one its new bounds, so a moved item is dirty both where it was and where it is now.
void DrawList::Compare(DirtyRegion& dirty) {
    const std::vector<DrawCommand>& was = previous_.commands;
    const std::vector<DrawCommand>& now = frame_.commands;
    if (!havePrevious_) {
        havePrevious_ = true;
        dirty.AddAll();
        return;
    }
    // The common prefix and suffix are most of a frame; only what lies between is matched up.
    std::size_t begin = 0;
    while (begin < was.size() && begin < now.size() && Same(was[begin], now[begin]))
        ++begin;
    std::size_t endWas = was.size();
    std::size_t endNow = now.size();
    // Stopping at `begin` keeps a command from being counted in both the prefix and the suffix.
    // With old A B and new A X B, begin is 1, endWas 1 and endNow 2, so only X is left.
    while (endWas > begin && endNow > begin && Same(was[endWas - 1], now[endNow - 1])) {
        --endWas;
        --endNow;
    }
    if (begin == endWas && begin == endNow) return;

    // Greedy matching in order: at a mismatch, skip whichever side reaches the other's command
    // again sooner; skipped commands are dirty. Any order-keeping matching is correct; this one
    // keeps a popup's insertion or one changed label to its own area.
    oldOccurrences_.clear();
    newOccurrences_.clear();
    // Sized for the whole lists so that a command's index is also its hash's index; only the
    // entries of the middle part are filled in and read.
    oldHashes_.resize(was.size());
    newHashes_.resize(now.size());
    for (std::size_t i = begin; i < endWas; ++i) {
        oldHashes_[i] = Hash(previous_, was[i]);
        oldOccurrences_.push_back({oldHashes_[i], static_cast<std::uint32_t>(i)});
    }
    for (std::size_t j = begin; j < endNow; ++j) {
        newHashes_[j] = Hash(frame_, now[j]);
        newOccurrences_.push_back({newHashes_[j], static_cast<std::uint32_t>(j)});
    }
    std::sort(oldOccurrences_.begin(), oldOccurrences_.end());
    std::sort(newOccurrences_.begin(), newOccurrences_.end());

    std::size_t i = begin;
    std::size_t j = begin;
    while (i < endWas && j < endNow) {
        if (Same(was[i], now[j])) {
            ++i;
            ++j;
            continue;
        }
        // Where each side's command occurs again on the other side, past this mismatch (a hash
        // seen again may still differ; the next step compares it in full).
        const std::uint32_t oldAgain =
            NextOccurrence(oldOccurrences_, newHashes_[j], static_cast<std::uint32_t>(i + 1));
        const std::uint32_t newAgain =
            NextOccurrence(newOccurrences_, oldHashes_[i], static_cast<std::uint32_t>(j + 1));
        const bool oldFound = oldAgain != UINT32_MAX;
        const bool newFound = newAgain != UINT32_MAX;
        if (oldFound && (!newFound || oldAgain - i <= newAgain - j)) {
            for (; i < oldAgain; ++i)  // removed from the old frame
                dirty.Add(was[i].bounds);
        } else if (newFound) {
            for (; j < newAgain; ++j)  // added in the new frame
                dirty.Add(now[j].bounds);
        } else {  // changed in place
            dirty.Add(was[i++].bounds);
            dirty.Add(now[j++].bounds);
        }
    }
    for (; i < endWas; ++i)
        dirty.Add(was[i].bounds);
    for (; j < endNow; ++j)
        dirty.Add(now[j].bounds);
}

// ------------------------------------------------------------------------------ replaying

std::size_t DrawList::Replay(const SDL_Rect& area) {
    const std::vector<DrawCommand>& list = frame_.commands;
    // Nothing under an opaque fill that covers the whole area can show: start there.
    std::size_t first = 0;
    // Searches from the end, so the topmost covering command is found and as much as possible is
    // skipped.
    for (std::size_t k = list.size(); k-- > 0;) {
        if (Covers(list[k], area)) {
            first = k;
            break;
        }
    }
    std::size_t ran = 0;
    // Intersection never returns a negative size, so this value matches no real clip and the first
    // command drawn sets its own.
    SDL_Rect clip{0, 0, -1, -1};
    for (std::size_t k = first; k < list.size(); ++k) {
        const DrawCommand& c = list[k];
        if (Area(Intersection(c.bounds, area)) == 0) continue;
        // The command's own clip within the area; set only when it changes (a GPU renderer
        // batches drawing between clip changes).
        if (const SDL_Rect wanted = Intersection(c.clip, area); !SameRect(wanted, clip)) {
            clip = wanted;
            output_.SetClip(&clip);
        }
        Run(c);
        ++ran;
    }
    // The clip is lifted before flushing, so the output does not keep the last command's clip
    // after the replay.
    output_.SetClip(nullptr);
    output_.Flush();
    return ran;
}

// Errs towards false: a wrong true would make Replay drop drawing that still shows, whereas a
// wrong false only costs time. Copies and triangles therefore never count as covering.
bool DrawList::Covers(const DrawCommand& c, const SDL_Rect& area) {
    if (c.colour.a != 255) return false;
    switch (c.op) {
        case DrawCommand::Op::Clear:
        case DrawCommand::Op::Fill:
            return Contains(c.bounds, area);
        case DrawCommand::Op::RoundedRect: {
            if (c.stroke > 0) return false;
            // The filled bands between the corners: across the middle, and down the middle.
            const SDL_Rect& b = c.rect;
            // For a 100 by 40 box at 0,0 with radius 8, `wide` is {0, 8, 100, 24} and `tall` is
            // {8, 0, 84, 40}. An area {10, 2, 20, 30} reaches above `wide` but lies within `tall`,
            // so it is covered.
            const SDL_Rect wide{b.x, b.y + c.radius, b.w, b.h - 2 * c.radius};
            const SDL_Rect tall{b.x + c.radius, b.y, b.w - 2 * c.radius, b.h};
            return Contains(Intersection(wide, c.clip), area) ||
                   Contains(Intersection(tall, c.clip), area);
        }
        default:
            return false;
    }
}

void DrawList::Run(const DrawCommand& c) {
    switch (c.op) {
        case DrawCommand::Op::Clear:
        case DrawCommand::Op::Fill:
            // Draws the unclipped rectangle and relies on the clip Replay has just set to keep it
            // inside the area.
            output_.FillRect(c.rect, c.colour);
            break;
        case DrawCommand::Op::Copy:
            output_.Copy(*c.image, &c.rect, c.dst, c.degrees, c.colour);
            break;
        case DrawCommand::Op::Triangles:
            // The indices were stored as given, counting from the command's own first vertex, so
            // the vertex pointer must start there and not at the frame's first vertex.
            output_.Triangles(&frame_.vertices[c.firstVertex], static_cast<int>(c.vertexCount),
                              &frame_.indices[c.firstIndex], static_cast<int>(c.indexCount));
            break;
        case DrawCommand::Op::RoundedRect:
            output_.RoundedRect(c.rect, c.radius, c.stroke, c.colour, c.image);
            break;
    }
}

}  // namespace qv::sdl
