// Pan letter display.
#include "crossword/ChooseLetter.h"

#include "crossword/LetterController.h"
#include "platform/Node.h"

void ChooseLetter::DisplayLetter(std::string_view letter, std::string_view theme) {
    token = letter;
    qv::Node& n = node();
    // "Theme2" shows the first set's tiles on the second template; every other theme the second
    // set's tiles, and the template's own picture is hidden with "Theme2".
    const bool second = theme == "Theme2";
    const std::string picture = LetterController::ConvertLetterToImage(letter, second ? 1 : 2);
    n.visual.sprite = picture;
    n.text.value = picture.empty() ? std::string(letter) : std::string();
}

void ChooseLetter::DisplayNumber(std::string_view number) {
    token = number;
    node().visual.sprite.clear();
    node().text.value = number;
}
