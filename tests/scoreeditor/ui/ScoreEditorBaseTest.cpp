// The score editing base on the page view: tools, note values, note
// attributes, the insert ghost and the way edits reach the host.

#include "FakeScoreHost.h"

#include "drawing/RecordingCanvas.h"
#include "engraving/MacroDrawing.h"
#include "song/ProgramGlobals.h"
#include "song/TFreeTextObject.h"
#include "song/TGraficLibrary.h"
#include "scoreeditor/NoteCommands.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scoreeditor/ui/TScorePageView.h"
#include "song/TMainAttribut.h"
#include "song/TPart.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace score_editor_base_test {

namespace {

// Members are built in the order they are declared, whatever the initializer list says: Host
// first, because the view takes it by reference, and the view last. Destruction runs the other
// way, so the view goes while its song and host still exist.
struct TBaseRig {
    TBaseRig() : Song(40), View(nullptr, Host)
    {
        View.resize(800, 600);
        View.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TFakeHost Host;
    TLayoutSong Song;
    TScorePageView View;
};

// Looks for one whole entry of the log. Its place and how often it occurs are not checked, so a
// test using this says what must be drawn but not what else may be.
bool Has(const std::vector<std::string> &log, const std::string &call)
{
    return std::find(log.begin(), log.end(), call) != log.end();
}

// Counts only text and lines as drawing. rfind(..., 0) == 0 is a "starts with" test, so entries
// that merely set a font or move the pen do not make a ghost visible.
bool DrawsAnything(const std::vector<std::string> &log)
{
    return std::any_of(log.begin(), log.end(),
                       [](const std::string &l) { return l.rfind("TextOut", 0) == 0 || l.rfind("LineTo", 0) == 0; });
}

// Each call paints on a new canvas, so the log holds this one ghost and nothing from a call before
// it. The log is returned by value because the canvas ends with the function.
std::vector<std::string> Ghost(TScorePageView &view, int x, int y)
{
    TRecordingCanvas canvas;
    view.PaintGhost(canvas, x, y);
    return canvas.Log();
}

} // namespace

TEST(ScoreEditorBaseTest, ToolSelectorsTakeTheirCodesFromTheTables)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    // One selector call and the state it must leave behind. Select captures the view by reference,
    // so all cases act on the same view one after the other.
    struct TCase {
        const char *Name;
        std::function<void()> Select;
        TScreenWorkMode Mode;
        TSubInsertMode Sub;
        uint8_t Symbol;
    };
    const TCase cases[] = {
        {"staff 2", [&] { v.SelectStaffSymbolTool(2); }, swm_InsertMode, sum_GraficSymbole, 62},
        {"staff 16 stretched", [&] { v.SelectStaffSymbolTool(16); }, swm_InsertMode, sum_GraficInsertSymbole, 188},
        {"staff other", [&] { v.SelectStaffSymbolTool(40); }, swm_InsertMode, sum_GraficSymbole, 70},
        {"arrange 12", [&] { v.SelectArrangeTool(12); }, swm_InsertMode, sum_ArrangeSymbole, 240},
        {"arrange other", [&] { v.SelectArrangeTool(15); }, swm_InsertMode, sum_ArrangeSymbole, 114},
        {"dynamics 3", [&] { v.SelectDynamicsTool(3); }, swm_InsertMode, sum_GraficSymbole, 141},
        {"crescendo", [&] { v.SelectDynamicsTool(10); }, swm_InsertMode, sum_GraficInsertSymbole, 161},
        {"decrescendo", [&] { v.SelectDynamicsTool(11); }, swm_InsertMode, sum_GraficInsertSymbole, 162},
        {"fingering 1", [&] { v.SelectFingeringTool(1); }, swm_InsertMode, sum_GraficSymbole, 120},
        {"fingering 5", [&] { v.SelectFingeringTool(5); }, swm_InsertMode, sum_GraficSymbole, 217},
        {"fingering 9", [&] { v.SelectFingeringTool(9); }, swm_InsertMode, sum_GraficSymbole, 226},
        {"fingering 20", [&] { v.SelectFingeringTool(20); }, swm_InsertMode, sum_GraficSymbole, 170},
        {"line 7", [&] { v.SelectLineSymbolTool(7); }, swm_InsertMode, sum_GraficInsertSymbole, 195},
        {"line 12", [&] { v.SelectLineSymbolTool(12); }, swm_InsertMode, sum_GraficInsertSymbole, 202},
        {"line other keeps", [&] { v.SelectLineSymbolTool(40); }, swm_InsertMode, sum_GraficInsertSymbole, 202},
        {"mark 3", [&] { v.SelectMarkTool(3); }, swm_InsertMode, sum_GraficSymbole, 157},
        {"mark 6 stretched", [&] { v.SelectMarkTool(6); }, swm_InsertMode, sum_GraficInsertSymbole, 190},
        {"mark 18", [&] { v.SelectMarkTool(18); }, swm_InsertMode, sum_GraficSymbole, 39},
        {"mark other keeps", [&] { v.SelectMarkTool(30); }, swm_InsertMode, sum_GraficSymbole, 39},
        {"bass", [&] { v.SelectBassSymbolTool(5); }, swm_InsertMode, sum_GraficSymbole, 32},
    };
    for (const TCase &c : cases) {
        c.Select();
        EXPECT_EQ(v.ScreenWorkMode(), c.Mode) << c.Name;
        EXPECT_EQ(v.ScreenSubInsertMode(), c.Sub) << c.Name;
        EXPECT_EQ(v.ScreenGraficSymbol(), c.Symbol) << c.Name;
    }
    // Read after the loop, so it belongs to the last case, the bass tool 5. A case added behind
    // that one would change what is seen here.
    EXPECT_EQ(v.SymbolSubCode(), 117);
    // Vor and articulation values are applied to notes in select mode.
    v.SelectVorTool(3);
    // The cases above ended in insert mode, so this shows that choosing a vor value really
    // switches the mode back.
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
    EXPECT_EQ(v.ScreenSubInsertMode(), sum_Noten);
    // The value is one less than the button, 3 giving 2.
    EXPECT_EQ(v.VorValue(), 2);
    v.SelectArticulationTool(24);
    // Articulation 24 clears the value to 0, while 23 follows the rule of one less than the button
    // and gives 22.
    EXPECT_EQ(v.ArticulationCode(), 0);
    v.SelectArticulationTool(23);
    EXPECT_EQ(v.ArticulationCode(), 22);
    // New notes take the head a button places on marked notes, but the
    // last button's head without stem.
    for (int button = 1; button <= 11; ++button) {
        v.SelectNoteHeadTool(button);
        // Compared with the function that the commands on marked notes use, so a head cannot mean
        // one thing for new notes and another for marked ones.
        EXPECT_EQ(v.NoteHeadKind(), NoteHeadKindOfButton(button)) << button;
    }
    v.SelectNoteHeadTool(12);
    EXPECT_EQ(v.NoteHeadKind(), 0);
    v.SelectVoiceTool(3);
    // Voice values do not simply follow the button number: button 3 gives 9. The play information
    // has to carry the same value.
    EXPECT_EQ(v.VoiceValue(), 9);
    EXPECT_EQ(v.PlayInfo().Voice, 9);
    v.SelectFreeObjectTool();
    EXPECT_EQ(v.EditLayer(), 2);
    EXPECT_EQ(v.LayerColours(), 2);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
}

