// What a musician reads first on the page of an imported MIDI file: the
// key the music is in, how its chromatic notes are written, the clef of
// each instrument, the time signature the file gives, the title, the
// credits and the bar numbers, and the heads of a drum staff.  The files are
// made here the way other programs write them.
#include "ImportedScoreRig.h"

#include "MusicGlyphs.h"
#include "drawing/NotationFonts.h"
#include "scorelayout/TPrintSectionData.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace imported_score_test {

namespace {

// Key codes of the song's key list.
constexpr uint8_t KeyC = 0, KeyF = 6, KeyG = 9;

std::string GlyphString(int code) { return GlyphText(code).toStdString(); }

TBytes Format0(const TChunk &chunk)
{
    TBytes file = smf::Header(0, 1, Ppq);
    smf::AddTrack(file, chunk.Bytes());
    return file;
}

// The signs drawn in bar 1 of a staff (from two spaces above its top line
// to three below its bottom line), by glyph: the key signature's and the
// notes'.
std::map<std::string, int> SignsOfFirstBar(const std::vector<std::string> &page, std::pair<int, int> staff)
{
    const std::vector<int> bars = BarLineXs(page, staff.first, staff.second);
    const int space = (staff.second - staff.first) / 4;
    std::map<std::string, int> signs;
    if (bars.size() < 2)
        return signs;
    for (const TDrawnText &t : DrawnTexts(page))
        if (t.X > bars[0] && t.X < bars[1] && t.Y > staff.first - 2 * space && t.Y < staff.second + 3 * space)
            ++signs[t.Text];
    return signs;
}

const std::string Sharp = GlyphString(Glyph::Sharp), Flat = GlyphString(Glyph::Flat),
                  Natural = GlyphString(Glyph::Natural);

} // namespace

// A key signature of a track that plays no melody (a drum track, an empty
// track, a conductor's C major that the notation program wrote by default)
// does not overrule one of a track with melodic notes at the same tick, nor
// does a drum track's overrule one of a track without notes; among equals
// the later one read stands.
TEST(ImportedScoreReading, TheSongsKeyComesFromTheMelodicTracks)
{
    enum TKind { MelodyTrack, DrumTrack, EmptyTrack, ConductorTrack };
    constexpr int NoKey = 99;
    struct TChunkCase {
        TKind Kind;
        int Sharps; // of its key at tick 0, NoKey for none
    };
    struct TCase {
        const char *What;
        std::vector<TChunkCase> Chunks; // in file order
        uint8_t SongKey;
    };
    const TCase cases[] = {
        {"drums and an empty track after the melody", {{ConductorTrack, 0}, {MelodyTrack, -1}, {DrumTrack, 0}, {EmptyTrack, 0}}, KeyF},
        {"drums before the melody", {{DrumTrack, 0}, {MelodyTrack, -1}, {MelodyTrack, -1}}, KeyF},
        {"a conductor's C after the melody", {{MelodyTrack, -1}, {ConductorTrack, 0}}, KeyF},
        {"the conductor's key alone", {{ConductorTrack, 1}, {MelodyTrack, NoKey}}, KeyG},
        {"a conductor's key over a drum track's", {{ConductorTrack, -1}, {DrumTrack, 0}, {MelodyTrack, NoKey}}, KeyF},
        {"two tracks without notes: the later", {{ConductorTrack, 1}, {EmptyTrack, -1}, {DrumTrack, 0}}, KeyF},
        {"drum tracks alone: the later", {{DrumTrack, 1}, {DrumTrack, -1}}, KeyF},
        {"melodies that disagree: the later one", {{MelodyTrack, -1}, {MelodyTrack, 1}, {DrumTrack, 0}}, KeyG},
        {"no key at all", {{ConductorTrack, NoKey}, {MelodyTrack, NoKey}}, KeyC},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<TChunk> chunks;
        uint8_t channel = 0;
        for (const TChunkCase &k : c.Chunks) {
            TChunk chunk;
            if (k.Sharps != NoKey)
                chunk.Meta(0, 0x59, {uint8_t(int8_t(k.Sharps)), 0});
            if (k.Kind == ConductorTrack)
                chunk.Meta(0, 0x58, {4, 2, 24, 8});
            for (uint32_t i = 0; i < 4 && (k.Kind == MelodyTrack || k.Kind == DrumTrack); ++i)
                chunk.Note(k.Kind == DrumTrack ? DrumChannel : channel, i * Quarter, k.Kind == DrumTrack ? 36 : 65, Quarter);
            if (k.Kind == MelodyTrack)
                ++channel;
            chunks.push_back(chunk);
        }
        TImportedScore score(Format1(chunks));
        EXPECT_EQ(score.Song.TuneList->GetSongKey(), c.SongKey);
    }

    // On the page: the F major of eight melodic tracks over the C major of
    // a drum track read after them: the key signature's flat, and a D flat
    // chord written D flat, F, A flat (C sharp, F, G sharp in C).
    TChunk piano, drums;
    piano.Name("Piano").Meta(0, 0x59, {0xFF, 0});
    for (uint8_t key : {61, 65, 68})
        piano.Note(0, 0, key, 4 * Quarter);
    drums.Name("Drums").Meta(0, 0x59, {0, 0});
    for (uint32_t i = 0; i < 4; ++i)
        drums.Note(DrumChannel, i * Quarter, 36, Quarter);
    TImportedScore score(Format1({Conductor(), piano, drums}));
    const std::vector<std::string> page = score.Page();
    const auto staves = FirstSystemStaves(StaffLineYs(page), 2);
    ASSERT_EQ(staves.size(), 2u);
    std::map<std::string, int> signs = SignsOfFirstBar(page, staves[0]);
    EXPECT_EQ(signs[Flat], 3) << "the key's flat, D flat and A flat";
    EXPECT_EQ(signs[Sharp], 0);
}

