// The node tree drawn on a draw target: one pre-order walk per frame, smooth shapes batched
// between rectangle fills and picture copies.
#include "platform/desktop/SdlRenderer.h"

#include <algorithm>
#include <cmath>

namespace qv::sdl {
namespace {

// Turns the node trees into a recorded list of drawing commands, then replays that list over the
// areas that differ from the previous frame. Render sets up the letterbox, the clip stack and the
// root frame; Walk carries position, scale, rotation and alpha down the tree and hands visible
// nodes to DrawSelf. Geometry is in canvas units until a frame's toPixels maps it, while picture
// and disk sizes are in output pixels. Rotated shapes and lines collect in batch_, so a primitive
// that records straight into list_ must call Flush first, or it would land below shapes drawn
// before it.
constexpr Color kToggleOff{188, 190, 200, 255};
// Stands in for a toggle or slider whose own colour has alpha 0. The off colour above is used
// whatever colour the node carries.
constexpr Color kToggleOnDefault{88, 190, 92, 255};
constexpr float kDisabledAlpha = 0.5f;  // a control that cannot be pressed is drawn faded

float Abs(float v) {
    return std::fabs(v);
}

// SDL_IntersectRect reports false when the two do not overlap, and the result is then set to zero
// size. Walk looks for that zero to skip the children of a list that is clipped away.
SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) r = SDL_Rect{a.x, a.y, 0, 0};
    return r;
}

}  // namespace

SdlRenderer::SdlRenderer(DrawTarget& output, const SdlFonts& fonts,
                         std::filesystem::path picturesDir)
    : output_(output),
      list_(output),
      text_(output, fonts),
      sprites_(output, fonts, std::move(picturesDir)) {}

