#pragma once
// Where a part's verses stand under a staff.  Each verse has its own row,
// one verse line height below the one before; the first stands on the
// staff's text line.  The song's karaoke row hangs from that line down; on
// a staff that shows it, the later verses stand under it, so that none is
// written across it.  The painter, the hit tests and the rubber band all
// take the rows from here.

#include <cstdint>

class TPageLineTrackObject;
class TPrintTrackObject;
class TStrCounterColl;
struct TLineTextFonts;

// One verse row, baseline to baseline, for the verse font's size and the
// section's line factor (percent added to the size).
int32_t VerseRowHigh(int32_t verseSize, int32_t lineFactor);

// Whether a staff draws the song's karaoke row: it shows it and the song
// has one.
bool ShowsKaraokeRow(const TPrintTrackObject *staff, const TStrCounterColl *karaoke);

// How far a verse's baseline stands below the staff's text line.
int32_t VerseBaselineBelowText(int32_t verse, int32_t rowHigh, int32_t verseSize, bool karaokeRow);

// The staff-relative y of a verse's baseline on a laid-out line.
int32_t VerseLineY(const TPageLineTrackObject &staff, int32_t verse, const TLineTextFonts &fonts,
                   const TStrCounterColl *karaoke);
