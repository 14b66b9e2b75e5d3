// Letter pictures.
#include "crossword/LetterController.h"

#include "ui/Sprites.h"

namespace LetterController {

std::string ConvertLetterToImage(std::string_view letter, int theme) {
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return {};
    if (theme == 1) return Sprites::Letter("theme1", letter[0]);
    if (theme == 2) return Sprites::Letter("theme2", letter[0]);
    return {};
}

}  // namespace LetterController
