#pragma once
// How the score options' font and title pages store a text's alignment.

enum TScoreTextAlign : int { alLeft = 0, alCentre = 1, alRight = 2 };
