#pragma once
// The chord sheet of a song: the bar-by-bar chord plan the accompaniment is
// built from, with the form marks of the piece.

#include "base/TQorList.h"
#include "styles/TBandBar.h"

#include <cstdint>
#include <memory>

class TBandClip;

constexpr int NewSheetBarCount = 48;
constexpr uint16_t BandSongTag = 300;

class TBandSong {
public:
    uint8_t SheetKind = SheetKind44;
    TQorList<TBandBar> Bars;

    // 48 empty bars numbered 1..48.
    explicit TBandSong(uint8_t sheetKind);

    // The bar of that 1-based number; nullptr outside 1..count.
    TBandBar *GetBar(int number) const;
    // Every bar's number becomes its position.
    void RenumberBars();

    // Empties the clipboard, then copies count bars from the 1-based first
    // one; bars past the sheet's end are not there to copy.
    void CopyBarsToClip(int first, int count, TBandClip &clip) const;

    // Readers for chord-sheet files of format versions 1-2 and 3-4.  Both
    // follow the reader's class versions; a count larger than the bytes left
    // can hold raises EReadError.
    static std::unique_ptr<TBandSong> CreateFromReader(TReader &reader);
    static std::unique_ptr<TBandSong> CreateFromReaderV3(TReader &reader);
    void WriteToStream(TWriter &writer);

    bool operator==(const TBandSong &other) const;

private:
    TBandSong() = default;
};
