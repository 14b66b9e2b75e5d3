// SdlRenderer: draws the node tree on a draw target (a window's SDL renderer, or a memory surface
// drawn by our own rasteriser). The 1080 x 1920 canvas is letterboxed into the output at its
// full pixel size; every node kind is drawn: panels (colour, rounded corners, outline, picture,
// horizontal fill), labels (wrapped, best-fit text in the game's font), buttons, toggles,
// sliders, scroll lists (clipped) and lines (smooth thick polylines). Group alpha multiplies down
// the tree; a node's rotation turns it and its subtree about its centre.
//
// Each frame is first recorded as a draw list and compared with the last one (SdlDrawList): only
// the areas where something changed are drawn again, on an output that keeps its pixels, and a
// frame in which nothing changed draws nothing. An output that does not keep them (a window's
// back buffer) is drawn whole whenever anything changed.
//
// Runs once per frame from Engine::RunFrame, on the main thread. Owns its text and picture caches;
// the draw target and fonts must outlive it.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <vector>

#include "platform/Engine.h"
#include "platform/desktop/SdlDirtyRegion.h"
#include "platform/desktop/SdlDrawList.h"
#include "platform/desktop/SdlDrawTarget.h"
#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlGeometry.h"
#include "platform/desktop/SdlSprites.h"
#include "platform/desktop/SdlTextCache.h"

namespace qv::sdl {

class SdlRenderer final : public Renderer {
  public:
    SdlRenderer(DrawTarget& output, const SdlFonts& fonts, std::filesystem::path picturesDir);

    // Draws what changed since the last frame; false when nothing did.
    bool Render(const Node& sceneRoot, const Node& persistentRoot) override;
    // The output lost what was drawn on it (a window uncovered): the next frame is drawn whole.
    void RedrawAll() { redrawAll_ = true; }
    // While the output cannot be seen (a minimised window) frames draw nothing, so an animation
    // behind it does not keep the frames coming; the first frame after is drawn whole.
    void SetHidden(bool hidden) {
        if (hidden_ && !hidden) redrawAll_ = true;
        hidden_ = hidden;
    }

    // What the last frame did (tests and the frame benchmark look at these).
    struct Stats {
        size_t nodesVisited = 0;
        size_t nodesDrawn = 0;
        size_t textureDraws = 0;  // recorded drawing operations of the whole frame ...
        size_t geometryFlushes = 0;
        size_t rectFills = 0;
        size_t vertices = 0;  // of smooth shapes and lines
        size_t commands = 0;
        size_t commandsReplayed = 0;  // ... and those drawn, over the dirty areas
        size_t dirtyRects = 0;
        size_t dirtyPixels = 0;
    };
    const Stats& lastFrame() const { return stats_; }
    // Where the last frame drew (empty when it drew nothing).
    const DirtyRegion& dirty() const { return dirty_; }
    const Letterbox& letterbox() const { return box_; }
    SdlTextCache& textCache() { return text_; }
    SdlSprites& sprites() { return sprites_; }

    Color barColor{10, 12, 20, 255};  // the letterbox bars around the canvas

  private:
    struct Frame {
        Vec2 position;  // world centre, canvas units
        Vec2 scale;     // world scale
        Affine toPixels;
        float rotation = 0;  // degrees, summed down the tree
        float alpha = 1;
    };

    void Walk(const Node& node, const Frame& parent);
    void DrawSelf(const Node& node, const Frame& f, Rect rect);
    void DrawVisual(const Visual& v, const Frame& f, Rect rect, float alpha);
    void DrawText(const Node& node, const Frame& f, Rect rect, float alpha);
    void DrawToggle(const Node& node, const Frame& f, Rect rect, float alpha);
    void DrawSlider(const Node& node, const Frame& f, Rect rect, float alpha);
    void DrawLine(const Node& node, const Frame& f, float alpha);
    // Shapes: unrotated ones as whole-pixel rectangles and quarters of cached disks, rotated ones
    // as anti-aliased triangles. A stroke lies inside the rectangle's edge.
    void FillRoundedRect(const Frame& f, Rect rect, float radius, SDL_Color colour);
    void StrokeRoundedRect(const Frame& f, Rect rect, float radius, float width, SDL_Color colour);
    void FillRoundedGeometry(const Frame& f, Rect rect, float radius, SDL_Color colour);
    void DrawDisk(Vec2 pixelCentre, float pixelRadius, SDL_Color colour);
    SDL_Rect SnapToPixels(const Frame& f, Rect rect) const;
    void FillRect(const SDL_Rect& r, SDL_Color c);
    void DrawImage(const Image& image, const SDL_Rect* source, Vec2 canvasCentre, Vec2 pixelSize,
                   const Frame& f, Color tint, float alpha);
    struct PixelBounds {
        float minX, minY, maxX, maxY;
    };
    // The pixel box around a canvas rectangle drawn through the frame's transform.
    static PixelBounds BoundsInPixels(const Frame& f, Rect rect);
    bool Visible(const Frame& f, Rect rect) const;
    void PushClip(const Frame& f, Rect rect);
    void PopClip();
    void Flush();
    size_t DrawnSoFar() const;  // drawing operations of this frame so far

    DrawTarget& output_;
    DrawList list_;  // the drawing goes here first
    DirtyRegion dirty_;
    Vec2 outputSize_;
    bool redrawAll_ = false;
    bool hidden_ = false;
    SdlTextCache text_;
    SdlSprites sprites_;
    GeometryBatch batch_;
    Letterbox box_;
    std::vector<SDL_Rect> clips_;
    std::vector<Vec2> path_;
    std::vector<Vec2> pixels_;
    Stats stats_;
};

}  // namespace qv::sdl
