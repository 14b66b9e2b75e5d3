// SdlDrawList: one frame's drawing kept as a list of commands instead of pixels. The tree renderer
// records into it (it is a DrawTarget whose drawing operations are stored, while pictures are made
// by the real output); comparing the list with the previous frame's tells which pixels can differ,
// and only the commands that touch those are replayed on the output, clipped to them. A frame that
// records what the last one did draws nothing at all.
//
// Two lists compare by a common subsequence: a pixel that no added, removed or changed command
// touches is drawn by the same commands in the same order in both frames, so it is unchanged.
// Commands compare field by field; only those between the common prefix and suffix are hashed,
// to find where the two lists meet again.
// Pictures are told apart by their id and revision, never by address. The buffers are kept from
// frame to frame, so a steady frame allocates nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/SdlDirtyRegion.h"
#include "platform/desktop/SdlDrawTarget.h"

namespace qv::sdl {

struct DrawCommand {
    enum class Op : std::uint8_t { Clear, Fill, Copy, Triangles, RoundedRect };
    Op op = Op::Fill;
    SDL_Rect clip{0, 0, 0, 0};     // the clip in force when it was recorded
    SDL_Rect bounds{0, 0, 0, 0};   // every pixel it may change, inside the clip
    SDL_Color colour{0, 0, 0, 0};  // Clear, Fill, RoundedRect: the colour; Copy: the tint
    SDL_Rect rect{0, 0, 0, 0};     // Fill, RoundedRect: the rectangle; Copy: the source one
    int radius = 0;                // RoundedRect
    int stroke = 0;                // RoundedRect: 0 fills it
    SDL_FRect dst{0, 0, 0, 0};     // Copy
    float degrees = 0;             // Copy
    const Image* image = nullptr;  // Copy, RoundedRect (alive while this frame's list is)
    std::uint64_t imageId = 0;
    std::uint64_t imageRevision = 0;
    std::uint32_t firstVertex = 0;  // Triangles: ranges of the list's vertex and index buffers
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList final : public DrawTarget {
  public:
    explicit DrawList(DrawTarget& output) : output_(output) {}

    // --- DrawTarget: drawing is recorded, pictures are made by the output
    Vec2 OutputSize() const override { return output_.OutputSize(); }
    void Clear(SDL_Color colour) override;
    void SetClip(const SDL_Rect* clip) override;
    void FillRect(const SDL_Rect& rect, SDL_Color colour) override;
    ImagePtr MakeImage(SDL_Surface& surface) override { return output_.MakeImage(surface); }
    void Copy(const Image& image, const SDL_Rect* source, const SDL_FRect& dst, float degrees,
              SDL_Color tint) override;
    void Triangles(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount) override;
    void RoundedRect(const SDL_Rect& box, int radius, int stroke, SDL_Color colour,
                     const Image* corner) override;

    // Starts a frame: this list becomes the previous one and recording starts afresh.
    void Begin();
    // Adds to `dirty` the bounds of every command that differs between the previous frame and
    // this one. Without a previous frame (or after Forget) everything is dirty.
    void Compare(DirtyRegion& dirty);
    // Draws, clipped to `area`, the commands that touch it (from the last one that covers all
    // of it with an opaque fill); returns how many ran.
    std::size_t Replay(const SDL_Rect& area);
    // The previous frame's pixels are not on the output any more (a new output, a resize).
    void Forget() { havePrevious_ = false; }

    const std::vector<DrawCommand>& commands() const { return frame_.commands; }

  private:
    struct Frame {
        std::vector<DrawCommand> commands;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        void Clear();
    };
    // (hash, position) of the commands between the common prefix and suffix, sorted, to find
    // the next position at which a command occurs again in the other frame.
    struct Occurrence {
        std::uint64_t hash;
        std::uint32_t index;
        bool operator<(const Occurrence& o) const {
            return hash != o.hash ? hash < o.hash : index < o.index;
        }
    };
    void Push(const DrawCommand& command);
    // Equal commands hash alike; only commands that differ between frames are ever hashed.
    static std::uint64_t Hash(const Frame& frame, const DrawCommand& command);
    bool Same(const DrawCommand& old, const DrawCommand& now) const;
    static std::uint32_t NextOccurrence(const std::vector<Occurrence>& in, std::uint64_t hash,
                                        std::uint32_t from);
    // Whether the command paints every pixel of `area` opaquely.
    static bool Covers(const DrawCommand& command, const SDL_Rect& area);
    void Run(const DrawCommand& command);

    DrawTarget& output_;
    Frame frame_;
    Frame previous_;
    bool havePrevious_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    bool clipped_ = false;
    std::vector<Occurrence> oldOccurrences_;
    std::vector<Occurrence> newOccurrences_;
    std::vector<std::uint64_t> oldHashes_;  // by position, between the common prefix and suffix
    std::vector<std::uint64_t> newHashes_;
};

}  // namespace qv::sdl
