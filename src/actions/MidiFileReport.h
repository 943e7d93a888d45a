#pragma once
// What the MIDI file analyser reports on a song: the file's resolution,
// meter, tempo, key and length, and how usable its lyric and chord texts
// are.  A data line is a label, "¦", a value and optionally "/$" and a
// remark; the window draws the remark apart, in red.

#include <string>
#include <string_view>
#include <vector>

class TTapeSong;

struct TSongTextCounts {
    int Lyrics = 0;
    int LyricSentences = 0; // lyrics of several words
    int LongLyrics = 0;     // single words longer than LongLyricLength
    int Chords = 0;
    int ChordWords = 0;  // chord texts of several words
    int ChordErrors = 0; // several words, or not a chord name
};

// A lyric of more characters than this is suspect: a whole line in one event.
constexpr std::size_t LongLyricLength = 20;

// The rows of the data page, in the order of MidiReportLines.
enum TMidiReportLine : int {
    mrlFileName,
    mrlSongName,
    mrlResolution,
    mrlMeter,
    mrlTempo,
    mrlKey,
    mrlLyrics,
    mrlChords,
    mrlMelodyChannel,
    mrlSysexChannel,
    mrlScoreChannel,
    mrlBars,
    mrlDuration,
    mrlCount
};

// Separator between label and value, and the mark that starts a remark.
constexpr std::string_view ReportValueMark = "¦";
constexpr std::string_view ReportRemarkMark = "/$";

// True when a blank that follows a non-blank character is followed by
// anything but "-"; only the first to the last but one character are
// looked at, so a trailing blank or a hyphenated syllable stays one word.
bool TextHasSeveralWords(std::string_view text);

// Counts the song's lyric texts and chord texts and classifies each.
TSongTextCounts CountSongTexts(const TTapeSong &song);

// The data page's mrlCount lines.
std::vector<std::string> MidiReportLines(const TTapeSong &song, const TSongTextCounts &counts);

// The explanation of a data line, lines joined by "\n"; empty outside.
std::string MidiReportExplanation(int line, const TSongTextCounts &counts);

// A data line cut into its parts; a line without ReportValueMark has only
// a label.
struct TReportLineParts {
    std::string Label;
    std::string Value;
    std::string Remark;
    bool HasValue = false;
};
TReportLineParts SplitReportLine(std::string_view line);

// The data panel's share of the space below the title, in percent
// (rounded half to even); fallback when that space is empty.
int DataPanelShare(int dataHeight, int mainHeight, int titleHeight, int fallback);
// The data panel's height for a share.
int DataPanelHeight(int share, int mainHeight, int titleHeight);
