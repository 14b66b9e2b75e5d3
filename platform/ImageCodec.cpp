// Picture scaling shared by every codec.
#include "platform/ImageCodec.h"

#include <algorithm>
#include <cmath>

namespace qv {

// Shrinks a picture by mapping each output pixel back to a block of source pixels and averaging
// that block. One factor, taken from the longer side, serves both directions and so keeps the
// aspect. A picture that is not valid or already fits, or a `maxSide` of zero or less, comes back
// as an unchanged copy, so nothing is ever enlarged.
RgbaImage ScaledToFit(const RgbaImage& image, int maxSide) {
    if (!image.valid() || maxSide <= 0 || (image.width <= maxSide && image.height <= maxSide))
        return image;
    const double factor = static_cast<double>(maxSide) / std::max(image.width, image.height);
    RgbaImage out;
    // A very thin picture would otherwise round to nothing: 1000 x 2 with `maxSide` 100 has factor
    // 0.1, and the height 0.2 rounds to 0, which is raised to 1.
    out.width = std::max(1, static_cast<int>(std::lround(image.width * factor)));
    out.height = std::max(1, static_cast<int>(std::lround(image.height * factor)));
    out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    // Each output pixel averages the source pixels its area covers (alpha-weighted colour).
    for (int y = 0; y < out.height; ++y) {
        // Neighbouring blocks share their boundary, so no source row is skipped or counted twice:
        // 5 rows into 2 gives rows 0-1 and 2-4.
        const int y0 = y * image.height / out.height;
        const int y1 = std::max(y0 + 1, (y + 1) * image.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * image.width / out.width;
            const int x1 = std::max(x0 + 1, (x + 1) * image.width / out.width);
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p =
                    &image.pixels[(static_cast<size_t>(sy) * static_cast<size_t>(image.width) +
                                   static_cast<size_t>(x0)) *
                                  4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    const double w = p[3];
                    r += p[0] * w;
                    g += p[1] * w;
                    b += p[2] * w;
                    a += w;
                }
            }
            const double count = static_cast<double>((y1 - y0) * (x1 - x0));
            std::uint8_t* d = &out.pixels[(static_cast<size_t>(y) * static_cast<size_t>(out.width) +
                                           static_cast<size_t>(x)) *
                                          4];
            // Dividing by the summed alpha keeps transparent pixels from darkening edges: opaque
            // red beside a fully transparent pixel stays 255 red, with alpha 128.
            auto channel = [a](double sum) {
                return static_cast<std::uint8_t>(a > 0 ? std::clamp(sum / a, 0.0, 255.0) + 0.5 : 0);
            };
            d[0] = channel(r);
            d[1] = channel(g);
            d[2] = channel(b);
            d[3] = static_cast<std::uint8_t>(std::clamp(a / count, 0.0, 255.0) + 0.5);
        }
    }
    return out;
}

}  // namespace qv
