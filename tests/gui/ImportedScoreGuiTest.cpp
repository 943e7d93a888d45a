// A MIDI file as a notation program exports it, opened by File > Open in the
// running program: its score names the staves after the tracks, draws the
// drums' notes and the header's tempo of the first note, and the score
// window's SVG export writes pages another program draws without Melvado's
// fonts.  A piano piece as a sequencer writes it reads with the title, key,
// meter, clefs and joined hands the file gives; a band's file with its
// hands apart reads with them joined, its guitar's clef by its program and
// a violin's steps as seconds.  A string piece's chords name their black
// keys as the chord does while a line over a chord lacking its pitch steps
// by seconds.  A rock song's bass line and drums stand clear of each other.
#include "GuiDriver.h"

#include "../common/SMFTrackChunk.h"
#include "../common/StaffInk.h"
#include "base/NotationCodes.h"
#include "drawing/RecordingCanvas.h"
#include "engraving/TLayoutReport.h"
#include "engraving/TScoreBase.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScoreEditorForm.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "shell/TSongForm.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace imported_score_gui_test {

namespace {

constexpr uint16_t Ppq = 480;
constexpr uint32_t Eighth = Ppq / 2, Sixteenth = Ppq / 4, Bar = 4 * Ppq;

// Named tracks, drums on channel 10, D minor, a tempo set at tick 0 and
// changed a sixteenth later, a text about the program at tick 0.
TBytes NotationExport()
{
    TSmfTrackChunk conductor, aria, drums;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {0xFF, 1}).Tempo(0, 500000).Tempo(Sixteenth, 333333);
    conductor.Meta(0, 0x01, smf::Text("Created by a notation program. Input filename: fugue.sco"));
    aria.Name("Aria").Program(0, 73);
    drums.Name("Drum");
    constexpr uint8_t Subject[] = {62, 61, 62, 64, 65, 64, 62, 61};
    for (uint32_t bar = 0; bar < 24; ++bar)
        for (uint32_t i = 0; i < 8; ++i) {
            aria.Note(0, Eighth + bar * Bar + i * Eighth, Subject[i], Eighth);
            drums.Note(9, Eighth + bar * Bar + i * Eighth, i % 4 == 0 ? 36 : 42, Eighth);
        }
    return SmfFormat1({conductor, aria, drums}, Ppq);
}

// A named conductor track in 2/2 whose C major the sequencer wrote by
// default; the piano's two hands on two tracks of one program in F major; a
// nylon guitar with its chords.
TBytes SequencerPianoPiece()
{
    TSmfTrackChunk conductor, right, left, guitar;
    conductor.Name("Moonlight Walk").Meta(0, 0x58, {2, 1, 24, 8}).Meta(0, 0x59, {0, 0}).Tempo(0, 600000);
    right.Name("Piano RH").Program(0, 0).Meta(0, 0x59, {0xFF, 0});
    left.Name("Piano LH").Program(1, 0).Meta(0, 0x59, {0xFF, 0});
    guitar.Name("Guitar").Program(2, 24);
    constexpr uint8_t Tune[] = {65, 67, 69, 70, 72, 70, 69, 67};
    constexpr uint32_t Half = 2 * Ppq;
    for (uint32_t bar = 0; bar < 16; ++bar) // a 2/2 bar holds as many ticks as 4/4
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t at = bar * Bar + i * Ppq;
            right.Note(0, at, Tune[(4 * bar + i) % 8], Ppq);
            if (i % 2 == 0) {
                left.Note(1, at, i == 0 ? 41 : 48, Half);
                for (uint8_t key : {53, 57, 60})
                    guitar.Note(2, at, key, Half);
            }
        }
    return SmfFormat1({conductor, right, left, guitar}, Ppq);
}

