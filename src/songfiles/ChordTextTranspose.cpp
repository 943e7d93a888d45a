/*
 * Moves chord texts by parsing and respelling them one at a time. ChordKeyRowCode turns semitones
 * into the row code that TransposeChordTexts expects, and TransposeChordTexts picks sharps or
 * flats for each text from the key at its bar. The song is marked modified only when a text really
 * changes.
 */
#include "songfiles/ChordTextTranspose.h"

#include "scorelayout/ChordNames.h"
#include "song/TTapeSong.h"

#include <cmath>

namespace {

constexpr int Octave = 12;
constexpr int Tritone = 6;

std::string TransposedChordText(const std::string &text, int code, bool sharps, bool german)
{
    // Not moved, a chord keeps the text it has.
    if (code == 0)
        return text;
    const std::string result = RespellChordText(text, code, sharps, false, german, false);
    // An empty result means the text was not respelled as a chord, so it stays.
    return result.empty() ? text : result;
}

} // namespace

int ChordKeyRowCode(int semitones)
{
    // The rounded fractional part of (s + 24) / 12, times 12.
    const double turns = (semitones + 2.0 * Octave) / Octave;
    // Rounding absorbs the floating-point error of the division. For 7 semitones, 31 / 12 leaves
    // 0.583, which gives 7 and then code 8; for -1 the result is 11 and then 12.
    int code = int(std::nearbyint((turns - std::floor(turns)) * Octave)) % Octave;
    if (code > Tritone)
        ++code;
    return code;
}

void TransposeChordTexts(TTapeSong &song, int code, int32_t start, bool chordList, bool german, int32_t end)
{
    TStrCounterColl *list = chordList ? song.ChordList.get() : song.ExtraTexts.get();
    if (!list)
        return;
    // Undoes the extra row above the tritone: code 8 is 7 semitones again, code 6 stays 6.
    const int interval = code > Tritone ? code - 1 : code;
    for (int i = 0; i < list->Count(); ++i) {
        TStrCounter &text = *list->Items(i);
        if (chordList && (text.Tick < start || text.Tick >= end))
            continue;
        uint8_t key = song.TuneList->KeyAtBar(song.TaktArtList->TickToBar(text.Tick));
        // Extra texts are spelled for the bar's key moved by the interval; chord list texts use
        // the key as TuneList holds it at the call.
        if (!chordList)
            key = TransposeKeyIndex(key, interval, false);
        const std::string changed = TransposedChordText(text.Text, code, KeyUsesSharps(key), german);
        if (changed != text.Text) {
            text.Text = changed;
            song.Modified = true;
        }
    }
}
