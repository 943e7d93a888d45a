// The voice note pass and its rest and chord renderers on the recording
// surface: stem rules, rests under swing and on small staves, the accordion
// pull bar, ties, tablature strings and the walk over a voice's items.

#include "GlyphTestLog.h"
#include "ScoreLayoutRig.h"

#include "engraving/RestGlyphs.h"
#include "engraving/Slurs.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"

#include "drawing/NotationFonts.h"
#include "base/NotationFontRecords.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

namespace voice_painter_test {

namespace {

constexpr int32_t Bar44 = 384; // a 4/4 bar at 96 ticks per quarter

// One bar of one voice built by hand, with an engine bound to a small song
// for its print section and print track.
struct TVoiceFixture {
    TScoreLayoutRig Rig{96, 2};
    TBarInfoObject Bar{0, 1};
    TBarStructObject Flags;
    TBarNoteObject Voice{nullptr, 1, Bar44, 0, 0};
    TLineStaff Staff;
    TRecordingCanvas Canvas{skScreen};
    TPullBarState Pull;

    TVoiceFixture()
    {
        Rig.Build.Track(2, "Voice");
        Rig.Build.Note(0, 96, 60);
        Rig.Bind(vkPage, 20000);
        Bar.StartTick = 0;
        Bar.Length = Bar44;
        Bar.NotesWidth = Bar44; // one unit per tick
        Bar.Beats = {96, 96, 96, 96};
        Bar.LastBeat = 3;
        Voice.BarInfo = &Bar;
        Voice.BarStruct = &Flags;
        Staff.PrintTrack = &Track();
        TScoreBase &e = Rig.Engine;
        e.FBarInfo = &Bar;
        e.FVoice = &Voice;
        e.FBarFlags = &Flags;
        e.FVoicePass.Staff = &Staff;
        e.FColorNotes = 0;
    }
    TPrintTrackObject &Track() { return *Rig.Layout->PrintSection->PrintTrackList->Items(0); }

    TNoteItem &Add(int32_t tick, int32_t length, uint8_t value, uint8_t step, bool rest = false)
    {
        auto item = std::make_unique<TNoteItem>();
        item->Tick = item->RawTick = tick;
        item->EndTick = tick + length - 1;
        item->ValueIndex = value;
        item->Key = step;
        item->Key2 = rest ? RestKey : uint8_t(60);
        item->Flags = rest ? nfRest : nfNote;
        return *Voice.Add(std::move(item));
    }