// Records the whole frame even when little has changed, because the comparison needs the full
// command list; the saving comes from replaying it over the dirty areas alone.
bool SdlRenderer::Render(const Node& sceneRoot, const Node& persistentRoot) {
    stats_ = {};
    // The dirty region is emptied as well, so dirty() does not go on reporting the areas of an
    // earlier frame.
    if (hidden_) {
        dirty_.Reset({0, 0, 0, 0});
        return false;
    }
    const Vec2 size = output_.OutputSize();
    if (size.x != outputSize_.x || size.y != outputSize_.y) {
        outputSize_ = size;
        list_.Forget();  // a new size is drawn whole
    }
    box_ = Letterbox::For(size);
    text_.BeginFrame();
    sprites_.BeginFrame();

    // Record the frame...
    list_.Begin();
    SDL_Color bars = Rgba(barColor);
    bars.a = 255;  // the output has no transparency: every pixel is written
    list_.Clear(bars);
    clips_.clear();
    // This bottom entry stays for the whole walk: Visible and PushClip read clips_.back(), and
    // PopClip returns to the entry below, so the stack must not run empty.
    clips_.push_back(box_.Viewport());  // nothing draws into the bars
    list_.SetClip(&clips_.back());
    Frame root;
    root.toPixels = box_.CanvasToPixels();
    root.scale = {1, 1};
    // The persistent tree is walked second and so lies over the scene. The root frame needs no
    // position, since a node without a parent starts from its own localPosition.
    Walk(sceneRoot, root);
    Walk(persistentRoot, root);
    // Lines and rotated shapes still waiting in the batch would be missing from the list without
    // this.
    Flush();
    list_.SetClip(nullptr);

    // ... and draw what differs from the last one.
    const SDL_Rect all{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    dirty_.Reset(all);
    list_.Compare(dirty_);
    // An output that loses its pixels cannot be patched, so a single changed area makes all of it
    // dirty. With no change and no redraw asked for, the region stays empty and the frame draws
    // nothing.
    if (redrawAll_ || (!dirty_.empty() && !output_.KeepsPixels())) {
        dirty_.Reset(all);
        dirty_.AddAll();
        redrawAll_ = false;
    }
    for (const SDL_Rect& area : dirty_.rects())
        stats_.commandsReplayed += list_.Replay(area);
    stats_.commands = list_.commands().size();
    stats_.dirtyRects = dirty_.rects().size();
    stats_.dirtyPixels = static_cast<size_t>(dirty_.area());
    return !dirty_.empty();
}

// ------------------------------------------------------------------------------- tree walk

void SdlRenderer::Walk(const Node& node, const Frame& parent) {
    // The walk stops here before the children, so an inactive node hides its whole subtree.
    if (!node.activeSelf()) return;
    ++stats_.nodesVisited;
    Frame f;
    f.alpha = parent.alpha * node.alpha;
    if (f.alpha <= 0.001f) return;  // alpha multiplies down: nothing below can show
    // The same sums as Node::WorldPosition and WorldScale, carried down instead of recomputed.
    if (const Node* p = node.parent()) {
        Vec2 local = node.localPosition;
        // Only direct children are shifted; deeper nodes follow because their positions build on
        // these.
        if (p->kind() == NodeKind::ScrollList) local.y += p->scroll.offset;
        // The offset is in the parent's units, so the parent's scale applies to it: local x 10
        // under a parent at x 100 with scale 2 gives 120. The node's own scale changes its size
        // and its children, not its position.
        f.position = parent.position + Vec2{local.x * parent.scale.x, local.y * parent.scale.y};
        f.scale = {parent.scale.x * node.scale.x, parent.scale.y * node.scale.y};
    } else {
        f.position = node.localPosition;
        f.scale = node.scale;
    }
    f.rotation = parent.rotation;
    f.toPixels = parent.toPixels;
    if (node.rotation != 0) {
        // The position stays unrotated; the turn lives in toPixels and reaches the children with
        // the frame. The angle is also summed as a number, because pictures are turned by it and
        // the shape functions test it for zero.
        f.toPixels = parent.toPixels.Then(Affine::RotationAbout(f.position, node.rotation));
        f.rotation += node.rotation;
    }
    const Rect rect{f.position, {node.size.x * f.scale.x, node.size.y * f.scale.y}};
    // A line's points may lie outside its node's rectangle, so the rectangle cannot decide whether
    // it shows. Children are walked even when the node itself is out of view, since they may reach
    // further than it does.
    if (node.kind() == NodeKind::Line || Visible(f, rect)) DrawSelf(node, f, rect);

    // The list's own background was drawn just above under the outer clip; its children are held
    // to its rectangle.
    const bool clips = node.kind() == NodeKind::ScrollList;
    if (clips) {
        PushClip(f, rect);
        // An empty clip skips the subtree, but PopClip still has to run to match the push.
        if (clips_.back().w > 0 && clips_.back().h > 0)
            for (const auto& child : node.children())
                Walk(*child, f);
        PopClip();
        return;
    }
    for (const auto& child : node.children())
        Walk(*child, f);
}

SdlRenderer::PixelBounds SdlRenderer::BoundsInPixels(const Frame& f, Rect rect) {
    // The corners go through the frame's transform one by one: it may rotate.
    const Vec2 h = rect.size * 0.5f;
    // Started inside out, so the first corner sets all four limits.
    PixelBounds b{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}}) {
        const Vec2 p = f.toPixels.Apply(rect.center + corner);
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

// Tests against the innermost clip, which PushClip has already cut down to those around it. The
// box around a rotated rectangle is larger than the rectangle, so a hidden node may pass, but a
// rectangle that touches the clip is not dropped.
bool SdlRenderer::Visible(const Frame& f, Rect rect) const {
    const auto [minX, minY, maxX, maxY] = BoundsInPixels(f, rect);
    const SDL_Rect& clip = clips_.back();
    return maxX >= static_cast<float>(clip.x) && minX <= static_cast<float>(clip.x + clip.w) &&
           maxY >= static_cast<float>(clip.y) && minY <= static_cast<float>(clip.y + clip.h);
}

void SdlRenderer::PushClip(const Frame& f, Rect rect) {
    // Shapes waiting in the batch belong to the old clip and must be recorded before it changes.
    Flush();
    const auto [minX, minY, maxX, maxY] = BoundsInPixels(f, rect);
    // Rounded outwards to keep partly covered pixels: edges at 10.4 and 20.2 give x 10 and width
    // 21 - 10 = 11. A rotated list is clipped to the upright box around it.
    const SDL_Rect own{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                       static_cast<int>(std::ceil(maxX) - std::floor(minX)),
                       static_cast<int>(std::ceil(maxY) - std::floor(minY))};
    clips_.push_back(Intersect(own, clips_.back()));
    list_.SetClip(&clips_.back());
}

void SdlRenderer::PopClip() {
    // The children's shapes must be recorded while their clip still holds.
    Flush();
    clips_.pop_back();
    list_.SetClip(&clips_.back());
}

void SdlRenderer::Flush() {
    if (batch_.empty()) return;
    stats_.vertices += batch_.vertexCount();
    batch_.Flush(list_);
    ++stats_.geometryFlushes;
}

// Adds the vertices still in the batch to those already flushed, so a smooth shape counts at once.
// DrawSelf compares the total before and after a node.
size_t SdlRenderer::DrawnSoFar() const {
    return stats_.textureDraws + stats_.rectFills + stats_.vertices + batch_.vertexCount();
}

// ------------------------------------------------------------------------------ node kinds

void SdlRenderer::DrawSelf(const Node& node, const Frame& f, Rect rect) {
    float alpha = f.alpha;
    // f.alpha is left alone, so the children of a disabled control are not faded with it.
    if (node.IsControl() && !node.control.interactable) alpha *= kDisabledAlpha;
    const size_t before = DrawnSoFar();
    switch (node.kind()) {
        case NodeKind::Toggle:
            DrawToggle(node, f, rect, alpha);
            break;
        case NodeKind::Slider:
            DrawSlider(node, f, rect, alpha);
            break;
        case NodeKind::Line:
            DrawVisual(node.visual, f, rect, alpha);
            DrawLine(node, f, alpha);
            break;
        default:
            DrawVisual(node.visual, f, rect, alpha);
            break;
    }
    if (!node.text.value.empty()) DrawText(node, f, rect, alpha);
    if (DrawnSoFar() != before) ++stats_.nodesDrawn;
}

void SdlRenderer::DrawVisual(const Visual& v, const Frame& f, Rect rect, float alpha) {
    const float fill = std::clamp(v.fillAmount, 0.0f, 1.0f);
    const float s = box_.scale;
    Rect filled = rect;
    if (fill < 1) {
        filled.size.x = rect.size.x * fill;
        // Keeps the left edge and cuts from the right: width 200 centred at 100 with fill 0.25
        // becomes width 50 centred at 100 - 100 + 25 = 25, which spans 0 to 50.
        filled.center.x = rect.center.x - rect.size.x * 0.5f + filled.size.x * 0.5f;
    }
    // The smaller scale keeps corners circular in a node that is stretched one way.
    const float radius = v.cornerRadius * std::min(Abs(f.scale.x), Abs(f.scale.y));
    if (v.color.a > 0 && fill > 0) {
        if (v.sprite.empty()) {
            FillRoundedRect(f, filled, radius, Rgba(v.color, alpha));
        } else {
            const Vec2 boxPx{Abs(rect.size.x) * s, Abs(rect.size.y) * s};
            const Picture* pic =
                sprites_.Get(v.sprite, static_cast<int>(std::lround(boxPx.x)),
                             static_cast<int>(std::lround(boxPx.y)), v.preserveAspect);
            if (pic && pic->width > 0 && pic->height > 0) {
                Vec2 dst = boxPx;
                if (v.preserveAspect) {
                    // The largest scale at which the whole picture fits: 100 x 50 in a 200 x 200
                    // box gets min(2, 4) = 2 and is drawn 200 x 100.
                    const float k = std::min(boxPx.x / static_cast<float>(pic->width),
                                             boxPx.y / static_cast<float>(pic->height));
                    dst = {static_cast<float>(pic->width) * k, static_cast<float>(pic->height) * k};
                    // A picture painted for this box is copied pixel for pixel.
                    if (Abs(dst.x - static_cast<float>(pic->width)) < 1.0f &&
                        Abs(dst.y - static_cast<float>(pic->height)) < 1.0f)
                        dst = {static_cast<float>(pic->width), static_cast<float>(pic->height)};
                }
                SDL_Rect source{0, 0, pic->width, pic->height};
                // Taken from the full width before a partial fill shrinks dst.x, which keeps the
                // left edge in place. dst is in pixels and the position in canvas units, hence the
                // division by s.
                const float left = rect.center.x - dst.x / s * 0.5f;
                if (fill < 1) {
                    // Source and target are cut by the same share, so the picture is cropped, not
                    // squashed. A width of 64 at fill 0.25 shows 16 columns; at least one is kept
                    // so the source is not empty.
                    source.w = std::max(
                        1, static_cast<int>(std::lround(static_cast<float>(pic->width) * fill)));
                    dst.x *= fill;
                }
                const Vec2 centre{left + dst.x / s * 0.5f, rect.center.y};
                // A picture with colours of its own takes just the alpha of the node's colour.
                const Color tint = pic->tinted ? v.color : Color::White().WithAlpha(v.color.a);
                DrawImage(*pic->image, &source, centre, dst, f, tint, alpha);
            }
        }
    }
    // Goes around the full rectangle, so the frame stays whole while the fill shrinks.
    if (v.outlineWidth > 0 && v.outlineColor.a > 0) {
        const float w = v.outlineWidth * std::min(Abs(f.scale.x), Abs(f.scale.y));
        StrokeRoundedRect(f, rect, radius, w, Rgba(v.outlineColor, alpha));
    }
}

void SdlRenderer::DrawText(const Node& node, const Frame& f, Rect rect, float alpha) {
    const Text& t = node.text;
    if (t.color.a == 0) return;
    const float s = box_.scale;
    const float ys = Abs(f.scale.y);
    const float boxW = Abs(rect.size.x) * s;
    const float boxH = Abs(rect.size.y) * s;
    // Captions keep off the rounded ends of their button.
    const float pad = node.kind() == NodeKind::Button ? std::min(boxW * 0.06f, boxH * 0.3f) : 0.0f;
    // The colour is not part of the request; it is applied as a tint when the block is drawn.
    TextRequest request;
    request.text = t.value;
    // Text is sized for the output, by the vertical scale alone: font size 40 at scale 1 with a
    // box scale of 0.5 gives 20. The floor of 1 covers a window so small that this rounds to 0.
    request.pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * ys * s)));
    request.minPixelSize = std::max(1, static_cast<int>(std::lround(t.minFontSize * ys * s)));
    request.bold = t.bold;
    request.bestFit = t.bestFit;
    request.preferOneLine = node.IsControl();
    request.align = t.align;
    request.boxWidth = std::max(1, static_cast<int>(boxW - 2 * pad));
    request.boxHeight = std::max(1, static_cast<int>(boxH));
    const TextBlock& block = text_.Get(request);
    if (!block.image) return;
    const float bw = static_cast<float>(block.width) / s;  // canvas units
    float cx = rect.center.x;
    // The block may be narrower than its box, so left and right alignment place its centre half a
    // block in from the padded edge. Other alignments keep the rectangle's centre.
    if (t.align == TextAlign::Left)
        cx = rect.center.x - Abs(rect.size.x) * 0.5f + pad / s + bw * 0.5f;
    if (t.align == TextAlign::Right)
        cx = rect.center.x + Abs(rect.size.x) * 0.5f - pad / s - bw * 0.5f;
    DrawImage(*block.image, nullptr, {cx, rect.center.y},
              {static_cast<float>(block.width), static_cast<float>(block.height)}, f, t.color,
              alpha);
}