// A band's file in F major: the piano's right hand, a jazz guitar named
// for the bass part it plays, the piano's left hand last, and a violin
// whose line steps through black keys.
TBytes BandPiece()
{
    TSmfTrackChunk conductor, right, guitar, left, violin;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {0xFF, 0});
    right.Name("Piano RH").Program(0, 0);
    guitar.Name("Bass-Accomp").Program(1, 26);
    left.Name("Piano LH").Program(2, 0);
    violin.Name("Violin").Program(3, 40);
    constexpr uint8_t Line[] = {64, 66, 68, 67, 62, 68, 71, 69};
    for (uint32_t bar = 0; bar < 8; ++bar)
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t at = bar * Bar + i * Ppq;
            right.Note(0, at, 72, Ppq);
            guitar.Note(1, at, i % 2 == 0 ? 48 : 55, Ppq);
            left.Note(2, at, 41, Ppq);
            violin.Note(3, at, Line[(4 * bar + i) % 8], Ppq);
        }
    return SmfFormat1({conductor, right, guitar, left, violin}, Ppq);
}

// A string piece in D major: an F sharp major chord over a cello falling
// through its A sharp; then a violin stepping E F# G# G over an open fifth
// F-C, twice, the second time into an F minor chord struck with its G sharp.
TBytes StringPiece()
{
    TSmfTrackChunk conductor, violin, strings, cello;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {2, 0});
    violin.Name("Violin").Program(0, 40);
    strings.Name("Strings").Program(1, 48);
    cello.Name("Cello").Program(2, 42);
    for (uint8_t key : {66, 70, 73})
        strings.Note(1, 0, key, Bar);
    constexpr uint8_t Falling[] = {48, 47, 46, 45}, Steps[] = {76, 78, 80, 79};
    violin.Note(0, 0, 74, Bar);
    for (uint32_t i = 0; i < 4; ++i) {
        cello.Note(2, i * Ppq, Falling[i], Ppq);
        violin.Note(0, Bar + i * Ppq, Steps[i], Ppq).Note(0, 2 * Bar + i * Ppq, Steps[i], Ppq);
    }
    for (uint8_t key : {65, 72})
        strings.Note(1, Bar, key, Bar);
    for (uint8_t key : {65, 68, 72})
        strings.Note(1, 2 * Bar + 2 * Ppq, key, 2 * Ppq);
    cello.Note(2, Bar, 50, 2 * Bar);
    return SmfFormat1({conductor, violin, strings, cello}, Ppq);
}

// A rock song: a bass leaping from a ledger-line C4 or D4 down to F2 and
// G2 on eighths (its stems point down, the beams under the low notes),
// drums below with sixteenths of the hi-hat over bass drum and snare (the
// hi-hat's stems and beams rise above the drum staff).
TBytes RockSong()
{
    TSmfTrackChunk conductor, bass, drums;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {0, 0});
    bass.Name("Bass").Program(0, 33);
    drums.Name("Drums");
    constexpr uint8_t Line[] = {60, 41, 62, 41, 60, 43, 62, 41};
    constexpr uint8_t Kick = 36, Snare = 38, ClosedHat = 42, Crash = 49;
    constexpr uint32_t Bars = 8;
    for (uint32_t i = 0; i < Bars * 8; ++i)
        bass.Note(0, i * Eighth, Line[i % 8], Eighth);
    for (uint32_t t = 0; t < Bars * Bar; t += Sixteenth) {
        drums.Note(9, t, t % Bar == 0 ? Crash : ClosedHat, Sixteenth);
        if (t % Ppq == 0)
            drums.Note(9, t, (t / Ppq) % 2 ? Snare : Kick, Sixteenth);
    }
    return SmfFormat1({conductor, bass, drums}, Ppq);
}