TEST(ScoreEditorBaseTest, NoteValuesSetLengthAndSnapExceptSixteenAndSeventeen)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    const TTickerResolution &r = TickerResolution();
    // A new view starts with value 8, which is a quarter snapping to eighths.
    EXPECT_EQ(v.NoteValue(), 8);
    EXPECT_EQ(v.NoteLength(), r.Quarter);
    EXPECT_EQ(v.SnapTicks(), r.Eighth);
    struct TCase {
        int Type;
        int32_t Length, Snap;
    };
    // The view keeps its state from row to row. 16 and 17 stand right after 15 and expect the
    // length and snap that 15 has left; in another place they might need other numbers. The
    // unknown type 99 gives a quarter and an eighth, yet is still stored as the note value.
    const TCase cases[] = {{1, r.WholeDotted, r.Eighth},         {4, r.HalfTriplet, r.QuarterTriplet},
                           {11, r.Eighth, r.Sixteenth},          {12, r.SixteenthDotted, r.ThirtySecond},
                           {15, r.ThirtySecond, r.ThirtySecond}, {16, r.ThirtySecond, r.ThirtySecond},
                           {17, r.ThirtySecond, r.ThirtySecond}, {99, r.Quarter, r.Eighth}};
    for (const TCase &c : cases) {
        v.SetNoteValue(c.Type, false);
        EXPECT_EQ(v.NoteValue(), c.Type);
        EXPECT_EQ(v.NoteLength(), c.Length) << c.Type;
        EXPECT_EQ(v.SnapTicks(), c.Snap) << c.Type;
        EXPECT_EQ(v.ScreenWorkMode(), swm_InsertMode);
        EXPECT_EQ(v.ScreenSubInsertMode(), sum_Noten);
    }
}