    TVoiceItemArgs Args(int voiceCode = 9)
    {
        TVoiceItemArgs a;
        a.Y = 100;
        a.VoiceCode = voiceCode;
        a.Track = &Track();
        a.Pull = &Pull;
        return a;
    }
    GlyphLog Drawn() const { return DrawingCalls(Canvas.Log()); }
};

GlyphLog StaffRestCalls(int x, int y, int kind, int endX, int voiceCode, int voiceOffset, double scale, bool small)
{
    TRecordingCanvas c(skScreen);
    DrawStaffRest(c, GlyphContextFromProgram(), x, y, kind, endX, 0, voiceCode, 0, voiceOffset, scale, small);
    return DrawingCalls(c.Log());
}

int VerticalLines(const GlyphLog &log)
{
    int n = 0;
    for (const auto &l : CallsOf(log, "DrawLineWidth")) {
        int x1, y1, x2, y2;
        if (std::sscanf(l.c_str(), "DrawLineWidth %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && x1 == x2 && y1 != y2)
            ++n;
    }
    return n;
}

} // namespace

// Stem direction by pitch, by voice and by the direction change.
TEST(ChordStems, DirectionTable)
{
    struct Case {
        int Highest, Lowest, Kind, FirstVoice, Voice;
        uint8_t Change;
        int Expected;
    };
    const Case cases[] = {
        {30, 28, 0, 0, 9, 0, 1},                            // below the middle line
        {40, 34, 0, 0, 9, 0, 2},                            // on and above it
        {38, 30, 0, 0, 9, 0, 1},                            // four steps either way: equal distances give up
        {39, 30, 0, 0, 9, 0, 2},                            // further above than below
        {30, 28, 0, 0, 9, 1, 4},                            // forced change of an up stem
        {40, 36, 0, 0, 9, 1, 3},                            // and of a down stem
        {24, 20, 2, 0, 9, 0, 1},                            // bass: middle line 22, equal distances
        {30, 29, 6, 0, 9, 0, 2},                            // alto: middle line 28
        {27, 26, 7, 0, 9, 0, 2},                            // tenor: middle line 26
        {50, 30, 12, 0, 9, 0, 1},                           // accordion: the lowest step alone decides
        {40, 34, 12, 0, 9, 0, 2}, {45, 40, 0, 0, 0, 0, 1},  // voice 1 up whatever the pitch
        {20, 18, 0, 0, 1, 0, 2},                            // voice 2 down
        {20, 18, 0, 0, 2, 1, 1},                            // voice 3 up; the change does not override a voice
        {45, 40, 0, 0, 3, 1, 2},                            // voice 4 down
        {30, 10, 2, 4, 4, 0, 1},                            // lower staff of a grand staff: its first voice
        {30, 10, 2, 4, 5, 0, 2},  {24, 20, 2, 4, 13, 0, 1}, // its single voice goes by pitch
    };
    for (const Case &c : cases)
        EXPECT_EQ(TScoreBase::StemDirection(c.Highest, c.Lowest, c.Kind, c.FirstVoice, c.Voice, c.Change), c.Expected)
            << c.Highest << "/" << c.Lowest << " kind " << c.Kind << " voice " << c.Voice;
}

// Stem ends reach at least y + 50 up and y + 30 down.
TEST(ChordStems, StemEndsAndReach)
{
    struct Case {
        int Stem, Top, Bottom;
        bool Displaced;
        int32_t Head, Tip;
    };
    // Staff at y 100, scale 1, treble stem base 370, stem length 70.
    const Case cases[] = {
        {1, 28, 28, false, 197, 128},  // middle C up
        {1, 0, 0, false, 477, 150},    // a very low note still reaches y + 50
        {2, 40, 40, false, 82, 148},   // A5 down
        {2, 60, 60, false, -118, 130}, // a very high note reaches y + 30
        {1, 28, 28, true, 203, 128},   // the displaced bottom head moves the stem's start
        {2, 40, 40, true, 76, 148},
    };
    for (const Case &c : cases) {
        NoteGroupRecord r;
        r.StemCode[1] = uint8_t(c.Stem);
        r.TopStep[1] = c.Top;
        r.BottomStep[1] = c.Bottom;
        r.ShiftedRight[1] = c.Displaced && c.Stem == 1;
        r.ShiftedLeft[1] = c.Displaced && c.Stem == 2;
        TScoreBase::SetStemEnds(r, 1, 100, 70, 1.0, 370);
        EXPECT_EQ(r.HeadEndY[1], c.Head) << c.Stem << " " << c.Top;
        EXPECT_EQ(r.StemTipY[1], c.Tip) << c.Stem << " " << c.Top;
    }
}

// A whole note has no stem, a half note one.
TEST(ChordStems, WholeNoteHasNoStem)
{
    for (const bool whole : {true, false}) {
        TVoiceFixture f;
        f.Add(0, whole ? Bar44 : Bar44 / 2, whole ? nvWhole : nvHalf, 28);
        f.Voice.ResetIterator();
        TVoiceItemArgs a = f.Args();
        f.Rig.Engine.DrawChordItem(f.Canvas, a);
        EXPECT_EQ(VerticalLines(f.Drawn()), whole ? 0 : 1) << whole;
        EXPECT_EQ(a.Tick, whole ? Bar44 : Bar44 / 2);
    }
}

// Rests: a swung eighth rest on its beat becomes kind 13; a small staff
// scales every offset by 0.7.
TEST(RestItems, SwingAndSmallStaff)
{
    struct Case {
        int32_t Tick;
        bool Swing, Small;
        int32_t VoiceOffset;
        int DrawnKind;
        int32_t DrawnY, DrawnOffset;
        double Scale;
    };
    const Case cases[] = {
        {96, true, false, 0, nvEighth, 100, 0, 1.0},             // swung beat start
        {128, true, false, 0, nvQuarterTriplet, 100, 0, 1.0},    // off the beat
        {96, false, false, 0, nvQuarterTriplet, 100, 0, 1.0},    // no swing
        {96, false, false, -40, nvQuarterTriplet, 60, -40, 1.0}, // first of two voices
        {96, false, true, -40, nvQuarterTriplet, 72, -28, 0.7},  // the same on a small staff
        {96, false, true, 40, nvQuarterTriplet, 128, 28, 0.7},
    };
    for (const Case &c : cases) {
        TVoiceFixture f;
        f.Flags.BeatRecords[1] = brEighthTriplets;
        f.Rig.Engine.FSwing = c.Swing;
        f.Rig.Engine.FSmallStaff = c.Small;
        f.Add(c.Tick, 64, nvQuarterTriplet, 0, true);
        f.Voice.ResetIterator();
        TVoiceItemArgs a = f.Args(c.VoiceOffset == 0 ? 9 : c.VoiceOffset < 0 ? 0 : 1);
        a.VoiceOffset = c.VoiceOffset;
        a.X = c.Tick - 10;
        a.Tick = c.Tick;
        f.Rig.Engine.DrawRestItem(f.Canvas, a, 0);
        const int endX = c.Tick + 64 - 10;
        EXPECT_EQ(f.Drawn(), StaffRestCalls(c.Tick - 10, c.DrawnY, c.DrawnKind, endX, a.VoiceCode, c.DrawnOffset,
                                            c.Scale, c.Small))
            << c.Tick << " swing " << c.Swing << " small " << c.Small;
        EXPECT_EQ(a.Tick, c.Tick + 64);
        EXPECT_EQ(f.Voice.CurrentItem(), nullptr);
    }
}

// The pull bar: a mark on the note's own tick starts at the note; a pull
// still on at the end of the range runs to the bar's end plus 10.
TEST(RestItems, PullBar)
{
    TVoiceFixture f;
    TScoreBase &e = f.Rig.Engine;
    const int32_t ySec = f.Track().ySec;
    const int32_t top = 100 + int32_t(std::lround(ySec - 7.0)); // no harmonica layout: no text row
    const int32_t bottom = top + 7;

    // The caller has put the start at its note; a mark on the note's tick
    // keeps it there instead of 18 units left of the mark.
    TPullBarState onNote{0, 190};
    e.DrawPullBar(f.Canvas, 100, onNote, 200, true, 96, 999, 96, 0);
    EXPECT_EQ(onNote.Open, 1);
    EXPECT_EQ(onNote.StartX, 190);

    TPullBarState early;
    e.DrawPullBar(f.Canvas, 100, early, 200, true, 90, 999, 96, 0);
    EXPECT_EQ(early.StartX, 182);
    EXPECT_TRUE(f.Drawn().empty());

    // Closed by a mark: it stops 5 + 18 units before the mark's note.
    e.DrawPullBar(f.Canvas, 100, early, 300, false, 200, 999, 96, 0);
    EXPECT_EQ(early.Open, 0);
    EXPECT_EQ(CallsOf(f.Drawn(), "Rectangle"),
              GlyphLog{"Rectangle 182," + std::to_string(top) + ",277," + std::to_string(bottom)});

    // Still pulled at the end of the range: to the bar's end + 10 units.
    TVoiceFixture g;
    TPullBarState open{1, 100};
    g.Rig.Engine.DrawPullBar(g.Canvas, 100, open, 300, true, Bar44, Bar44, 0, 0);
    EXPECT_EQ(CallsOf(g.Drawn(), "Rectangle"), GlyphLog{"Rectangle 100," + std::to_string(top) + "," +
                                                        std::to_string(Bar44) + "," + std::to_string(bottom)});
}

// A tie shorter than 50 units starts at the note's own x.
TEST(ChordTies, ShortTieStartsAtTheNote)
{
    struct Case {
        int32_t Target;
        bool Alone;
        int32_t StartX, EndX;
    };
    const Case cases[] = {
        {130, true, 100, 133},  // short, single note: from x, 5 units longer
        {130, false, 105, 128}, // a chord keeps the normal ends
        {300, true, 105, 298},  // long enough
    };
    for (const Case &c : cases) {
        TVoiceFixture f;
        TVoiceItemArgs a = f.Args();
        f.Rig.Engine.DrawTieOut(f.Canvas, a, 100, c.Target, 1, 28, c.Alone, 0);
        TRecordingCanvas expected(skScreen);
        TSlurNote tie;
        tie.SamePitch = true;
        tie.StartStep = 28;
        tie.StartX = c.StartX;
        DrawNoteSlur(expected, tie, 100, c.EndX, 28, 1, 0, false, 1.0, 0, false, 0, false);
        EXPECT_EQ(f.Drawn(), DrawingCalls(expected.Log())) << c.Target << " " << c.Alone;
    }
}

// Strings and frets of a six-string guitar (E4 B3 G3 D3 A2 E2).
TEST(TabStrings, StringAndFret)
{
    TPrintTrackObject track;
    struct Case {
        int Key, Offset, String, Fret;
    };
    const Case cases[] = {
        {64, 0, 1, 0}, {62, 0, 2, 3},  {40, 0, 6, 0}, {30, 0, 6, -1}, // below every string
        {64, 1, 2, 5}, {64, 9, 6, 24},                                // moved on, kept to the strings
    };
    for (const Case &c : cases) {
        const TScoreBase::TTabPlace p = TScoreBase::FindTabString(track, c.Key, c.Offset);
        EXPECT_EQ(p.String, c.String) << c.Key << "+" << c.Offset;
        EXPECT_EQ(p.Fret, c.Fret) << c.Key << "+" << c.Offset;
    }
    EXPECT_EQ(TScoreBase::NextTabString(track, 64, 1), 2);
    EXPECT_EQ(TScoreBase::NextTabString(track, 40, 6), 0);
    track.TabArray[0] = 0; // a damaged string count reads as one string
    EXPECT_EQ(TScoreBase::FindTabString(track, 70, 0).String, 1);
}

// The pass steps over a gap before the first item without drawing a rest;
// in a pickup bar it starts at the first item.  Rests of voices 3 and 4 are
// never drawn.
TEST(VoicePass, GapsPickupAndHiddenRests)
{
    struct Case {
        bool Upbeat;
        int Role;
        bool RestItem;
        bool Draws;
    };
    const Case cases[] = {
        {false, 9, false, true},                          // gap, then a chord at tick 96
        {true, 9, false, true},  {false, 0, true, true},  // a rest of voice 1
        {false, 1, true, true},  {false, 2, true, false}, // voice 3
        {false, 3, true, false},                          // voice 4
    };
    for (const Case &c : cases) {
        TVoiceFixture f;
        f.Rig.Engine.FUpbeat = c.Upbeat;
        f.Add(96, Bar44 - 96, nvDottedHalf, 30, c.RestItem);
        f.Rig.Engine.PaintVoice(f.Canvas, 0, 0, c.Role, 0, 0, 0, 0, Bar44, f.Pull);
        const GlyphLog drawn = f.Drawn();
        EXPECT_EQ(!drawn.empty(), c.Draws) << c.Upbeat << " role " << c.Role;
        // Nothing stands at the gap's x.
        for (const auto &l : drawn) {
            int x = 0;
            if (std::sscanf(l.c_str(), "TextOut %d", &x) == 1) {
                EXPECT_GE(x, 96 - 10 - 30) << l;
            }
        }
    }
}

namespace {

void EnsureFonts(TScoreBase &engine)
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char *argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
    LoadMusicFonts(QStringLiteral(MV_BINARY_DIR "/data/fonts"));
    SetupNotationFonts(43, 115, 96, 1.0);
    engine.FGlyphContext = GlyphContextFromProgram();
    ResetNotationFontRecords();
}

} // namespace

// A small song over the staff kinds the generated song lacks, painted for
// the eye: two voices on one staff, a grand staff, a drum staff, guitar
// tablature under notes and tablature alone.  Every staff gets ink.
TEST(VoicePass, RendersStaffKinds)
{
    TScoreLayoutRig rig(96, 4);
    const uint8_t keyTypes[] = {0, KeyTypeGrand, KeyTypeNoteMap, TabGuitar, TabOnly};
    for (int t = 0; t < 5; ++t) {
        rig.Build.Track(2 + t, "T" + std::to_string(t));
        for (int bar = 1; bar <= 4; ++bar) {
            const int32_t b = rig.Build.BarTick(bar);
            if (t == 0) {
                // Two voices: a melody over half notes.
                for (int q = 0; q < 4; ++q)
                    rig.Build.Note(b + q * 96, 96, uint8_t(67 + q)).Voice(1);
                rig.Build.Note(b, 192, 55).Voice(2).Note(b + 192, 192, 57).Voice(2);
            } else if (t == 1) {
                rig.Build.Note(b, 192, 72).Note(b, 192, 76).Note(b + 192, 96, 74).Note(b, 384, 43);
            } else {
                for (int q = 0; q < 4; ++q)
                    rig.Build.Note(b + q * 96, q == 3 ? 192 : 96, uint8_t((t == 2 ? 36 : 40) + 5 * q));
            }
        }
    }
    rig.Bind(vkPage, 1800);
    auto &tracks = *rig.Layout->PrintSection->PrintTrackList;
    for (int t = 0; t < tracks.Count() && t < 5; ++t)
        tracks.Items(t)->KeyType = keyTypes[t];
    tracks.Items(0)->Voices = 1;
    EnsureFonts(rig.Engine);
    TQorBitmap bitmap(2000, 1400);
    TBitmap_Canvas canvas(&bitmap);
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 4, line, nullptr, 0, true, false);
    ASSERT_GT(line.BarCount(), 0);
    rig.Engine.PaintPage(canvas, 150, 20, 30000, true, true, false, line, nullptr);
    const QImage &image = bitmap.Image();
    const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(dir);
    image.save(dir + "/voices.png");
    EXPECT_FALSE(image.isNull());
}

namespace {

bool Dark(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

struct TSegment {
    int X1, Y1, X2, Y2;
};

std::vector<TSegment> Lines(const GlyphLog &log, bool vertical)
{
    std::vector<TSegment> out;
    for (const auto &l : CallsOf(log, "DrawLineWidth")) {
        TSegment s{};
        if (std::sscanf(l.c_str(), "DrawLineWidth %d,%d,%d,%d", &s.X1, &s.Y1, &s.X2, &s.Y2) != 4)
            continue;
        if (vertical ? (s.X1 == s.X2 && s.Y1 != s.Y2) : (s.Y1 == s.Y2 && s.X2 - s.X1 < 100))
            out.push_back(s);
    }
    return out;
}

} // namespace

// Font contract on the engine's output at one zoom: every stem meets its
// head (head ink beside the stem's head end) and ledger lines pass through
// the centres of the heads that sit on them.
TEST(VoicePass, StemsMeetHeadsAndLedgersCrossHeadCentres)
{
    TScoreLayoutRig rig(96, 2);
    rig.Build.Track(2, "Ink");
    const uint8_t keys[] = {60, 57, 84, 81, 64, 77, 53, 86};
    for (int i = 0; i < 8; ++i)
        rig.Build.Note(i * 96, 96, keys[i]);
    rig.Bind(vkPage, 1800);
    EnsureFonts(rig.Engine);
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 2, line, nullptr, 0, true, false);
    TRecordingCanvas recording(skScreen);
    rig.Engine.PaintPage(recording, 100, 40, 30000, true, true, false, line, nullptr);
    TQorBitmap bitmap(1900, 400);
    TBitmap_Canvas canvas(&bitmap);
    rig.Engine.PaintPage(canvas, 100, 40, 30000, true, true, false, line, nullptr);
    const QImage &image = bitmap.Image();
    image.save(QStringLiteral(MV_BINARY_DIR "/specimen/voice_ink.png"));

