// What every draw target can draw from its few operations.
#include "platform/desktop/SdlDrawTarget.h"

#include <algorithm>

namespace qv::sdl {

// Builds a rounded box from FillRect and Copy alone, so a target that implements those two can
// draw the shape without code of its own. Straight parts become solid bands, and one corner
// picture supplies the round parts, a quarter for each corner, tinted with the colour. Without a
// picture the radius drops to zero and the corners are square.
void DrawTarget::RoundedRect(const SDL_Rect& p, int r, int w, SDL_Color colour,
                             const Image* corner) {
    auto fill = [&](int x, int y, int fw, int fh) {
        if (fw > 0 && fh > 0) FillRect({x, y, fw, fh}, colour);
    };
    if (!corner) r = 0;
    if (w <= 0) {  // filled
        if (r == 0) {
            fill(p.x, p.y, p.w, p.h);
            return;
        }
        // A full-height middle column and two shorter sides do not overlap, so a translucent
        // colour is not blended twice. A 100x40 box with radius 8 gives 84x40 and two 8x24 bands.
        fill(p.x + r, p.y, p.w - 2 * r, p.h);
        fill(p.x, p.y + r, r, p.h - 2 * r);
        fill(p.x + p.w - r, p.y + r, r, p.h - 2 * r);
    } else {  // outlined: four bands between the corners
        // With square corners this is the stroke width, which leaves a w by w gap at each corner
        // for the fills below.
        const int c = std::max(r, w);
        fill(p.x + c, p.y, p.w - 2 * c, w);            // top
        fill(p.x + c, p.y + p.h - w, p.w - 2 * c, w);  // bottom
        fill(p.x, p.y + c, w, p.h - 2 * c);            // left
        fill(p.x + p.w - w, p.y + c, w, p.h - 2 * c);  // right
        if (r == 0) {                                  // square corners
            fill(p.x, p.y, w, w);
            fill(p.x + p.w - w, p.y, w, w);
            fill(p.x, p.y + p.h - w, w, w);
            fill(p.x + p.w - w, p.y + p.h - w, w, w);
            return;
        }
    }
    const SDL_Rect sources[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    const SDL_Rect targets[4] = {{p.x, p.y, r, r},
                                 {p.x + p.w - r, p.y, r, r},
                                 {p.x, p.y + p.h - r, r, r},
                                 {p.x + p.w - r, p.y + p.h - r, r, r}};
    for (int i = 0; i < 4; ++i) {
        const SDL_FRect dst{static_cast<float>(targets[i].x), static_cast<float>(targets[i].y),
                            static_cast<float>(r), static_cast<float>(r)};
        Copy(*corner, &sources[i], dst, 0, colour);
    }
}

}  // namespace qv::sdl