// A slow rock's right hand in a file counted in 1024 ticks a quarter, which
// can hold a triplet's place only rounded: each bar a long-short pair, a
// triplet, a long-short pair and a quarter.
TBytes SlowRockAt1024()
{
    constexpr uint16_t Division = 1024;
    TSmfTrackChunk conductor, piano;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {0, 0});
    piano.Name("Piano").Program(0, 0);
    // Thirds of a beat, and the keys struck at them.
    constexpr uint32_t Thirds[] = {0, 2, 3, 4, 5, 6, 8, 9};
    constexpr uint8_t Keys[] = {67, 69, 71, 72, 74, 72, 71, 69};
    const auto at = [](uint32_t third) { return (third * Division + 1) / 3; };
    for (uint32_t bar = 0; bar < 4; ++bar)
        for (std::size_t i = 0; i < std::size(Thirds); ++i) {
            const uint32_t first = 12 * bar + Thirds[i], next = i + 1 < std::size(Thirds) ? 12 * bar + Thirds[i + 1]
                                                                                        : 12 * (bar + 1);
            piano.Note(0, at(first), Keys[i], at(next) - at(first));
        }
    return SmfFormat1({conductor, piano}, Division);
}

} // namespace

class TImportedScoreGuiTest : public TGuiTest {
protected:
    // The file written to the user's folder, opened by File > Open and shown
    // as a score; null (with the failure recorded) where a step fails.
    TScorePageView *OpenAsScore(const QString &name, const TBytes &bytes)
    {
        const QString file = UserFile(name);
        WriteTestFile(file, bytes);
        OpenWithFileMenu(file, {StartMidiImport()});
        if (!WaitFor([&] { return SongWindow() != nullptr; })) {
            ADD_FAILURE() << "no song window";
            return nullptr;
        }
        if (SongWindow()->HasScoreView())
            Trigger(QStringLiteral("ShowTapeBttn"));
        Trigger(QStringLiteral("ShowScoreButton"));
        auto *view = WaitForWidget<TScorePageView>(QStringLiteral("ScorePageView"));
        if (!view || !WaitFor([&] { return view->isVisible() && view->PrintPageCount() >= 1; })) {
            ADD_FAILURE() << "no score page";
            return nullptr;
        }
        return view;
    }

    // What the view's pages draw, staff by staff and bar by bar.
    static std::vector<TLayoutReportBar> Report(TScorePageView &view)
    {
        TLayoutReport report;
        view.Core()->Engine().SetLayoutReport(&report);
        TMeasuringCanvas pages(skPDF);
        view.Core()->DrawPages(pages);
        view.Core()->Engine().SetLayoutReport(nullptr);
        return report.Bars();
    }
};

TEST_F(TImportedScoreGuiTest, AnExportedMidiFileReadsAsAScoreAndExportsAsSvg)
{
    TScorePageView *view = OpenAsScore(QStringLiteral("fugue.mid"), NotationExport());
    ASSERT_NE(view, nullptr);

    TRecordingCanvas page(skPDF);
    view->Core()->DrawPage(page, 0);
    std::vector<std::string> texts;
    for (const std::string &line : page.Log())
        if (line.rfind("TextOut ", 0) == 0)
            texts.push_back(line.substr(line.find('"') + 1, line.size() - line.find('"') - 2));
    const auto drew = [&](const std::string &t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const char *shown : {"Aria", "Drum", "Tempo: 180"})
        EXPECT_TRUE(drew(shown)) << shown;
    for (const char *absent : {"Part", "Tempo: 120"})
        EXPECT_FALSE(drew(absent)) << absent;
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(),
                             [](const std::string &t) { return t.find("Created") != std::string::npos; }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedScore")).isEmpty());

    auto *form = WaitForWidget<TScoreEditorForm>(QStringLiteral("F_ScoreEditor"));
    ASSERT_NE(form, nullptr);
    auto *exports = form->ViewMenu()->findChild<QMenu *>(QStringLiteral("EMFExportPopupMenu"));
    ASSERT_NE(exports, nullptr);
    ASSERT_EQ(exports->actions().size(), 3);
    const QString svg = UserFile(QStringLiteral("fugue.svg"));
    AnswerNextDialog(ChooseFile(svg));
    exports->actions()[2]->trigger();
    QFile written(svg);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray document = written.readAll();
    EXPECT_TRUE(document.contains("<use xlink:href=\"#g"));
    for (const char *font : {"font-family:ZE6", "font-family:DA5d"})
        EXPECT_FALSE(document.contains(font)) << font;
    const int pages = view->PrintPageCount();
    const TScoreData &layout = *view->Core()->ScoreData();
    EXPECT_TRUE(document.contains(
        QStringLiteral("viewBox=\"0 0 %1 %2\"").arg(layout.PWith).arg(pages * layout.PHeight).toUtf8()));
    EXPECT_FALSE(document.contains("#FF0000")) << "no mark of the screen";
}