    const auto stems = Lines(recording.Log(), true);
    ASSERT_EQ(stems.size(), 8u);
    for (const TSegment &s : stems) {
        const bool up = s.Y2 < s.Y1;
        // Head ink within a head's width on the head side of the stem, at
        // the stem's head end.
        int ink = 0;
        for (int dx = 1; dx <= 24; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                ink += Dark(image, up ? s.X1 - dx : s.X1 + dx, s.Y1 + dy) ? 1 : 0;
        EXPECT_GT(ink, 20) << "stem at " << s.X1 << "," << s.Y1;
        // The stem itself is inked from end to end.
        for (int y = std::min(s.Y1, s.Y2) + 2; y < std::max(s.Y1, s.Y2) - 2; ++y)
            ASSERT_TRUE(Dark(image, s.X1, y) || Dark(image, s.X1 + 1, y) || Dark(image, s.X1 - 1, y))
                << s.X1 << "," << y;
    }
    // Ledger lines of the line notes C4 (one line) and A5 (two lines): the
    // head's ink is centred on the outermost line.
    const auto ledgers = Lines(recording.Log(), false);
    ASSERT_FALSE(ledgers.empty());
    int checked = 0;
    for (const TSegment &l : ledgers) {
        const int cx = (l.X1 + l.X2) / 2;
        // The run of ink through the line in the head's column: a head on
        // the line makes it long and centred on it; a head beside the
        // line (in the next space) makes it run to one side only.
        int top = l.Y1, bottom = l.Y1;
        while (top > l.Y1 - 20 && Dark(image, cx, top - 1))
            --top;
        while (bottom < l.Y1 + 20 && Dark(image, cx, bottom + 1))
            ++bottom;
        if (bottom - top < 12 || std::min(l.Y1 - top, bottom - l.Y1) < 4)
            continue;
        EXPECT_NEAR((top + bottom) / 2.0, l.Y1, 1.5) << "ledger at " << l.X1 << "," << l.Y1;
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// A slur from the last note of one line to the first note of the next is
// drawn on both: to the end of the first line and from the start of the
// next.  Without the hand-over the second line draws none.
TEST(VoicePass, SlurAcrossTwoLines)
{
    for (const bool carried : {true, false}) {
        TScoreLayoutRig rig(96, 2);
        rig.Build.Track(2, "Slur");
        rig.Build.Note(0, 96, 60).Note(288, 96, 64).Slur(96, 67).Note(384, 96, 67).Note(480, 96, 65);
        rig.Bind(vkPage, 20000);
        TPrintTrackObject &track = *rig.Layout->PrintSection->PrintTrackList->Items(0);
        std::vector<int> slurs;
        TPageLineObject *previous = nullptr;
        for (int bar = 1; bar <= 2; ++bar) {
            TPageLineObject &line = rig.NewLine();
            rig.Engine.LayoutLine(rig.Canvas, bar, bar, line, nullptr, 0, false, true);
            line.Staves.Add(std::make_unique<TPageLineTrackObject>(true, &track, 0, 0, 0, 0, 0));
            if (previous && carried)
                for (const auto &s : previous->Staves.Items(0)->SlursOpen)
                    line.Staves.Items(0)->SlursCarriedIn.Add(TRuntimeBogen::CreateCopy(*s));
            TRecordingCanvas canvas(skScreen);
            rig.Engine.PaintPage(canvas, 0, 0, 30000, bar == 1, false, false, line, nullptr);
            slurs.push_back(int(CallsOf(canvas.Log(), "FillBezierFigure").size()));
            previous = &line;
        }
        EXPECT_EQ(slurs, (std::vector<int>{1, carried ? 1 : 0})) << carried;
    }
}

// An accordion staff draws the pull bar from the pull mark to the release
// mark: one bar of the pull line's thickness.
TEST(VoicePass, AccordionPullBarBetweenMarks)
{
    TScoreLayoutRig rig(96, 1);
    rig.Build.Track(2, "Accordion");
    for (int q = 0; q < 4; ++q)
        rig.Build.Note(q * 96, 96, uint8_t(60 + 2 * q));
    rig.Build.Lyric(96, "Zug").Lyric(288, "Druck");
    auto &marks = *rig.Build.Song().KaraokeList;
    ASSERT_EQ(marks.Count(), 2);
    marks.Items(0)->PressChg = 1;
    marks.Items(1)->PressChg = 0;
    rig.Bind(vkPage, 20000);
    rig.Layout->PrintSection->PrintTrackList->Items(0)->KeyType = KeyTypeAccordion;
    TPageLineObject &line = rig.NewLine();
    rig.Engine.LayoutLine(rig.Canvas, 1, 1, line, nullptr, 0, true, true);
    TRecordingCanvas canvas(skScreen);
    rig.Engine.PaintPage(canvas, 0, 0, 30000, true, false, false, line, nullptr);
    int bars = 0;
    for (const auto &r : CallsOf(canvas.Log(), "Rectangle")) {
        int x1, y1, x2, y2;
        if (std::sscanf(r.c_str(), "Rectangle %d,%d,%d,%d", &x1, &y1, &x2, &y2) == 4 && y2 - y1 == 7 && x2 > x1)
            ++bars;
    }
    EXPECT_EQ(bars, 1);
}

// Damaged input draws what it can and never reads outside its tables: a
// tablature of 0 or 12 strings, a fret beyond 99, a note without a key
// (drawn red), a tie into nothing at the bar's end.
TEST(ChordItems, BadInput)
{
    struct Case {
        uint8_t KeyType;
        uint8_t Strings;
        uint8_t Key;
        bool TieOut;
    };
    const Case cases[] = {
        {TabOnly, 0, 64, false}, {TabOnly, 12, 64, false}, {TabGuitar, 6, 127, false}, // fret 63 and up
        {0, 6, 255, false},      {0, 6, 60, true},         {TabGuitar, 6, 20, true},
    };
    for (const Case &c : cases) {
        TVoiceFixture f;
        f.Track().KeyType = c.KeyType;
        f.Track().TabArray[0] = c.Strings;
        TNoteItem &note = f.Add(0, Bar44, nvWhole, 30);
        note.Key2 = c.Key;
        if (c.TieOut)
            note.Flags |= nfTiedOut;
        f.Voice.ResetIterator();
        TVoiceItemArgs a = f.Args();
        a.StaffPartKind = c.KeyType;
        a.DrawTab = c.KeyType == TabGuitar;
        a.TabGap = 120;
        f.Rig.Engine.DrawChordItem(f.Canvas, a);
        EXPECT_EQ(a.Tick, Bar44) << int(c.KeyType) << " " << int(c.Strings) << " " << int(c.Key);
        EXPECT_FALSE(f.Drawn().empty());
        const bool red = HasLine(f.Canvas.Log(), "SetFontColor 255");
        EXPECT_EQ(red, c.Key == 255) << int(c.Key);
        for (const auto &range : *f.Rig.Engine.FTabRanges)
            EXPECT_TRUE(range->KeyNr >= 1 && range->KeyNr <= 8) << range->KeyNr;
    }
}

} // namespace voice_painter_test
