// ChooseLetter: one letter object of the pan (a picture tile, or a text for Maths numbers).
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

class ChooseLetter : public qv::Component {
  public:
    std::string token;  // the pan token it shows

    // Shows the letter's picture of the active theme and clears the text. A letter without a
    // picture is written as text instead, so no tile is ever blank.
    void DisplayLetter(std::string_view letter, std::string_view theme);
    // Writes the token as text (Maths topics).
    void DisplayNumber(std::string_view number);
};
