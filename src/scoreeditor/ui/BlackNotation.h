#pragma once
// Paper output is black: an editing layer may grey the notation on the
// screen, and the engine that draws the screen also draws the exports.
// While one of these lives the engine draws in black; its colours come
// back after.

#include "engraving/TScoreBase.h"

#include <cstdint>

class TBlackNotation {
public:
    explicit TBlackNotation(TScoreBase &engine)
        : FEngine(engine), FSymbols(engine.FColorSymbols), FNotes(engine.FColorNotes), FLines(engine.FColorLines),
          FText(engine.FColorText), FLyrics(engine.FColorLyrics)
    {
        engine.FColorSymbols = engine.FColorNotes = engine.FColorLines = Black;
        engine.FColorText = engine.FColorLyrics = Black;
    }
    ~TBlackNotation()
    {
        FEngine.FColorSymbols = FSymbols;
        FEngine.FColorNotes = FNotes;
        FEngine.FColorLines = FLines;
        FEngine.FColorText = FText;
        FEngine.FColorLyrics = FLyrics;
    }
    TBlackNotation(const TBlackNotation &) = delete;
    TBlackNotation &operator=(const TBlackNotation &) = delete;

    static constexpr uint32_t Black = 0;

private:
    TScoreBase &FEngine;
    uint32_t FSymbols, FNotes, FLines, FText, FLyrics;
};