void SdlRenderer::DrawToggle(const Node& node, const Frame& f, Rect rect, float alpha) {
    const Visual& v = node.visual;
    const bool on = node.control.isOn;
    if (!v.sprite.empty()) {  // a picture toggle: faded while off
        DrawVisual(v, f, rect, on ? alpha : alpha * 0.45f);
        return;
    }
    const float s = box_.scale;
    const float h = std::min(Abs(rect.size.x), Abs(rect.size.y));
    const Color track = on ? (v.color.a > 0 ? v.color : kToggleOnDefault) : kToggleOff;
    const float radius =
        v.cornerRadius > 0 ? v.cornerRadius * std::min(Abs(f.scale.x), Abs(f.scale.y)) : h * 0.5f;
    FillRoundedRect(f, rect, radius, Rgba(track, alpha));
    // A toggle with a caption is a pill that lights up; one without is a switch with a knob.
    if (node.text.value.empty()) {
        // On a 120 x 60 switch, h is 60, the knob's radius 24 and its centre 30 from the middle,
        // which leaves a margin of 6 inside the track.
        const float r = h * 0.5f * 0.8f;
        const float x = on ? rect.center.x + Abs(rect.size.x) * 0.5f - h * 0.5f
                           : rect.center.x - Abs(rect.size.x) * 0.5f + h * 0.5f;
        DrawDisk(f.toPixels.Apply({x, rect.center.y - h * 0.04f}), r * s * 1.04f,
                 Rgba(Color{0, 0, 0, 50}, alpha));
        DrawDisk(f.toPixels.Apply({x, rect.center.y}), r * s, Rgba(Color::White(), alpha));
    }
    if (v.outlineWidth > 0 && v.outlineColor.a > 0) {
        const float w = v.outlineWidth * std::min(Abs(f.scale.x), Abs(f.scale.y));
        StrokeRoundedRect(f, rect, radius, w, Rgba(v.outlineColor, alpha));
    }
}