TEST_F(TImportedScoreGuiTest, ASequencersPianoPieceReadsWithItsTitleKeyMeterAndHands)
{
    TScorePageView *view = OpenAsScore(QStringLiteral("walk.mid"), SequencerPianoPiece());
    ASSERT_NE(view, nullptr);

    const TTapeSong &song = *SongWindow()->Song();
    constexpr uint8_t KeyF = 6;
    EXPECT_EQ(song.TuneList->GetSongKey(), KeyF) << "the hands' F major, not the conductor's default C";
    EXPECT_EQ(song.TaktArtList->First()->Meter(), MakeMeter(2, 2));
    const TPrintSectionData &section = *view->Core()->ScoreData()->PrintSection;
    EXPECT_EQ(section.Ti1, "Moonlight Walk");
    const TPrintTrackList &staves = *section.PrintTrackList;
    ASSERT_EQ(staves.Count(), 3);
    EXPECT_TRUE(staves.Items(0)->ToNext);
    EXPECT_TRUE(staves.Items(1)->FromLast);
    EXPECT_FALSE(staves.Items(1)->ToNext) << "the guitar is no third hand";
    constexpr uint8_t TrebleOctaveDown = 3;
    EXPECT_EQ(staves.Items(2)->KeyType, TrebleOctaveDown);

    TRecordingCanvas page(skPDF);
    view->Core()->DrawPage(page, 0);
    const std::vector<std::string> &log = page.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string &line) {
        return line.rfind("TextOut ", 0) == 0 && line.find("\"Moonlight Walk\"") != std::string::npos;
    }));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedPianoPiece")).isEmpty());
}

// The two hands stand together though the guitar lies between them in the
// file, the guitar reads treble-8vb by its program whatever its name, and
// the violin's steps through black keys are written as seconds.
TEST_F(TImportedScoreGuiTest, ABandsFileReadsWithJoinedHandsAGuitarClefAndStepsAsSeconds)
{
    TScorePageView *view = OpenAsScore(QStringLiteral("band.mid"), BandPiece());
    ASSERT_NE(view, nullptr);

    const TTapeSong &song = *SongWindow()->Song();
    const TPrintTrackList &staves = *view->Core()->ScoreData()->PrintSection->PrintTrackList;
    std::vector<std::string> names;
    for (int i = 0; i < staves.Count(); ++i)
        names.push_back(song.Track(staves.Items(i)->TrackNr)->TrackName);
    EXPECT_EQ(names, (std::vector<std::string>{"Piano RH", "Piano LH", "Bass-Accomp", "Violin"}));
    ASSERT_EQ(staves.Count(), 4);
    EXPECT_TRUE(staves.Items(0)->ToNext && staves.Items(1)->FromLast);
    constexpr uint8_t TrebleOctaveDown = 3;
    EXPECT_EQ(staves.Items(2)->KeyType, TrebleOctaveDown);

    const std::vector<TLayoutReportBar> report = Report(*view);
    std::vector<std::string> violin;
    for (const TLayoutReportBar &bar : report)
        if (bar.Staff == 3 && (bar.Bar == 1 || bar.Bar == 2))
            for (const std::string &note : bar.Notes)
                violin.push_back(note.substr(note.find(':') + 1));
    EXPECT_EQ(violin, (std::vector<std::string>{"E4", "F#4", "G#4", "G4", "D4", "G#4", "B4", "A4"}));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedBandPiece")).isEmpty());
}

