/*
 * Builds the German text rows of a song report, explains a single row, and cuts a finished row
 * back into its parts. CountSongTexts has to run first, because MidiReportLines and
 * MidiReportExplanation take its counts and do not gather them again. Rows and explanations are
 * chosen by the same TMidiReportLine values, so a row's index also finds its explanation. Line and
 * TextsLine write the marks at which SplitReportLine later cuts, so both sides depend on the same
 * two constants. The two panel functions convert between a height and a percentage and share
 * nothing with the rows.
 */
#include "actions/MidiFileReport.h"

#include "base/AnsiText.h"
#include "base/CheckedMath.h"
#include "base/MusicTables.h"
#include "base/QorErrors.h"
#include "base/TextHelpers.h"
#include "scorelayout/ChordNames.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <string>

namespace {

// A chord text may carry a guitar fingering after its first "@".
std::string ChordNameOf(const std::string &text) { return text.substr(0, text.find('@')); }

bool IsChordName(const std::string &text)
{
    ChordRecord record;
    // Without an "@", find gives npos and substr keeps the whole text, so a plain name goes to the
    // parser unchanged.
    std::string name = ChordNameOf(text);
    return ParseChordName(record, name, ProgramUsesGermanChordNames());
}

void CountLyric(const std::string &text, TSongTextCounts &c)
{
    ++c.Lyrics;
    // The word test comes first, so a text of several words counts as a sentence however long it
    // is and never as a long lyric too. A single word of exactly 20 characters is not yet long.
    if (TextHasSeveralWords(text))
        ++c.LyricSentences;
    else if (Utf8Length(text) > LongLyricLength)
        ++c.LongLyrics;
}

void CountChord(const std::string &text, TSongTextCounts &c)
{
    ++c.Chords;
    // Several words are an error without a parse, so ChordErrors is never below ChordWords: "C G"
    // raises both by one.
    if (TextHasSeveralWords(text)) {
        ++c.ChordWords;
        ++c.ChordErrors;
    } else if (!IsChordName(text)) {
        ++c.ChordErrors;
    }
}

std::string Line(std::string_view label, const std::string &value = {})
{
    // The mark is written even when there is no value, so SplitReportLine answers such a row with
    // HasValue true and an empty Value.
    return std::string(label) + std::string(ReportValueMark) + value;
}

// "Ja / Total: n " and the remark of the two counts that are above 0.
std::string TextsLine(std::string_view label, int total, std::string_view firstName, int first,
                      std::string_view secondName, int second)
{
    if (total == 0)
        return Line(label, "Nein");
    std::string s = Line(label, "Ja / Total: " + std::to_string(total) + " ");
    const std::string remark(ReportRemarkMark);
    // The remark mark may appear only once, since SplitReportLine cuts at the first one. A total
    // of 12 with counts 2 and 1 gives "Lyrics:¦Ja / Total: 12 /$ Sätze: 2 / lange Wörter: 1"; with
    // 0 and 1 the mark stands before "lange Wörter" instead.
    if (first > 0)
        s += remark + " " + std::string(firstName) + ": " + std::to_string(first);
    if (second > 0)
        s += (first > 0 ? std::string(" /") : remark) + " " + std::string(secondName) + ": " + std::to_string(second);
    return s;
}

std::string MeterText(const TTapeSong &song)
{
    // The list may be empty, and First() is only asked when it is not.
    const uint16_t meter = song.TaktArtList->Empty() ? DefaultMeter : song.TaktArtList->First()->Meter();
    return std::to_string(MeterNumerator(meter)) + "/" + std::to_string(MeterDenominator(meter));
}

std::string KeyText(const TTapeSong &song)
{
    std::string name = GetKeyName(song.TuneList->GetSongKey());
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

bool SongHasParts(const TTapeSong &song) { return song.GetSongEnd() != NoSongEnd; }

std::string BarsText(const TTapeSong &song)
{
    // NoSongEnd is a marker and not a tick, so it must not reach TickToBarStart.
    if (!SongHasParts(song))
        return "0";
    int32_t bar = 0, barStart = 0;
    song.TaktArtList->TickToBarStart(song.GetSongEnd(), bar, barStart);
    return std::to_string(bar);
}

// The time to the song end; a tempo map that makes it longer than the
// clock can say shows as "-".
std::string DurationText(const TTapeSong &song)
{
    if (!SongHasParts(song))
        return MillisecondsToClockText(0);
    try {
        return MillisecondsToClockText(song.GlobalCtrlColl->TickToMs(song.MasterTempo, song.GetSongEnd()));
    } catch (const ERangeError &) {
        return "-";
    }
}

// The first line, then "count text" for each count above 0.
std::string Explanation(bool any, std::string_view none, std::string_view some, int first, std::string_view firstText,
                        int second, std::string_view secondText)
{
    if (!any)
        return std::string(none);
    std::string s(some);
    // The texts passed in start with their own blank, so a count of 3 gives a line such as "3
    // _Lyrics bestehen aus mehreren Wörtern."
    if (first > 0)
        s += "\n" + std::to_string(first) + std::string(firstText);
    if (second > 0)
        s += "\n" + std::to_string(second) + std::string(secondText);
    return s;
}

} // namespace

bool TextHasSeveralWords(std::string_view text)
{
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == ' ' && text[i - 1] != ' ' && text[i + 1] != '-')
            return true;
    return false;
}