void SdlRenderer::DrawSlider(const Node& node, const Frame& f, Rect rect, float alpha) {
    const Visual& v = node.visual;
    const Control& c = node.control;
    const float s = box_.scale;
    const float span = c.maxValue - c.minValue;
    // A zero range would divide by zero and counts as empty. A range with maxValue below minValue
    // works too, because both differences change sign.
    const float t = span != 0 ? std::clamp((c.value - c.minValue) / span, 0.0f, 1.0f) : 0.0f;
    const Color colour = v.color.a > 0 ? v.color : kToggleOnDefault;
    const float w = Abs(rect.size.x);
    const float h = Abs(rect.size.y);
    const Rect track{rect.center, {w, h * 0.3f}};
    FillRoundedRect(f, track, h * 0.15f,
                    Rgba(colour.WithAlpha(static_cast<std::uint8_t>(colour.a * 0.35f)), alpha));
    if (t > 0) {
        // Starts at the left end: w 400 and t 0.25 give a bar of 100 centred 150 left of the
        // middle, with the knob 100 left of it.
        const Rect done{{rect.center.x - w * 0.5f + w * t * 0.5f, rect.center.y},
                        {w * t, h * 0.3f}};
        FillRoundedRect(f, done, h * 0.15f, Rgba(colour, alpha));
    }
    const Vec2 knob = f.toPixels.Apply({rect.center.x - w * 0.5f + w * t, rect.center.y});
    // The white disk must come second: it leaves a coloured rim h * 0.09 wide.
    DrawDisk(knob, h * 0.45f * s, Rgba(colour, alpha));
    DrawDisk(knob, h * 0.36f * s, Rgba(Color::White(), alpha));
}

