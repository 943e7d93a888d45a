// The MIDI file analyser's report: text classification, the data lines of
// a song and their explanations, and the splitter share arithmetic.

#include <gtest/gtest.h>

#include "SongBuilder.h"
#include "actions/MidiFileReport.h"
#include "song/TGlobalCtrlColl.h"

#include <string>

namespace midi_file_report_test {

namespace {

// Uses an empty song with counts supplied by the test, so the lyrics line can be checked without
// building matching texts.
std::string Lyrics(const TSongTextCounts &c) { return MidiReportLines(TTapeSong("x"), c)[mrlLyrics]; }

} // namespace

TEST(MidiFileReport, SeveralWordsFollowTheBlankRule)
{
    struct TCase {
        const char *Text;
        bool Several;
    } cases[] = {
        {"Hello world", true}, {"a b", true},    {"a  b", true},    {"word", false},
        {"word ", false},      {" word", false}, {"Hal- lo", true}, {"Hal -lo", false},
        {"", false},           {"a", false},     {"ab ", false},    {"Grüße an dich", true},
    };
    // A blank separates words only with text on both sides, so a leading or trailing one does not
    // count. A hyphen before the blank still gives two words, as in "Hal- lo", but a hyphen right
    // after it does not, as in "Hal -lo".
    for (const TCase &c : cases)
        EXPECT_EQ(TextHasSeveralWords(c.Text), c.Several) << '"' << c.Text << '"';
}

TEST(MidiFileReport, LyricsAreCountedAsSentencesAndLongWords)
{
    TSongBuilder b(96, 4);
    // 21 letters are long; 19 letters in 21 bytes are not.
    const char *texts[] = {
        "Hal-", "lo", "du", "two words", "and two", "ein", "Lied", "Donaudampfschifffahrt", "Glückwunschkärtchen",
        "gut"};
    for (int i = 0; i < 10; ++i)
        b.Lyric(i * 48, texts[i]);
    const TSongTextCounts c = CountSongTexts(b.Song());
    EXPECT_EQ(c.Lyrics, 10);
    // Only "two words" and "and two" contain a separating blank. A sentence here is one lyric
    // event with several words, not a run of events.
    EXPECT_EQ(c.LyricSentences, 2);
    EXPECT_EQ(c.LongLyrics, 1);
    EXPECT_EQ(MidiReportLines(b.Song(), c)[mrlLyrics], "Lyrics:¦Ja / Total: 10 /$ Sätze: 2 / lange Wörter: 1");
}

TEST(MidiFileReport, LyricLinesByCounts)
{
    // The counts are raised step by step on the same object. The remark after the total appears
    // only for counts above zero, and the sentences come before the long words although they are
    // set later.
    TSongTextCounts c;
    EXPECT_EQ(Lyrics(c), "Lyrics:¦Nein");
    c.Lyrics = 3;
    EXPECT_EQ(Lyrics(c), "Lyrics:¦Ja / Total: 3 ");
    c.LongLyrics = 1;
    EXPECT_EQ(Lyrics(c), "Lyrics:¦Ja / Total: 3 /$ lange Wörter: 1");
    c.LyricSentences = 2;
    EXPECT_EQ(Lyrics(c), "Lyrics:¦Ja / Total: 3 /$ Sätze: 2 / lange Wörter: 1");
}

TEST(MidiFileReport, ChordTextsThatAreNoChordNamesAreErrors)
{
    TSongBuilder b(96, 4);
    // All five symbols stand at tick 0 and are still counted one by one, so equal ticks are not
    // merged.
    for (const char *t : {"Am", "G7", "C@x32010", "Hallo", "C G"})
        b.ChordSymbol(0, t);
    const TSongTextCounts c = CountSongTexts(b.Song());
    EXPECT_EQ(c.Chords, 5);
    EXPECT_EQ(c.ChordWords, 1);
    EXPECT_EQ(c.ChordErrors, 2); // "Hallo", and "C G" as a word and an error
    EXPECT_EQ(MidiReportLines(b.Song(), c)[mrlChords], "Akkorde:¦Ja / Total: 5 /$ Wörter: 1 / Akkordfehler: 2");
    // Without word entries the remark starts directly with the errors and has no leading
    // separator.
    TSongTextCounts onlyErrors;
    onlyErrors.Chords = 1;
    onlyErrors.ChordErrors = 1;
    EXPECT_EQ(MidiReportLines(b.Song(), onlyErrors)[mrlChords], "Akkorde:¦Ja / Total: 1 /$ Akkordfehler: 1");
}

TEST(MidiFileReport, DataLinesOfASong)
{
    TSongBuilder b(96, 8);
    // Eight bars of 3/4 make 24 quarters. The part spans all of them although its only note lasts
    // one quarter, so bars and duration follow the part and not the last note.
    b.Meter(1, 3, 4).Key(1, 13).Track(2).Part(1, 8).Note(0, 96, 60);
    TTapeSong &song = b.Song();
    song.SongName = "/home/ich/Lieder/walzer.mid";
    song.GlobalCtrlColl->InsertTempo(0, 100);
    const std::vector<std::string> lines = MidiReportLines(song, CountSongTexts(song));
    // The size is asserted first because the checks below index the list by line number.
    ASSERT_EQ(lines.size(), std::size_t(mrlCount));
    EXPECT_EQ(lines[mrlFileName], "Dateiname:¦/home/ich/Lieder/walzer.mid");
    EXPECT_EQ(lines[mrlSongName], "Songname:¦");
    EXPECT_EQ(lines[mrlResolution], "ppQ:¦96");
    EXPECT_EQ(lines[mrlMeter], "Taktart:¦3/4");
    EXPECT_EQ(lines[mrlTempo], "Tempo:¦100");
    EXPECT_EQ(lines[mrlKey], "Tonart:¦H");
    EXPECT_EQ(lines[mrlLyrics], "Lyrics:¦Nein");
    EXPECT_EQ(lines[mrlChords], "Akkorde:¦Nein");
    EXPECT_EQ(lines[mrlMelodyChannel], "VH Kanal:¦");
    EXPECT_EQ(lines[mrlBars], "Länge (Takte):¦8");
    // 24 quarters less the last tick at 100 per minute: 14.4 s - 6.25 ms.
    EXPECT_EQ(lines[mrlDuration], "Dauer:¦00:14:394 ");
}

TEST(MidiFileReport, ASongWithoutPartsHasNoLength)
{
    // The builder is set up for 8 bars, but without a part the length and the duration are both
    // zero.
    TSongBuilder b(96, 8);
    const std::vector<std::string> lines = MidiReportLines(b.Song(), CountSongTexts(b.Song()));
    EXPECT_EQ(lines[mrlBars], "Länge (Takte):¦0");
    EXPECT_EQ(lines[mrlDuration], "Dauer:¦00:00:000 ");
    EXPECT_EQ(lines[mrlKey], "Tonart:¦C");
}

TEST(MidiFileReport, ADurationBeyondTheClockIsADash)
{
    TSongBuilder b(96, 8);
    // Bar 9000 ends after 9000 * 4 = 36000 quarters. At one quarter a minute that is 600 hours,
    // more than the duration line can show.
    b.Track(2).Part(9000, 1).Note(b.BarTick(9000), 10, 60);
    b.Song().GlobalCtrlColl->InsertTempo(0, 1);
    EXPECT_EQ(MidiReportLines(b.Song(), {})[mrlDuration], "Dauer:¦-");
}

TEST(MidiFileReport, Explanations)
{
    TSongTextCounts c;
    EXPECT_EQ(MidiReportExplanation(mrlLyrics, c), "_Diese Datei enthält keine Lyrics.");
    EXPECT_EQ(MidiReportExplanation(mrlChords, c), "_Diese Datei enthält keine Akkorde.");
    // In order: 10 lyrics, 2 of them sentences, 1 long, then 4 chords, 0 words and 3 errors. A
    // count of zero adds no sentence to the explanation, so the chords get only the one about
    // errors.
    c = {10, 2, 1, 4, 0, 3};
    EXPECT_EQ(MidiReportExplanation(mrlLyrics, c),
              "_Diese Datei enthält Lyrics.\n2 _Lyrics bestehen aus mehreren Wörtern.\n"
              "1 _Lyrics sind länger als 20 Buchstaben.");
    EXPECT_EQ(MidiReportExplanation(mrlChords, c),
              "_Diese Datei enthält Akkorde.\n3 _Akkorde können nicht interpretiert werden.");
    EXPECT_EQ(MidiReportExplanation(mrlFileName, c), "_Dateiname mit Pfad");
    EXPECT_EQ(MidiReportExplanation(mrlScoreChannel, c), "_");
    EXPECT_EQ(MidiReportExplanation(mrlDuration, c), "_Gesamtdauer des Stückes in Minuten und Sekunden.");
    // The line number may lie outside the list on either side: -1 is before the first line and
    // mrlCount is one past the last.
    EXPECT_EQ(MidiReportExplanation(-1, c), "");
    EXPECT_EQ(MidiReportExplanation(mrlCount, c), "");
}

TEST(MidiFileReport, LinesSplitIntoLabelValueAndRemark)
{
    // The bar sign ends the label, and the slash with the dollar sign ends the value. Both
    // separators are dropped, but the blanks around them stay, so the value ends with a blank and
    // the remark starts with one.
    TReportLineParts p = SplitReportLine("Lyrics:¦Ja / Total: 3 /$ Sätze: 2");
    EXPECT_TRUE(p.HasValue);
    EXPECT_EQ(p.Label, "Lyrics:");
    EXPECT_EQ(p.Value, "Ja / Total: 3 ");
    EXPECT_EQ(p.Remark, " Sätze: 2");
    p = SplitReportLine("ppQ:¦96");
    EXPECT_EQ(p.Value, "96");
    EXPECT_EQ(p.Remark, "");
    // Without the bar sign the whole line is the label and HasValue is false.
    p = SplitReportLine("no value");
    EXPECT_FALSE(p.HasValue);
    EXPECT_EQ(p.Label, "no value");
}

TEST(MidiFileReport, DataPanelShareOfTheSpaceBelowTheTitle)
{
    // 1000 - 50 - 3 = 947 pixels: 300 of them are 31.68 percent.
    EXPECT_EQ(DataPanelShare(300, 1000, 50, 30), 32);
    // 1003 - 0 - 3 = 1000 pixels, so 300 of them are exactly 30 percent.
    EXPECT_EQ(DataPanelShare(300, 1003, 0, 30), 30);
    // 53 - 50 - 3 = 0 leaves nothing to divide by, which is why the old share is passed in.
    EXPECT_EQ(DataPanelShare(10, 53, 50, 30), 30); // no space: the old share
    // The reverse step: 30 percent of 947 is 284.1, cut to whole pixels.
    EXPECT_EQ(DataPanelHeight(30, 1000, 50), 284);
    // 10 - 50 - 3 is negative, and the height is held at 0.
    EXPECT_EQ(DataPanelHeight(30, 10, 50), 0);
}

} // namespace midi_file_report_test
