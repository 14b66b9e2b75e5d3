// SdlSpriteArt: the pictures the game ships as drawings rather than files. Icons are white shapes
// on a clear background (the renderer tints them with the node's colour); letter tiles are full
// colour, one look per theme (theme1: warm light tiles with dark letters; theme2: dark tiles with
// bright letters), their letter drawn from the game's bold font; topic cards are coloured cards
// with an emblem. Every picture is painted at the pixel size it will be shown at, with smooth
// edges, so it stays sharp at any window size.
//
// Names (see ui/Sprites.h): "icon:<name>", "shape:circle", "shape:glow",
// "letter:<theme1|theme2>:<A-Z>", "topic:<0-10>".
#pragma once

#include <string_view>

#include "platform/desktop/SdlFonts.h"
#include "platform/desktop/SdlHandles.h"

namespace qv::sdl {

// True when `name` is one of the pictures PaintPicture draws.
bool IsBuiltInPicture(std::string_view name);

// True for the built-in pictures drawn white to be shown in the node's colour (icons, shapes);
// false for full-colour ones (letter tiles, topic cards).
bool IsTintedPicture(std::string_view name);

// Paints the picture `name` at `width` x `height` pixels (straight-alpha ARGB). Null for a name
// it does not know or a size below one pixel.
SurfacePtr PaintPicture(std::string_view name, int width, int height, const SdlFonts& fonts);

// A white disk `diameter` pixels across with a smooth edge; with `thickness` > 0 only a ring of
// that many pixels at its edge. The renderer draws rounded corners and knobs with quarters and
// wholes of these.
SurfacePtr PaintDisk(int diameter, int thickness = 0);

}  // namespace qv::sdl
