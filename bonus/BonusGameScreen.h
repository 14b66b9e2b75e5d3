// The bonus quiz's panels on the board scene: the offer ("playPanel"), the quiz
// ("bonusGamePanel": question number, lives, countdown bar, question, four answer buttons) and the
// results ("exitPanel", with the message and Retry shown when the credit failed). All hidden
// until the quiz is offered.
#pragma once

#include "ui/CommonScreens.h"

class BonusGameManager;

// Builds them under `parent` and gives the back key to the quiz while it shows.
BonusGameManager& BuildBonusGame(qv::Node& parent, CommonScreens& common);