TSongTextCounts CountSongTexts(const TTapeSong &song)
{
    TSongTextCounts c;
    for (const auto &e : *song.KaraokeList)
        CountLyric(e->Text, c);
    for (const auto &e : *song.ChordList)
        CountChord(e->Text, c);
    return c;
}

std::vector<std::string> MidiReportLines(const TTapeSong &song, const TSongTextCounts &c)
{
    // The rows are filled by index, so their order comes from the enum and not from the
    // assignments below. An enum value without an assignment here would show as an empty row.
    std::vector<std::string> lines(mrlCount);
    lines[mrlFileName] = Line("Dateiname:", song.SongName);
    lines[mrlSongName] = Line("Songname:");
    lines[mrlResolution] = Line("ppQ:", std::to_string(song.ppQTickerRes));
    lines[mrlMeter] = Line("Taktart:", MeterText(song));
    lines[mrlTempo] = Line("Tempo:", std::to_string(song.TempoAtTick(0)));
    lines[mrlKey] = Line("Tonart:", KeyText(song));
    lines[mrlLyrics] = TextsLine("Lyrics:", c.Lyrics, "Sätze", c.LyricSentences, "lange Wörter", c.LongLyrics);
    lines[mrlChords] = TextsLine("Akkorde:", c.Chords, "Wörter", c.ChordWords, "Akkordfehler", c.ChordErrors);
    lines[mrlMelodyChannel] = Line("VH Kanal:");
    lines[mrlSysexChannel] = Line("Sysex Kanal:");
    lines[mrlScoreChannel] = Line("Score Kanal:");
    lines[mrlBars] = Line("Länge (Takte):", BarsText(song));
    lines[mrlDuration] = Line("Dauer:", DurationText(song));
    return lines;
}

std::string MidiReportExplanation(int line, const TSongTextCounts &c)
{
    switch (line) {
    case mrlFileName: return "_Dateiname mit Pfad";
    case mrlSongName: return "_Dateiname";
    case mrlResolution:
        return "_ppQ beschreibt die Auflösung der Abstände von MIDI-Events (Pulses Per Quarter). Wir schreiben "
               "hier jeweils Ticker pro Viertelnote.";
    case mrlMeter: return "_Erste Taktart im Stück.";
    case mrlTempo: return "_Erstes Tempo im Stück.";
    case mrlKey: return "_Erste Tonart im Stück.";
    case mrlLyrics:
        // The last text spells out the limit as 20, so it has to change together with
        // LongLyricLength.
        return Explanation(c.Lyrics > 0, "_Diese Datei enthält keine Lyrics.", "_Diese Datei enthält Lyrics.",
                           c.LyricSentences, " _Lyrics bestehen aus mehreren Wörtern.", c.LongLyrics,
                           " _Lyrics sind länger als 20 Buchstaben.");
    case mrlChords:
        return Explanation(c.Chords > 0, "_Diese Datei enthält keine Akkorde.", "_Diese Datei enthält Akkorde.",
                           c.ChordWords, " _Akkorde bestehen aus mehreren Teilen.", c.ChordErrors,
                           " _Akkorde können nicht interpretiert werden.");
    case mrlMelodyChannel:
    case mrlSysexChannel:
    case mrlScoreChannel: return "_";
    case mrlBars: return "_Gesamtzahl der Takte im Stück.";
    case mrlDuration: return "_Gesamtdauer des Stückes in Minuten und Sekunden.";
    default: return {};
    }
}

TReportLineParts SplitReportLine(std::string_view line)
{
    TReportLineParts parts;
    const std::size_t mark = line.find(ReportValueMark);
    if (mark == std::string_view::npos) {
        parts.Label = line;
        return parts;
    }
    parts.HasValue = true;
    parts.Label = line.substr(0, mark);
    // The value mark is more than one byte long in UTF-8, so its size is skipped and not a single
    // character.
    std::string_view rest = line.substr(mark + ReportValueMark.size());
    const std::size_t remark = rest.find(ReportRemarkMark);
    // Without a remark the position is npos and the value takes the whole rest. Blanks are kept:
    // "Ja / Total: 12 /$ Sätze: 2" gives the value "Ja / Total: 12 " and the remark " Sätze: 2".
    parts.Value = rest.substr(0, remark);
    if (remark != std::string_view::npos)
        parts.Remark = rest.substr(remark + ReportRemarkMark.size());
    return parts;
}

int DataPanelShare(int dataHeight, int mainHeight, int titleHeight, int fallback)
{
    const int space = mainHeight - titleHeight - 3;
    if (space <= 0)
        return fallback;
    // With a main height of 533 and a title of 30 the space is 500, so a data height of 150 gives
    // 150 / 5.0 = 30 percent.
    return RoundHalfEven(dataHeight / (space / 100.0));
}

int DataPanelHeight(int share, int mainHeight, int titleHeight)
{
    // Uses the same space as DataPanelShare, so the two must agree on the 3 that is taken off. A
    // share of 30 of 500 gives 150 again; fractions are cut off, and a negative space counts as 0.
    return std::max(0, mainHeight - titleHeight - 3) * share / 100;
}