// A chord's black keys are named by the chord, also where a line passes the
// same pitch in another octave; a line's step over a chord that does not
// sound its pitch stays a second; struck with a chord that does, it takes
// the chord's name.
TEST_F(TImportedScoreGuiTest, AStringPiecesChordsNameTheirTonesAndItsLineStepsBySeconds)
{
    TScorePageView *view = OpenAsScore(QStringLiteral("strings.mid"), StringPiece());
    ASSERT_NE(view, nullptr);

    const TTapeSong &song = *SongWindow()->Song();
    const TPrintTrackList &staves = *view->Core()->ScoreData()->PrintSection->PrintTrackList;
    std::map<std::string, int> staffOf;
    for (int i = 0; i < staves.Count(); ++i)
        staffOf[song.Track(staves.Items(i)->TrackNr)->TrackName] = i;
    ASSERT_EQ(staffOf.size(), 3u);

    const std::vector<TLayoutReportBar> report = Report(*view);
    const auto names = [&](const char *track, int32_t bar) {
        std::vector<std::string> found;
        for (const TLayoutReportBar &r : report)
            if (r.Staff == staffOf.at(track) && r.Bar == bar)
                for (const std::string &note : r.Notes)
                    found.push_back(note.substr(note.find(':') + 1));
        return found;
    };
    struct TCase {
        const char *Track;
        int32_t Bar;
        std::vector<std::string> Names;
    };
    const TCase cases[] = {
        {"Strings", 1, {"C#5", "A#4", "F#4"}},
        {"Cello", 1, {"C3", "B2", "A#2", "A2"}},
        {"Violin", 2, {"E5", "F#5", "G#5", "G5"}},
        {"Violin", 3, {"E5", "F#5", "Ab5", "G5"}},
        {"Strings", 3, {"C5", "Ab4", "F4"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Track) + " bar " + std::to_string(c.Bar));
        std::vector<std::string> drawn = names(c.Track, c.Bar);
        // Rests and the open fifth's held notes are not compared; a chord is
        // listed from its top.
        std::erase_if(drawn, [&](const std::string &n) {
            return std::find(c.Names.begin(), c.Names.end(), n) == c.Names.end() &&
                   n.find_first_of("#b") == std::string::npos;
        });
        EXPECT_EQ(drawn, c.Names);
    }
}

// The lowest ink of the bass staff (its beams under the low notes) keeps
// half a staff space above the highest ink of the drum staff (the hi-hat's
// beams over it) on the score's first page.
TEST_F(TImportedScoreGuiTest, ARockSongsBassAndDrumsStandClearOfEachOther)
{
    using namespace staff_ink;
    TScorePageView *view = OpenAsScore(QStringLiteral("rock.mid"), RockSong());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Core()->ScoreData()->PrintSection->PrintTrackList->Count(), 2);

    TRecordingCanvas page(skPDF);
    view->Core()->DrawPage(page, 0);
    const std::vector<std::string> &log = page.Log();
    const std::vector<int> lines = StaffLineYs(log);
    ASSERT_GE(lines.size(), 10u);
    const int space = lines[1] - lines[0];
    const std::size_t bass = TextLine(log, "Bass"), drums = TextLine(log, "Drums");
    ASSERT_LT(bass, drums);
    ASSERT_LT(drums, log.size());
    const std::size_t meter = TextLine(log, "4", bass);
    ASSERT_LT(meter, drums);
    const int header = TextX(log[meter]) + space;
    const TInkSpan upper = StaffInk(log, bass, drums, header, space, lines[0] - 8 * space, lines[9]);
    const TInkSpan lower = StaffInk(log, drums, log.size(), header, space, lines[0], lines[9]);
    ASSERT_GT(upper.Bottom, lines[4] + 2 * space) << "no beam under the bass staff";
    ASSERT_LT(lower.Top, lines[5] - 2 * space) << "no beam over the drum staff";
    EXPECT_GE(lower.Top - upper.Bottom, space / 2)
        << "the bass reaches down to " << upper.Bottom << ", the drums up to " << lower.Top;
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedRockSong")).isEmpty());
}

