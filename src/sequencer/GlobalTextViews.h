#pragma once
// The text of the global pane's karaoke and chord views: the memo lines a
// text list gives, with each event's Pos set, and the map between Pos and
// the memo's own positions.  Pos counts every line end as two characters
// (carriage return and line feed) while the Qt text widget counts one, so
// both directions go through the line starts kept here.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TStrCounter;
class TStrCounterColl;

enum : int {
    gvMixer = 1,
    gvTempo = 2,
    gvKaraoke = 3,
    gvChords = 4,
    gvNone = 5,
};

struct TTextViewLines {
    QStringList Lines;
    // The Pos of the first character of each line.
    std::vector<int32_t> LineStarts{0};

    QString Text() const { return Lines.join(QLatin1Char('\n')); }
    // The memo position of a Pos, and the Pos of a memo position.
    int MemoPosition(int32_t pos) const;
    int32_t TextPosition(int memoPos) const;
};

// A lyric event that starts a new line.
bool IsLineBreakEvent(const TStrCounter& event);

// Karaoke view: syllables as the score joins them, a memo line per
// line-break event, events without text skipped (their Pos kept).  Chord
// view: one line of the chord names before their "@", each followed by a
// blank.  Sets the Pos of every event it shows.
TTextViewLines FillTextLines(TStrCounterColl& list, bool chordView);

// The chord transposition step after one press of Up (+1) or Down (-1),
// wrapping within 0..12, and the label the chords button shows for a step
// (clamped to 0..12 first): 0..6, "6+", then the step less one.
int NextTransposeStep(int step, int delta);
QString TransposeStepLabel(int step);
