// The karaoke and chord views' text: positions with line ends counting two,
// the map to the memo's positions, the transposition step and its labels,
// and the karaoke text export against golden files.
#include "sequencer/GlobalTextViews.h"
#include "sequencer/KaraokeTextExport.h"
#include "song/TStrCounterColl.h"

#include <QFile>

#include <gtest/gtest.h>

namespace global_text_views_test {

namespace {

// An event whose whole text is this character ends a line and adds no text of its own.
const char* const Cr = "\r";

TStrCounterColl Texts(std::initializer_list<std::pair<int32_t, const char*>> events)
{
    TStrCounterColl list;
    for (const auto& [tick, text] : events)
        list.AddText(tick, 1, false, text);
    return list;
}

// Compares with a golden file; MV_WRITE_GOLDEN=1 writes it instead.
void ExpectGolden(const QStringList& lines, const char* name)
{
    // MV_TEST_DIR has to be a string literal, since it is joined to the folder name at compile
    // time. The file is opened without the Text flag, so line ends are compared byte for byte.
    QFile f(QStringLiteral(MV_TEST_DIR "/golden/") + QLatin1String(name));
    const QByteArray actual = lines.join(QLatin1Char('\n')).toUtf8() + "\n";
    // Only the presence of the variable is tested, so even an empty value switches to writing.
    // Nothing is compared then.
    if (qEnvironmentVariableIsSet("MV_WRITE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(f.readAll().toStdString(), actual.toStdString()) << name;
}

} // namespace

TEST(GlobalTextViews, KaraokePositionsCountLineEndsAsTwo)
{
    TStrCounterColl list = Texts({{0, "Hel-"}, {10, "lo "}, {20, ""}, {30, Cr}, {40, "world"}, {50, Cr}, {60, "end"}});
    const TTextViewLines lines = FillTextLines(list, false);
    ASSERT_EQ(lines.Lines, (QStringList{QStringLiteral("Hel-lo "), QStringLiteral("world")} << QStringLiteral("end")));
    // The first line end sits at 7 and counts two, so "world" starts at 9; the second sits at 14,
    // so "end" starts at 16.
    const int32_t expected[] = {0, 4, -1, 7, 9, 14, 16};
    // The fill gives no position of -1, so finding it again after a second fill proves that the
    // event was passed over.
    list[2]->Pos = -1; // an event without text keeps its Pos
    FillTextLines(list, false);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list[i]->Pos, expected[i]) << i;
    // Memo positions count one per line end.
    EXPECT_EQ(lines.MemoPosition(9), 8);
    // Two line ends lie before 16, so the memo is two behind. Position 7 below has none before it,
    // so both counts agree.
    EXPECT_EQ(lines.MemoPosition(16), 14);
    EXPECT_EQ(lines.TextPosition(8), 9);
    EXPECT_EQ(lines.TextPosition(14), 16);
    EXPECT_EQ(lines.TextPosition(7), 7);
}

TEST(GlobalTextViews, ChordViewIsOneLineWithoutFingerings)
{
    TStrCounterColl list = Texts({{0, "C"}, {96, "F$m7@2"}, {192, "G7"}});
    const TTextViewLines lines = FillTextLines(list, true);
    // One space follows each chord: "C " puts the next at 2, and "F$m7 ", five long once "@2" is
    // cut off, puts "G7" at 7.
    ASSERT_EQ(lines.Lines, QStringList{QStringLiteral("C F$m7 G7 ")});
    EXPECT_EQ(list[1]->Pos, 2);
    EXPECT_EQ(list[2]->Pos, 7);
}

TEST(GlobalTextViews, TransposeStepWrapsAndLabels)
{
    // The steps run from 0 to 12, thirteen in all, and wrap at both ends.
    EXPECT_EQ(NextTransposeStep(12, +1), 0);
    EXPECT_EQ(NextTransposeStep(0, -1), 12);
    EXPECT_EQ(TransposeStepLabel(0), QStringLiteral("0"));
    EXPECT_EQ(TransposeStepLabel(12), QStringLiteral("11"));
    // "6+" takes up step 7, so from there on the label's number is one less than the step: 8 gives
    // "7" and 12 gives "11".
    const char* labels[] = {"0", "1", "2", "3", "4", "5", "6", "6+", "7", "8", "9", "10", "11"};
    for (int step = 0; step <= 12; ++step)
        EXPECT_EQ(TransposeStepLabel(step), QLatin1String(labels[step])) << step;
    // A stored step out of range is clamped before it picks a label.
    EXPECT_EQ(TransposeStepLabel(-3), QStringLiteral("0"));
    EXPECT_EQ(TransposeStepLabel(40), QStringLiteral("11"));
}

TEST(KaraokeTextExport, WithoutChordsBreaksAtLineBreaksAndLongLines)
{
    TStrCounterColl lyrics = Texts({{0, "Hel-"}, {96, "lo "}, {192, "world"}, {288, Cr}, {384, "Sec-"}, {480, "ond"}});
    std::string longWord(50, 'a');
    // With its space each of these is 51 characters long, so two on one line would pass 100 and
    // need a break that no event asks for.
    lyrics.AddText(576, 1, false, " " + longWord);
    lyrics.AddText(672, 1, false, " " + longWord);
    lyrics.AddText(768, 1, false, " tail");
    TStrCounterColl chords;
    ExpectGolden(BuildKaraokeText("My Song", lyrics, chords, false), "karaoke_plain.txt");
}

TEST(KaraokeTextExport, WithChordsPlacesChordsOverSyllables)
{
    // The line end and "Sec-" share tick 384, so only their order puts the syllable on the new
    // line. Of the chords, the one at 150 falls between two syllables; the others fall on a
    // syllable's tick.
    TStrCounterColl lyrics = Texts({{0, "Hel-"},
                                    {96, "lo "},
                                    {192, "dear "},
                                    {288, "world"},
                                    {384, Cr},
                                    {384, "Sec-"},
                                    {480, "ond "},
                                    {576, "line"}});
    // F#m7 at a syllable's tick goes after that syllable; the flat and sharp
    // codes are spelled out, the fingering after "@" dropped.
    TStrCounterColl chords = Texts({{0, "C"}, {150, "B%"}, {288, "F$m7@1"}, {576, "G7"}});
    ExpectGolden(BuildKaraokeText("My Song", lyrics, chords, true), "karaoke_chords.txt");
}

TEST(KaraokeTextExport, WithChordsBreaksLongLinesLosingNothing)
{
    TStrCounterColl lyrics;
    TStrCounterColl chords;
    // Thirty syllables of three characters make 90, more than the 82 allowed below. A chord comes
    // at every fourth syllable, 0 to 28, which makes eight.
    for (int i = 0; i < 30; ++i) {
        lyrics.AddText(i * 96, 1, false, "la ");
        if (i % 4 == 0)
            chords.AddText(i * 96, 1, false, i % 8 == 0 ? "C" : "G");
    }
    const QStringList out = BuildKaraokeText("Long", lyrics, chords, true);
    ExpectGolden(out, "karaoke_long.txt");
    int syllables = 0, chordCount = 0;
    // From index 2 on, chord lines (even) and lyric lines (odd) take turns. Skipping empty parts
    // counts the chords whatever the number of spaces between them.
    for (int i = 2; i < out.size(); ++i) {
        EXPECT_LE(out[i].size(), 82) << i;
        if (i % 2 == 0)
            chordCount += int(out[i].split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        else
            syllables += int(out[i].count(QStringLiteral("la")));
    }
    EXPECT_EQ(syllables, 30);
    EXPECT_EQ(chordCount, 8);
}

} // namespace global_text_views_test
