#pragma once
// A text form of a laid-out line for comparing layouts in tests: one row per
// bar with its layout and song bar, start tick, x, final width, the header
// width and end space the layout gave it, courtesy flag and width, and the clef, key and meter flags.

#include <string>

class TPageLineObject;
class TScoreBase;

std::string DumpLine(const TScoreBase &engine, const TPageLineObject &line);