// A passage in D minor that turns to A minor: the second violin's E F# G#
// A G and the cello's A G# F# E are written with sharps, each step a second:
// no G flat a diminished third above E, no A flat before A.  Only the G
// after the G sharp needs its natural.
TEST(ImportedScoreReading, ChromaticStepsOfAMinorPassageAreSeconds)
{
    TChunk violin, cello;
    violin.Name("Violin II").Program(0, 40);
    cello.Name("Cello").Program(1, 42);
    constexpr uint8_t ViolinKeys[] = {64, 66, 68, 69, 67};
    constexpr uint8_t CelloKeys[] = {57, 56, 54, 52};
    for (uint32_t i = 0; i < std::size(ViolinKeys); ++i)
        violin.Note(0, i * Eighth, ViolinKeys[i], Eighth);
    for (uint32_t i = 0; i < std::size(CelloKeys); ++i)
        cello.Note(1, i * Eighth, CelloKeys[i], Eighth);
    TImportedScore score(Format1({Conductor(-1, 1), violin, cello}));
    const std::vector<std::string> page = score.Page();
    const auto staves = FirstSystemStaves(StaffLineYs(page), 2);
    ASSERT_EQ(staves.size(), 2u);
    struct TExpected {
        const char *Staff;
        int Sharps, Flats, Naturals;
    };
    const TExpected expected[] = {{"violin", 2, 1, 1}, {"cello", 2, 1, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        std::map<std::string, int> signs = SignsOfFirstBar(page, staves[i]);
        EXPECT_EQ(signs[Sharp], expected[i].Sharps) << expected[i].Staff;
        EXPECT_EQ(signs[Flat], expected[i].Flats) << expected[i].Staff << ": the key signature's alone";
        EXPECT_EQ(signs[Natural], expected[i].Naturals) << expected[i].Staff;
    }
}

// Each instrument in the clef its player reads: guitars in treble with the
// octave below whatever their range (a guitar reaching key 66 from its low
// E is no keyboard), the viola in alto, a keyboard's wide part on a grand
// staff, a bass guitar in bass.
TEST(ImportedScoreReading, ClefsFollowTheInstrument)
{
    struct TCase {
        const char *Name;
        uint8_t Program;
        std::vector<uint8_t> Keys;
        std::vector<int> Clefs; // glyphs of the clefs drawn at the first line's start
    };
    const TCase cases[] = {
        {"Jazz Guitar", 26, {47, 52, 57, 62, 66, 71, 64, 55}, {Glyph::TrebleClef, Glyph::ClefOctaveMark}},
        {"Guitar", 24, {40, 45, 52, 59, 64, 66, 59, 52}, {Glyph::TrebleClef, Glyph::ClefOctaveMark}},
        {"Viola", 41, {48, 55, 60, 64, 67, 69, 62, 57}, {Glyph::CClef}},
        {"Piano", 0, {40, 47, 52, 59, 64, 70, 64, 52}, {Glyph::TrebleClef, Glyph::BassClef}},
        {"Bass", 33, {28, 33, 40, 45, 52, 43, 40, 33}, {Glyph::BassClef}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TChunk part;
        part.Name(c.Name).Program(0, c.Program);
        for (uint32_t bar = 0; bar < 2; ++bar)
            for (uint32_t i = 0; i < c.Keys.size(); ++i)
                part.Note(0, bar * Bar + i * Eighth, c.Keys[i], Eighth);
        TImportedScore score(Format1({Conductor(), part}));
        const std::vector<std::string> page = score.Page();
        // The first staff: five lines that bar lines cross (a beam above
        // the staff is as long as a line).
        const std::vector<int> lines = StaffLineYs(page);
        std::vector<int> bars;
        std::size_t top = 0;
        for (; top + 4 < lines.size() && bars.size() < 2; ++top)
            bars = BarLineXs(page, lines[top], lines[top + 4]);
        ASSERT_GE(bars.size(), 2u);
        const int space = lines[top] - lines[top - 1];
        std::map<std::string, int> clefs;
        for (const TDrawnText &t : DrawnTexts(page))
            if (t.X > bars[0] && t.X < bars[0] + 4 * space)
                ++clefs[t.Text];
        for (int glyph : {Glyph::TrebleClef, Glyph::BassClef, Glyph::CClef, Glyph::ClefOctaveMark}) {
            const bool wanted = std::find(c.Clefs.begin(), c.Clefs.end(), glyph) != c.Clefs.end();
            EXPECT_EQ(clefs[GlyphString(glyph)] > 0, wanted) << "glyph " << glyph;
        }
    }
}

// A brass piece in 2/2 keeps its meter: its bars hold two half notes and
// its time signature reads 2 over 2, or the cut-time sign where the score
// asks for signs; 4/2 is no 3/4.
TEST(ImportedScoreReading, HalfNoteMetersAreDrawnAsTheFileGivesThem)
{
    struct TCase {
        uint8_t Numerator;
        bool AllaBreve;
        std::vector<int> Glyphs; // the time signature's, top to bottom
    };
    const TCase cases[] = {
        {2, false, {Glyph::Digit0 + 2, Glyph::Digit0 + 2}},
        {2, true, {Glyph::CutTime}},
        {4, false, {Glyph::Digit0 + 4, Glyph::Digit0 + 2}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.Numerator) + "/2" + (c.AllaBreve ? " alla breve" : ""));
        TChunk conductor, horn;
        conductor.Meta(0, 0x58, {c.Numerator, 1, 24, 8});
        horn.Name("Horn").Program(0, 60);
        for (uint32_t i = 0; i < 8; ++i)
            horn.Note(0, i * 2 * Quarter, 60 + uint8_t(i % 5), 2 * Quarter);
        TImportedScore score(Format1({conductor, horn}));
        EXPECT_EQ(score.Song.TaktArtList->First()->Meter(), MakeMeter(c.Numerator, 2));
        TPrintSectionData &section = *score.View.ScoreData()->PrintSection;
        section.AllaBreve = c.AllaBreve;
        section.AllaBreveKind = 2; // the cut-time sign
        const std::vector<std::string> page = score.Page();
        const std::vector<int> lines = StaffLineYs(page);
        ASSERT_GE(lines.size(), 5u);
        const std::vector<int> bars = BarLineXs(page, lines[0], lines[4]);
        ASSERT_GE(bars.size(), 3u);
        // Bar 1's header: what stands on the staff between the clef and the
        // first note, by height.
        std::vector<TDrawnText> meter;
        for (const TDrawnText &t : DrawnTexts(page))
            for (int glyph : {Glyph::Digit0 + 2, Glyph::Digit0 + 4, Glyph::CutTime, Glyph::CommonTime})
                if (t.Text == GlyphString(glyph) && t.X > bars[0] && t.X < bars[1] && t.Y > lines[0] - 40 &&
                    t.Y < lines[4] + 40)
                    meter.push_back(t);
        std::sort(meter.begin(), meter.end(), [](const TDrawnText &a, const TDrawnText &b) { return a.Y < b.Y; });
        std::vector<std::string> drawn, wanted;
        for (const TDrawnText &t : meter)
            drawn.push_back(t.Text);
        for (int glyph : c.Glyphs)
            wanted.push_back(GlyphString(glyph));
        EXPECT_EQ(drawn, wanted);
        // Bars of two half notes (4/2: four) stand as wide as their notes
        // ask: bar 2 holds as many notes as the meter's halves.
        EXPECT_EQ(score.Song.TaktArtList->First()->TicksPerBar, int32_t(c.Numerator * 2 * Quarter));
    }
}

// A piano written on two tracks of one program ("Piano Treble", "Piano
// Bass") stands as one instrument: its staves joined by the system bracket,
// one bar number over the pair.  Tracks of two programs, or names of no
// hands, stay apart, each staff with its own number.
TEST(ImportedScoreReading, TwoHandsOfAPianoStandJoined)
{
    struct TCase {
        const char *Upper, *Lower;
        uint8_t LowerProgram;
        bool Joined;
    };
    const TCase cases[] = {
        {"Piano Treble", "Piano Bass", 0, true},
        {"Organ RH", "Organ LH", 0, true},
        {"Piano Treble", "Piano Bass", 32, false},
        {"Piano", "Strings", 0, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Upper) + " / " + c.Lower);
        TChunk upper, lower;
        upper.Name(c.Upper).Program(0, 0);
        lower.Name(c.Lower).Program(1, c.LowerProgram);
        for (uint32_t bar = 0; bar < 40; ++bar)
            for (uint32_t beat = 0; beat < 4; ++beat) {
                upper.Note(0, bar * Bar + beat * Quarter, 72, Quarter);
                lower.Note(1, bar * Bar + beat * Quarter, 48, Quarter);
            }
        TImportedScore score(Format1({Conductor(), upper, lower}));
        ASSERT_EQ(score.Staves().Count(), 2);
        EXPECT_EQ(score.Staves().Items(0)->ToNext, c.Joined);
        EXPECT_EQ(score.Staves().Items(1)->FromLast, c.Joined);

        const std::vector<std::string> page = score.Page();
        const auto staves = FirstSystemStaves(StaffLineYs(page), 2);
        ASSERT_EQ(staves.size(), 2u);
        // The bracket: filled rectangles left of the opening bar line, one
        // a staff, that reach from the upper staff's top line to the lower
        // staff's bottom line without a gap.
        const std::vector<int> bars = BarLineXs(page, staves[0].first, staves[0].second);
        ASSERT_GE(bars.size(), 2u);
        std::vector<std::pair<int, int>> spans;
        for (const std::string &line : page) {
            int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (line.rfind("Rectangle ", 0) == 0 &&
                std::sscanf(line.c_str() + 10, "%d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && x2 < bars[0])
                spans.push_back({y1, y2});
        }
        std::sort(spans.begin(), spans.end());
        int reach = staves[0].first;
        for (const auto &[top, bottom] : spans)
            if (top <= reach)
                reach = std::max(reach, bottom);
        EXPECT_EQ(!spans.empty() && spans.front().first <= staves[0].first && reach >= staves[1].second, c.Joined);
        // Bar numbers (every line's first bar): over each staff, or over the
        // pair's upper staff alone.
        std::map<int, int> numbersOverStaff;
        for (const TDrawnText &t : DrawnTexts(page))
            if (t.Text.find_first_not_of("0123456789") == std::string::npos && t.X < bars[0] + 20)
                for (int s = 0; s < 2; ++s)
                    numbersOverStaff[s] += t.Y < staves[std::size_t(s)].first &&
                                           t.Y > staves[std::size_t(s)].first - (staves[0].second - staves[0].first) * 2;
        EXPECT_GT(numbersOverStaff[0], 0);
        EXPECT_EQ(numbersOverStaff[1] > 0, !c.Joined);
    }
}

// The two hands of a piano on tracks another track lies between ("Piano
// RH", "Strings", "Piano LH"): the left hand's staff stands under the right
// hand's, joined to it, the strings below them.
TEST(ImportedScoreReading, TwoHandsApartInTheFileStandTogether)
{
    TChunk right, strings, left;
    right.Name("Piano RH").Program(0, 0);
    strings.Name("Strings").Program(1, 48);
    left.Name("Piano LH").Program(2, 0);
    for (uint32_t bar = 0; bar < 8; ++bar)
        for (uint32_t beat = 0; beat < 4; ++beat) {
            right.Note(0, bar * Bar + beat * Quarter, 72, Quarter);
            strings.Note(1, bar * Bar + beat * Quarter, 64, Quarter);
            left.Note(2, bar * Bar + beat * Quarter, 48, Quarter);
        }
    TImportedScore score(Format1({Conductor(), right, strings, left}));
    const TPrintTrackList &staves = score.Staves();
    ASSERT_EQ(staves.Count(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < staves.Count(); ++i)
        names.push_back(score.Song.Track(staves.Items(i)->TrackNr)->TrackName);
    EXPECT_EQ(names, (std::vector<std::string>{"Piano RH", "Piano LH", "Strings"}));
    EXPECT_TRUE(staves.Items(0)->ToNext);
    EXPECT_TRUE(staves.Items(1)->FromLast);
    EXPECT_FALSE(staves.Items(1)->ToNext || staves.Items(2)->FromLast);
}

// A note held over a line's start is reminded of its sign in parentheses
// where the key signature does not hold it: a held B flat in F major is
// not.  The reminders of a chord (F sharp, A sharp, C sharp, a column each)
// stand side by side with their parentheses clear of each other.
TEST(ImportedScoreReading, AHeldNoteRemindsOfItsSignAtALineStart)
{
    const std::string parens = GlyphString(Glyph::AccidentalParens);
    struct TDrawnParens {
        std::vector<int> Xs;
        int Width = 0;
    };
    const auto drawnParens = [&](int8_t sharps, std::initializer_list<uint8_t> keys) {
        TChunk piano;
        piano.Name("Piano").Program(0, 0);
        for (const uint8_t key : keys)
            piano.Note(0, 0, key, 40 * Bar);
        TImportedScore score(Format1({Conductor(sharps), piano}));
        TDrawnParens out;
        QString font;
        int size = 0;
        for (const std::string &line : score.Page()) {
            if (line.rfind("SetFontSetting ", 0) == 0) {
                const std::size_t c1 = line.find(','), c2 = line.find(',', c1 + 1);
                font = QString::fromStdString(line.substr(15, c1 - 15));
                size = std::stoi(line.substr(c1 + 1, c2 - c1 - 1));
            } else if (line.rfind("TextOut ", 0) == 0 && line.ends_with("\"" + parens + "\"")) {
                out.Xs.push_back(std::stoi(line.substr(8, line.find(',') - 8)));
                TMeasuringCanvas measure(skPDF);
                measure.SetFont(font, size, 0, 0);
                out.Width = measure.TextWidth(QString::fromStdString(parens));
            }
        }
        return out;
    };
    constexpr int8_t OneFlat = -1;
    EXPECT_TRUE(drawnParens(OneFlat, {70}).Xs.empty()) << "the key signature holds it";
    EXPECT_FALSE(drawnParens(OneFlat, {66}).Xs.empty()) << "a sharp the key does not hold";

    const TDrawnParens chord = drawnParens(0, {66, 70, 73});
    ASSERT_GE(chord.Xs.size(), 3u);
    ASSERT_GT(chord.Width, 0);
    // The first line start's three reminders, left to right.
    std::vector<int> first(chord.Xs.begin(), chord.Xs.begin() + 3);
    std::sort(first.begin(), first.end());
    EXPECT_GE(first[1] - first[0], chord.Width);
    EXPECT_GE(first[2] - first[1], chord.Width);
}

// The title is the one the file gives: a karaoke file's title text, the
// name of a first track that plays nothing, a format-0 sequence's name;
// else, as for a first track that plays a part (named after its
// instrument) or a name programs give a tempo track, the file's name.
TEST(ImportedScoreReading, TheTitleComesFromTheFile)
{
    struct TCase {
        const char *What;
        TBytes File;
        std::string Title;
    };
    TChunk named = Conductor(), tempo = Conductor(), words, melody, namedMelody;
    named.Name("Moonlight Walk");
    tempo.Name("Tempo Track");
    words.Meta(0, 0x01, Text("@KMIDI KARAOKE FILE")).Meta(0, 0x01, Text("@TEvening Song"));
    words.Meta(0, 0x01, Text("@TTraditional")).Meta(Quarter, 0x01, Text("/La"));
    for (uint32_t i = 0; i < 4; ++i) {
        melody.Note(0, i * Quarter, 67, Quarter);
        namedMelody.Note(0, i * Quarter, 67, Quarter);
    }
    namedMelody.Name("Piano");
    TChunk format0;
    format0.Name("Sunday Song");
    for (uint32_t i = 0; i < 4; ++i)
        format0.Note(0, i * Quarter, 67, Quarter);
    const TCase cases[] = {
        {"a named conductor track", Format1({named, melody}), "Moonlight Walk"},
        {"a tempo track", Format1({tempo, melody}), "imported"},
        {"a karaoke title", Format1({Conductor(), words, melody}), "Evening Song"},
        {"a first track that plays", Format1({namedMelody}), "imported"},
        {"a format-0 sequence", Format0(format0), "Sunday Song"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TImportedScore score(c.File);
        EXPECT_EQ(score.View.ScoreData()->PrintSection->Ti1, c.Title);
        EXPECT_TRUE(Drew(Texts(score.Page()), c.Title));
    }
}

// A credit is printed with the name it gives; the label alone, as a new
// score has it in either language, is not.
TEST(ImportedScoreReading, ACreditWithoutANameIsNotPrinted)
{
    TChunk melody;
    for (uint32_t i = 0; i < 4; ++i)
        melody.Note(0, i * Quarter, 67, Quarter);
    TImportedScore score(Format1({Conductor(), melody}));
    TPrintSectionData &section = *score.View.ScoreData()->PrintSection;
    struct TCase {
        std::string Credit;
        bool Printed;
    };
    for (const TCase &c : {TCase{"Words and Music by", false}, TCase{"Text und Musik:", false},
                           TCase{"Text und Musik:  ", false}, TCase{"Words and Music by Ann Lee", true},
                           TCase{"Text und Musik: Ann Lee", true}, TCase{"Ann Lee", true}}) {
        SCOPED_TRACE(c.Credit);
        section.TeR1 = c.Credit;
        const std::vector<std::string> texts = Texts(score.Page());
        EXPECT_EQ(Drew(texts, c.Credit), c.Printed);
    }
}

// The tambourine's head (head type 4 of the General MIDI drum map, shared
// with the side stick) is a drum's head: a black head struck through, its
// middle row inked across most of its width, where a rhythm slash, a
// slanted bar, inks a short run of it.
TEST(ImportedScoreReading, TambourineHeadIsNoRhythmSlash)
{
    EnsureAppAndFonts();
    const auto middleRowShare = [](int glyph) {
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            QFont font(QStringLiteral("ZE6"));
            font.setPixelSize(160);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(40, 120, GlyphText(glyph));
        }
        int top = image.height(), bottom = -1, left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (bottom < 0)
            return 0.0;
        const int middle = (top + bottom) / 2;
        int inked = 0;
        for (int x = left; x <= right; ++x)
            inked += qGray(image.pixel(x, middle)) < 128;
        return double(inked) / double(right - left + 1);
    };
    EXPECT_GT(middleRowShare(Glyph::StruckHead), 0.7);
    EXPECT_GT(middleRowShare(Glyph::BlackHead), 0.7);
    EXPECT_LT(middleRowShare(Glyph::SlashHeadOpen), 0.5) << "the measure tells a slash";

    // A tambourine note on a drum staff draws that head.
    TChunk drums;
    drums.Name("Drums");
    for (uint32_t i = 0; i < 4; ++i)
        drums.Note(DrumChannel, i * Quarter, 54, Quarter);
    TImportedScore score(Format1({Conductor(), drums}));
    EXPECT_TRUE(Drew(Texts(score.Page()), GlyphString(Glyph::StruckHead)));
}

// The number of a line's first bar stands over the clef drawn there: over a
// G clef (with or without its octave mark) above the curl that rises a
// space and a half over the staff, over a bass clef a space above it.
TEST(ImportedScoreReading, BarNumbersStandOverTheClefAtALinesStart)
{
    struct TCase {
        const char *Name;
        uint8_t Program, Key;
        int HalfSpacesClear; // the number's baseline at least this far over the staff
    };
    const TCase cases[] = {{"Flute", 73, 72, 3}, {"Guitar", 24, 55, 3}, {"Bass", 33, 40, 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TChunk part;
        part.Name(c.Name).Program(0, c.Program);
        for (uint32_t i = 0; i < 40 * 4; ++i)
            part.Note(0, i * Quarter, uint8_t(c.Key + (i % 3) * 2), Quarter);
        TImportedScore score(Format1({Conductor(), part}));
        const std::vector<std::string> page = score.Page();
        const std::vector<int> lines = StaffLineYs(page);
        const auto staves = FirstSystemStaves(lines, int(lines.size() / 5));
        ASSERT_GE(staves.size(), 3u);
        const int space = (staves[0].second - staves[0].first) / 4;
        int numbers = 0;
        for (const TDrawnText &t : DrawnTexts(page)) {
            if (t.Text.empty() || t.Text.find_first_not_of("0123456789") != std::string::npos)
                continue;
            for (const auto &[top, bottom] : staves)
                if (t.Y < top && t.Y > top - 4 * space) {
                    SCOPED_TRACE("bar number " + t.Text);
                    ++numbers;
                    EXPECT_GE(2 * (top - t.Y), c.HalfSpacesClear * space + (c.HalfSpacesClear > 2 ? 1 : -2));
                }
        }
        EXPECT_GE(numbers, 2) << "no bar numbers at the lines' starts";
    }
}

} // namespace imported_score_test

namespace imported_score_test {

namespace {

// The x and y of every point of the filled curves drawn (slurs and ties).
std::vector<std::vector<std::pair<int, int>>> CurvesDrawn(const std::vector<std::string> &page)
{
    std::vector<std::vector<std::pair<int, int>>> curves;
    for (const std::string &line : page) {
        if (line.rfind("FillBezierFigure ", 0) != 0)
            continue;
        std::vector<std::pair<int, int>> points;
        for (std::size_t p = line.find('[') + 1; p > 0 && p < line.size() && line[p] != ']';) {
            int x = 0, y = 0, n = 0;
            if (std::sscanf(line.c_str() + p, "%d:%d%n", &x, &y, &n) != 2)
                break;
            points.emplace_back(x, y);
            p += std::size_t(n) + (line[p + std::size_t(n)] == ' ' ? 1 : 0);
        }
        curves.push_back(points);
    }
    return curves;
}

} // namespace

// An F sharp held over many lines in C major: each line's first piece
// reminds of its sharp in parentheses, and the tie coming into it from the
// line before ends left of that sign instead of running through it.
TEST(ImportedScoreReading, ATieIntoALineEndsBeforeTheReminderSign)
{
    TChunk piano;
    piano.Name("Piano").Program(0, 0);
    piano.Note(0, 0, 66, 40 * Bar);
    TImportedScore score(Format1({Conductor(), piano}));
    const std::vector<std::string> page = score.Page();
    const std::string sharp = GlyphString(Glyph::Sharp), parens = GlyphString(Glyph::AccidentalParens);
    const std::vector<TDrawnText> texts = DrawnTexts(page);
    const auto curves = CurvesDrawn(page);
    int reminders = 0;
    for (const TDrawnText &sign : texts) {
        const bool bracketed = sign.Text == sharp && std::any_of(texts.begin(), texts.end(), [&](const TDrawnText &t) {
                                   return t.Text == parens && t.Y == sign.Y && std::abs(t.X - sign.X) < 20;
                               });
        if (!bracketed)
            continue;
        ++reminders;
        // The tie ends where the head's own room begins: right of the sign
        // there is only the head.
        for (const auto &curve : curves) {
            int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
            for (const auto &[x, y] : curve) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (right < sign.X - 200 || left > sign.X + 100 || bottom < sign.Y - 100 || top > sign.Y + 100)
                continue;
            EXPECT_LT(right, sign.X) << "tie " << left << ".." << right << " at the sign at " << sign.X;
        }
    }
    EXPECT_GT(reminders, 2);
}

} // namespace imported_score_test