void SdlRenderer::DrawLine(const Node& node, const Frame& f, float alpha) {
    const Line& line = node.line;
    if (line.points.empty() || line.color.a == 0) return;
    pixels_.clear();
    for (Vec2 p : line.points)
        pixels_.push_back(f.toPixels.Apply(f.position + Vec2{p.x * f.scale.x, p.y * f.scale.y}));
    // A line has one width, so uneven scales are averaged: 1 and 2 give 1.5.
    const float width = line.width * (Abs(f.scale.x) + Abs(f.scale.y)) * 0.5f * box_.scale;
    batch_.Polyline(pixels_.data(), pixels_.size(), width, Rgba(line.color, alpha), false);
}

// ------------------------------------------------------------------------------ primitives

SDL_Rect SdlRenderer::SnapToPixels(const Frame& f, Rect rect) const {
    // Rounds the edges, not the size, so rectangles that share an edge meet without gap or
    // overlap: edges at 10.4 and 20.6 become 10 and 21, width 11. Two opposite corners suffice
    // only because callers send unrotated frames here.
    const float hx = Abs(rect.size.x) * 0.5f;
    const float hy = Abs(rect.size.y) * 0.5f;
    const Vec2 a = f.toPixels.Apply({rect.center.x - hx, rect.center.y + hy});
    const Vec2 b = f.toPixels.Apply({rect.center.x + hx, rect.center.y - hy});
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void SdlRenderer::FillRect(const SDL_Rect& r, SDL_Color c) {
    if (r.w <= 0 || r.h <= 0) return;
    list_.FillRect(r, c);
    ++stats_.rectFills;
}

void SdlRenderer::FillRoundedRect(const Frame& f, Rect rect, float radius, SDL_Color colour) {
    if (colour.a == 0 || rect.size.x == 0 || rect.size.y == 0) return;
    if (f.rotation != 0) {
        FillRoundedGeometry(f, rect, radius, colour);
        return;
    }
    // Unrotated: whole-pixel bands and quarter disks, which every SDL renderer draws fast.
    Flush();
    const SDL_Rect p = SnapToPixels(f, rect);
    if (p.w <= 0 || p.h <= 0) return;
    // Corners stop at half the shorter side: a 100 x 40 pixel box with radius 30 gets 20.
    const int r =
        std::min(static_cast<int>(std::lround(radius * box_.scale)), std::min(p.w, p.h) / 2);
    const Picture* disk = r > 0 ? sprites_.Disk(2 * r) : nullptr;
    // One disk of diameter 2r serves all four corners. If there is none, the rectangle is drawn
    // with square corners.
    list_.RoundedRect(p, disk ? r : 0, 0, colour, disk ? disk->image : nullptr);
    ++stats_.rectFills;
}

void SdlRenderer::StrokeRoundedRect(const Frame& f, Rect rect, float radius, float width,
                                    SDL_Color colour) {
    if (colour.a == 0 || width <= 0) return;
    if (f.rotation != 0) {
        // The stroke lies inside the edge: its centre line is the rectangle inset by half of it.
        const Rect inset{rect.center, {Abs(rect.size.x) - width, Abs(rect.size.y) - width}};
        const float r = std::max(radius - width * 0.5f, 0.0f);
        const float rPx = r * box_.scale;
        path_.clear();
        RoundedRectPath(inset.center, inset.size, r,
                        rPx >= 0.5f ? (SegmentsForRadius(rPx) + 3) / 4 : 0, path_);
        for (Vec2& p : path_)
            p = f.toPixels.Apply(p);
        batch_.Polyline(path_.data(), path_.size(), width * box_.scale, colour, true);
        return;
    }
    Flush();
    const SDL_Rect p = SnapToPixels(f, rect);
    if (p.w <= 0 || p.h <= 0) return;
    // At least one pixel, so a thin outline survives a small window. The upper bound is never
    // below 1, which std::clamp needs: a one pixel side gives 0 + 1.
    const int w = std::clamp(static_cast<int>(std::lround(width * box_.scale)), 1,
                             std::min(p.w, p.h) / 2 + 1);
    int r = std::min(static_cast<int>(std::lround(radius * box_.scale)), std::min(p.w, p.h) / 2);
    if (r > 0) r = std::max(r, w);  // corners at least as big as the stroke, so bands never overlap
    const Picture* ring = r > 0 ? sprites_.Disk(2 * r, w) : nullptr;
    list_.RoundedRect(p, ring ? r : 0, w, colour, ring ? ring->image : nullptr);
    ++stats_.rectFills;
}

void SdlRenderer::FillRoundedGeometry(const Frame& f, Rect rect, float radius, SDL_Color colour) {
    // The path is built in canvas units and mapped point by point, so the rotation comes with
    // toPixels. Corner segments follow the radius in pixels: a quarter of the full circle's,
    // rounded up, so 10 gives 3, and none below half a pixel.
    const float rPx = radius * box_.scale;
    path_.clear();
    RoundedRectPath(rect.center, rect.size, radius,
                    rPx >= 0.5f ? (SegmentsForRadius(rPx) + 3) / 4 : 0, path_);
    for (Vec2& p : path_)
        p = f.toPixels.Apply(p);
    batch_.ConvexFill(path_.data(), path_.size(), colour);
}

void SdlRenderer::DrawDisk(Vec2 centre, float radius, SDL_Color colour) {
    // Centre and radius are in pixels here, unlike in the shape functions; callers map the centre
    // and multiply the radius by the box scale.
    if (colour.a == 0 || radius <= 0) return;
    const int d = std::max(1, static_cast<int>(std::lround(radius * 2)));
    const Picture* disk = sprites_.Disk(d);
    if (!disk) return;
    Flush();
    const SDL_FRect dst{std::round(centre.x - static_cast<float>(d) * 0.5f),
                        std::round(centre.y - static_cast<float>(d) * 0.5f), static_cast<float>(d),
                        static_cast<float>(d)};
    list_.Copy(*disk->image, nullptr, dst, 0, colour);
    ++stats_.textureDraws;
}

void SdlRenderer::DrawImage(const Image& image, const SDL_Rect* source, Vec2 canvasCentre,
                            Vec2 pixelSize, const Frame& f, Color tint, float alpha) {
    const SDL_Color c = Rgba(tint, alpha);
    if (c.a == 0) return;
    Flush();  // shapes drawn before this picture stay below it
    // The centre arrives in canvas units but the size in pixels, because pictures and text are
    // made for a pixel size.
    const Vec2 centre = f.toPixels.Apply(canvasCentre);
    SDL_FRect dst{centre.x - pixelSize.x * 0.5f, centre.y - pixelSize.y * 0.5f, pixelSize.x,
                  pixelSize.y};
    if (f.rotation == 0) {
        dst.x = std::round(dst.x);  // whole pixels keep text and pictures sharp
        dst.y = std::round(dst.y);
    }
    // SDL turns a copy clockwise for a positive angle; the minus makes pictures turn the same way
    // as the shapes.
    list_.Copy(image, source, dst, -f.rotation, c);
    ++stats_.textureDraws;
}

}  // namespace qv::sdl