TEST(ScoreEditorBaseTest, NoteAttributesOnlyWhenAToolValueIsSet)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    TPlayMIDIMsgInfos play;
    // With a fresh play structure and no tool value chosen, all three makers return null, so a
    // plain note gets no attribute object at all.
    EXPECT_EQ(v.MakeNoteAttribute(3, play), nullptr);
    EXPECT_EQ(v.MakeArticulationAttribute(3), nullptr);
    EXPECT_EQ(v.MakeNoteAttributes(3, play), nullptr);
    // The voice comes from the structure passed in and not from the view's own tool, which has not
    // been touched here.
    play.Voice = 2;
    auto attribute = v.MakeNoteAttribute(3, play);
    ASSERT_NE(attribute, nullptr);
    const auto *note = dynamic_cast<const TNotenAttribut *>(attribute.get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Voice, 2);
    // Only the voice was set, so the head stays at 0 although an attribute now exists.
    EXPECT_EQ(note->Header, 0);
    EXPECT_EQ(note->PartNr, 3);
    v.SelectArticulationTool(5);
    auto articulation = v.MakeArticulationAttribute(3);
    ASSERT_NE(articulation, nullptr);
    // Tool 5 is stored as 4, again one less than the button. The cast to a reference throws if the
    // object is of another type, so a wrong type cannot pass unnoticed.
    EXPECT_EQ(dynamic_cast<const TNotenArtikulationAttribut &>(*articulation).Artik, 4);
}

TEST(ScoreEditorBaseTest, GhostFollowsTheToolState)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    const double s = v.NotationScale();
    // Scales an offset and cuts it towards zero before it is added to the pointer's position. At a
    // scale of 0.5 the offset 5 becomes 2 and -5 becomes -2. Adding first and cutting afterwards
    // could be a pixel off for negative offsets.
    auto u = [s](int units) { return int(units * s); };
    v.SetNoteValue(11, false); // an eighth: stem and flag
    // Voices 1 and 3 put stem and flag on the left, the others on the right.
    for (int tool : {2, 5}) {
        // Tool numbers are not voice numbers: tool 2 stands for voice 1. The stem runs from 5 down
        // to 50 units below the pointer and takes the flag "i".
        v.SelectVoiceTool(tool);
        const auto log = Ghost(v, 500, 400);
        EXPECT_TRUE(Has(log, "MoveTo " + std::to_string(500 + u(-14)) + "," + std::to_string(400 + u(5))));
        EXPECT_TRUE(Has(log, "LineTo " + std::to_string(500 + u(-14)) + "," + std::to_string(400 + u(50))));
        EXPECT_TRUE(
            Has(log, "TextOut " + std::to_string(500 + u(-14)) + "," + std::to_string(400 + u(-24)) + ",\"i\""));
    }
    // The stem goes up to 70 units above the pointer, on the right side, and the flag is another
    // character, "d".
    v.SelectVoiceTool(1);
    auto log = Ghost(v, 500, 400);
    EXPECT_TRUE(Has(log, "LineTo " + std::to_string(500 + u(10)) + "," + std::to_string(400 + u(-70))));
    EXPECT_TRUE(Has(log, "TextOut " + std::to_string(500 + u(10)) + "," + std::to_string(400 + u(-118)) + ",\"d\""));
    // Symbol 240 previews as "o"; 181 and 183-209 show nothing.
    v.SelectArrangeTool(12);
    EXPECT_TRUE(Has(Ghost(v, 100, 100),
                    "TextOut " + std::to_string(100 + u(-3)) + "," + std::to_string(100 + u(-5)) + ",\"o\""));
    for (int line : {2, 4, 8, 15}) {
        v.SelectLineSymbolTool(line);
        // The symbol is a uint8_t, which a stream would print as a character; the cast to int
        // makes the failure message show its number.
        EXPECT_FALSE(DrawsAnything(Ghost(v, 100, 100))) << int(v.ScreenGraficSymbol());
    }
    // Select mode draws no ghost.
    v.SetWorkMode(swm_SelectMode);
    EXPECT_FALSE(DrawsAnything(Ghost(v, 100, 100)));
}