// A pop song's bass on a jazz guitar program, named "Bass" and playing G1 to
// C3, and drums whose closed and open hi-hats are struck together at every
// sixteenth.
TBytes BassOnAGuitarProgramAndDoubledHats()
{
    TSmfTrackChunk conductor, bass, drums;
    conductor.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {0, 0});
    bass.Name("Bass").Program(0, 26);
    drums.Name("Drums");
    constexpr uint8_t Line[] = {31, 36, 38, 43, 45, 48, 43, 36};
    constexpr uint8_t Kick = 36, ClosedHat = 42, OpenHat = 46;
    constexpr uint32_t Bars = 4;
    for (uint32_t i = 0; i < Bars * 8; ++i)
        bass.Note(0, i * Eighth, Line[i % 8], Eighth);
    for (uint32_t t = 0; t < Bars * Bar; t += Sixteenth) {
        drums.Note(9, t, ClosedHat, Sixteenth).Note(9, t, OpenHat, Sixteenth);
        if (t % Ppq == 0)
            drums.Note(9, t, Kick, Sixteenth);
    }
    return SmfFormat1({conductor, bass, drums}, Ppq);
}

// The bass line reads in the bass clef though its program is a guitar's;
// the two hi-hats struck together stand side by side, no head drawn on
// another, on every page of the score.
TEST_F(TImportedScoreGuiTest, ABassOnAGuitarProgramReadsInTheBassClefAndDoubledHatsStandSideBySide)
{
    TScorePageView *view = OpenAsScore(QStringLiteral("pop.mid"), BassOnAGuitarProgramAndDoubledHats());
    ASSERT_NE(view, nullptr);
    const TPrintTrackList &staves = *view->Core()->ScoreData()->PrintSection->PrintTrackList;
    ASSERT_EQ(staves.Count(), 2);
    EXPECT_EQ(staves.Items(0)->KeyType, ck_Bass);
    EXPECT_EQ(staves.Items(1)->KeyType, KeyTypeNoteMap);

    const std::vector<TLayoutReportBar> report = Report(*view);
    int drumBars = 0;
    for (const TLayoutReportBar &bar : report) {
        // The score's bars after the song's are empty.
        if (bar.Staff != 1 || bar.Notes.empty())
            continue;
        ++drumBars;
        // Each head by its tick, place and column: none twice.
        std::set<std::string> places;
        std::size_t heads = 0;
        for (const std::string &note : bar.Notes) {
            ++heads;
            EXPECT_TRUE(places.insert(note.substr(0, note.find('/'))).second)
                << "two heads drawn on one another: " << TLayoutReport::FormatLine(bar);
        }
        EXPECT_EQ(heads, 16u * 2 + 4) << TLayoutReport::FormatLine(bar);
    }
    EXPECT_EQ(drumBars, 4);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ImportedPopSong")).isEmpty());
}

// Every bar of the slow rock is written in triplets: each head on a third
// of its beat, three beats bracketed, none a sixteenth figure.
TEST_F(TImportedScoreGuiTest, ASlowRockInAnyDivisionIsWrittenInTriplets)
{
    TScorePageView *view = OpenAsScore(QStringLiteral("slowrock.mid"), SlowRockAt1024());
    ASSERT_NE(view, nullptr);
    const std::vector<TLayoutReportBar> report = Report(*view);
    const int32_t third = SongWindow()->Song()->ppQTickerRes / 3;
    int bars = 0;
    for (const TLayoutReportBar &bar : report) {
        if (bar.Notes.empty())
            continue;
        ++bars;
        SCOPED_TRACE(TLayoutReport::FormatLine(bar));
        EXPECT_EQ(bar.Tuplets, 3);
        EXPECT_EQ(bar.Notes.size(), 8u);
        for (const std::string &note : bar.Notes)
            EXPECT_EQ(std::stol(note.substr(0, note.find(':'))) % third, 0) << note;
    }
    EXPECT_EQ(bars, 4);
}

} // namespace imported_score_gui_test
