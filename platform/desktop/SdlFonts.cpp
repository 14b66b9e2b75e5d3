// The game's fonts at any pixel size, and text measuring with them.
#include "platform/desktop/SdlFonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/Log.h"

namespace qv::sdl {
namespace {

// Loads the two font faces into memory, opens them at requested pixel sizes through SDL2_ttf and
// measures text with them. Get is the one place that opens a font; LineWidth and LineSkip go
// through it, and Width goes through LineWidth, so they share one cache of opened sizes. Opened
// fonts keep reading from the byte buffers, which must therefore stay unchanged while a font is
// open.
bool ReadFile(const std::filesystem::path& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(out.data(), size));
}

}  // namespace

std::filesystem::path FontDirFor(const std::filesystem::path& contentDir) {
    std::error_code ec;
    const std::filesystem::path shipped = contentDir / "fonts";
    // The error_code overload reports a failed lookup as false instead of throwing. When neither
    // folder has the regular face the shipped path is returned, so a later read error names the
    // content folder.
    if (std::filesystem::is_regular_file(shipped / SdlFonts::kRegularFile, ec)) return shipped;
    const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu";
    if (std::filesystem::is_regular_file(system / SdlFonts::kRegularFile, ec)) return system;
    return shipped;
}

SdlFonts::SdlFonts(const std::filesystem::path& fontDir) {
    if (TTF_Init() != 0) {
        error_ = std::string("SDL2_ttf cannot start: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    for (auto [file, bytes] : {std::pair{kRegularFile, &regular_}, std::pair{kBoldFile, &bold_}}) {
        if (!ReadFile(fontDir / file, *bytes)) {
            error_ = "cannot read the font " + (fontDir / file).string();
            // Neither face is kept unless both load; the error text alone makes ok() false and
            // stops Get.
            regular_.clear();
            bold_.clear();
            return;
        }
    }
}

SdlFonts::~SdlFonts() {
    sizes_.Clear();  // fonts close before the library stops
    if (ttfStarted_) TTF_Quit();
}

int SdlFonts::Clamp(int pixelSize) {
    return std::clamp(pixelSize, 1, kMaxPixelSize);
}

TTF_Font* SdlFonts::Get(bool bold, int pixelSize) const {
    if (!ok()) return nullptr;
    const int size = Clamp(pixelSize);
    // Size and weight share one number, so 24 bold gives 49 and 24 regular 48; the lookup still
    // compares both fields.
    const std::uint64_t hash = HashValue(static_cast<std::uint64_t>(size) * 2 + (bold ? 1 : 0), 7);
    if (Sized* hit =
            sizes_.Find(hash, [&](const Sized& s) { return s.bold == bold && s.size == size; }))
        return hit->font.get();
    const std::vector<char>& bytes = bold ? bold_ : regular_;
    // The bytes are not copied. The 1 below hands the stream to SDL2_ttf, which closes it with the
    // font or when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    FontPtr font(rw ? TTF_OpenFontRW(rw, 1, size) : nullptr);
    if (!font) {
        Log(std::string("cannot open the font at size ") + std::to_string(size) + ": " +
            TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    return sizes_.Insert(hash, Sized{bold, size, std::move(font)}).font.get();
}

int SdlFonts::LineWidth(std::string_view line, bool bold, int pixelSize) const {
    if (line.empty()) return 0;
    TTF_Font* font = Get(bold, pixelSize);
    if (!font) return 0;
    scratch_.assign(line);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) return 0;
    return w;
}

int SdlFonts::LineSkip(bool bold, int pixelSize) const {
    TTF_Font* font = Get(bold, pixelSize);
    return font ? TTF_FontLineSkip(font) : Clamp(pixelSize);
}

float SdlFonts::Width(std::string_view text, float fontSize, bool bold) const {
    const int size = static_cast<int>(std::lround(fontSize));
    int widest = 0;
    // The <= lets empty text and the empty line after a final break take one pass, which measures
    // zero.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, LineWidth(text.substr(start, end - start), bold, size));
        start = end + 1;
    }
    // Measured at the rounded size; scale back to the size asked for.
    return size > 0 ? static_cast<float>(widest) * fontSize / static_cast<float>(Clamp(size)) : 0;
}

}  // namespace qv::sdl