// A free track text's ghost is its style's text in the style's font, at
// five points a size unit, aligned by the style's orientation; a macro's
// ghost is the macro drawn at the pointer.
TEST(ScoreEditorBaseTest, TrackTextAndMacroGhostsDrawWhatTheToolPlaces)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    const double s = v.NotationScale();
    // The alignment is a sum of flags: 24 for the baseline, plus 0 for left, 6 for centre or 2 for
    // right, which gives 24, 30 and 26.
    const struct {
        int Orientation;
        int Align; // TA_BASELINE with left, centre or right
    } orientations[] = {{0, 24}, {1, 30}, {2, 26}};
    for (const auto &o : orientations) {
        SCOPED_TRACE(o.Orientation);
        TFreeTextObject style("Refrain");
        style.FontName = "Arial";
        style.FontSize = 12;
        style.FontStyle = ftsBold;
        style.FontOrientation = o.Orientation;
        // The tool is given nothing but the style code, so text, font, size and orientation must
        // all be set before the code is built. A field changed later would be missing from the
        // ghost.
        style.BuildStyleCode();
        v.SelectFreeTrackText(style.StyleCode);
        ASSERT_EQ(v.ScreenSubInsertMode(), sum_FreeTrackText);
        const auto log = Ghost(v, 300, 200);
        // The size is 12 * 5 = 60 units times the notation scale, cut to a whole number; a scale
        // of 0.5 gives 30.
        EXPECT_TRUE(Has(log, "SetFont \"Arial\"," + std::to_string(int(12 * 5 * s)) + ",16711680,1"));
        EXPECT_TRUE(Has(log, "SetTextAlign " + std::to_string(o.Align)));
        EXPECT_TRUE(Has(log, "TextOut 300,200,\"Refrain\""));
    }

    // The globals are shared by the whole program. The former ones are kept here and put back at
    // the end, so later tests do not see this library.
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    auto library = std::make_unique<TGraficLibrary>();
    library->Load(MV_SOURCE_DIR "/data/ini/Macros.ini");
    ASSERT_NE(library->GetMacro(0, 1), nullptr);
    // Copied now because the library is moved into the globals on the next line, after which the
    // local pointer is empty.
    const auto macro = TMacroObject::CreateCopy(*library->GetMacro(0, 1));
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(std::move(library));
    // The tool gets only the two indexes, so the library has to be in the globals before this
    // call.
    v.SelectMacro(0, 1);
    ASSERT_EQ(v.ScreenSubInsertMode(), sum_MacroGrafic);
    TRecordingCanvas expected;
    DrawMacroItems(expected, *macro, 300, 200, s, false);
    const auto log = Ghost(v, 300, 200);
    // Guards the comparison below, since two empty logs would also be equal. Comparing whole logs
    // shows too that the ghost draws nothing besides the macro.
    ASSERT_FALSE(expected.Log().empty());
    EXPECT_EQ(log, expected.Log());
    SetProgramGlobals(std::move(saved));
}

TEST(ScoreEditorBaseTest, GhostShownTwiceIsGoneAndAFingeringRedrawsItInPlace)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(8, false);
    // DrawGhost works as a switch: the same point again takes the ghost away, and a third call
    // shows it once more. That third ghost is the one the fingering tool has to keep.
    v.DrawGhost(40, 50);
    EXPECT_TRUE(v.GhostShown());
    v.DrawGhost(40, 50);
    EXPECT_FALSE(v.GhostShown());
    v.DrawGhost(40, 50);
    v.SelectFingeringTool(3);
    EXPECT_TRUE(v.GhostShown());
    EXPECT_EQ(v.GhostPos(), QPoint(40, 50));
    // Every other selector leaves no ghost.
    v.SelectArrangeTool(1);
    EXPECT_FALSE(v.GhostShown());
    // Moving a hidden ghost must not bring it back. An x of -1 stands for "no position"
    // afterwards, not the point 70, 80 it was given.
    v.MoveGhost(70, 80, false);
    EXPECT_FALSE(v.GhostShown());
    EXPECT_EQ(v.GhostPos().x(), -1);
}

TEST(ScoreEditorBaseTest, AnInsertedNoteGoesToTheHostAndItsBarsAreLaidOutAgain)
{
    TBaseRig rig;
    TScorePageView &v = rig.View;
    TTapeSong &song = rig.Song.Song();
    TTrackHeader *track = song.Track(2);
    ASSERT_NE(track, nullptr);
    TPart *part = track->PartAtBar(3);
    ASSERT_NE(part, nullptr);
    TPlayMIDIMsgInfos play;
    play.Key = 72;
    play.Velocity = 100;
    // The tick goes in as a position in the whole song, 10 ticks behind the bar line, so the
    // checks below can tell whether it was moved to the bar.
    play.Tick = rig.Song.Rig.Build.BarTick(3) + 10;
    const int32_t sixteenth = TickerResolution().Sixteenth;
    v.InsertNote(play, sixteenth, *part, 2);
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    // InsertNote changes the structure it is given. The note sounds one sixty-fourth shorter than
    // its written length, so three of the four sixty-fourths in a sixteenth remain.
    EXPECT_EQ(play.Length, sixteenth - TickerResolution().SixtyFourth);
    // The tick now counts from the start of the part. The 10 ticks behind the bar line are still
    // in it, so the position was not snapped.
    EXPECT_EQ(play.Tick, rig.Song.Rig.Build.BarTick(3) + 10 - part->PartStart);
}

} // namespace score_editor_base_test
