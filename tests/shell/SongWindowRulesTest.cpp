/*
 * Checks the decisions the song window takes before it acts: how a file is opened or saved, which
 * step value or zoom a command gives, and which refreshes follow an undo. The decisions are called
 * directly with tables of inputs. For the refreshes, recording targets stand where the views would
 * be and note each call as text, so the order and the number of calls are compared along with
 * their kind.
 */
#include "actions/UndoCycle.h"
#include "shell/FileDispatch.h"
#include "shell/SongWindowRules.h"
#include "shell/UndoRefresh.h"
#include "song/TTickerResolution.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace song_window_rules_test {

namespace {

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test goes on and
// then fails on its own expectations.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The length is given because the data contains zero bytes, at the first of which a plain string
// constructor would stop. It must be kept at the exact byte count, 26, if the data changes.
const QByteArray MidiHeader("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xff\x2f\0", 26);

} // namespace

TEST(FileDispatchTest, OpenActionByKind)
{
    // The folder is deleted together with this object, so it has to live until the loop has looked
    // into the style files.
    QTemporaryDir dir;
    const QString styleMidi = dir.filePath(QStringLiteral("band.sty"));
    const QString styleOther = dir.filePath(QStringLiteral("other.STY"));
    WriteBytes(styleMidi, MidiHeader);
    WriteBytes(styleOther, QByteArray("CASM not a MIDI file"));
    struct Case {
        std::string Path;
        TOpenAction Action;
    };
    // The extension settles most rows whatever its case, and those paths need not exist. A style
    // is the exception: its content is looked at, so band.sty with a MIDI header is imported while
    // other.STY is not opened at all.
    const Case cases[] = {
        {"/x/a.tsn", TOpenAction::SongFile},
        {"/x/A.TSN", TOpenAction::SongFile},
        {"/x/a.tsnv", TOpenAction::Nothing}, // the longer extension wins
        {"/x/a.mid", TOpenAction::MidiImport},
        {"/x/a.kar", TOpenAction::MidiImport},
        {"/x/a.lbr", TOpenAction::Library},
        {"/x/a.bsn", TOpenAction::BandSong},
        {"/x/a.ust", TOpenAction::Nothing},
        {"/x/a.lot", TOpenAction::Nothing},
        {"/x/a.txt", TOpenAction::Nothing},
        {"/x.tsn/readme", TOpenAction::Nothing}, // a dotted folder decides nothing
        {styleMidi.toStdString(), TOpenAction::MidiImport},
        {styleOther.toStdString(), TOpenAction::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(OpenActionOfFile(c.Path), c.Action);
    }
}

TEST(FileDispatchTest, SaveActionBySongOrigin)
{
    QTemporaryDir dir;
    const std::string styleMidi = dir.filePath(QStringLiteral("s.sty")).toStdString();
    const std::string styleOther = dir.filePath(QStringLiteral("o.sty")).toStdString();
    WriteBytes(QString::fromStdString(styleMidi), MidiHeader);
    WriteBytes(QString::fromStdString(styleOther), QByteArray("nothing"));
    struct Case {
        const char* What;
        std::string Name;
        bool Untitled;
        // Only 4 together with a ".tsn" name and a song that is not untitled saves under its own
        // name. The neighbours 3 and 5 lead to the dialog, and so does 4 with a ".mid" or ".kar"
        // name.
        int32_t Format;
        TSaveAction Action;
    };
    const Case cases[] = {
        {"new song", "/d/Noname", true, 4, TSaveAction::DialogSong},
        {"untitled with a song name", "/d/x.tsn", true, 4, TSaveAction::DialogSong},
        {"no name", "", false, 4, TSaveAction::DialogSong},
        {"current song file", "/d/x.tsn", false, 4, TSaveAction::OwnName},
        {"older song file", "/d/x.tsn", false, 3, TSaveAction::DialogSong},
        {"text form", "/d/x.tsn", false, 5, TSaveAction::DialogSong},
        {"MIDI-loaded", "/d/x.mid", false, 4, TSaveAction::DialogSong},
        {"karaoke-loaded", "/d/x.kar", false, 4, TSaveAction::DialogSong},
        {"style with MIDI", styleMidi, false, 4, TSaveAction::DialogStyle},
        {"style without MIDI", styleOther, false, 4, TSaveAction::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(SaveActionOfSong(c.Name, c.Untitled, c.Format), c.Action);
    }
}

TEST(FileDispatchTest, TheTypedExtensionDecidesWhatASaveWrites)
{
    // The save dialog's type is only a proposal: a song typed with ".tsn"
    // is a song even with "MIDI-Song" chosen.
    struct Case {
        const char* Typed;
        int Chosen;
        int Kind;
        const char* Written;
    };
    // Only the last extension counts, and only if it is a known one. An unknown one is taken as
    // part of the name and the chosen type's extension is added: "Take.v2" becomes "Take.v2.tsn".
    // Dots in a folder name are ignored, and a name that is nothing but ".tsn" has no extension,
    // so it becomes ".tsn.mid".
    const Case cases[] = {
        {"/d/Lied.tsn", skMidi, skSong, "/d/Lied.tsn"},
        {"/d/Lied.TSN", skMidi, skSong, "/d/Lied.TSN"},
        {"/d/Lied.mid.tsn", skMidi, skSong, "/d/Lied.mid.tsn"},
        {"/d/Lied", skMidi, skMidi, "/d/Lied.mid"},
        {"/d/Lied", skSong, skSong, "/d/Lied.tsn"},
        {"/d/Lied.mid", skSong, skMidi, "/d/Lied.mid"},
        {"/d/Lied.MIDI", skSong, skMidi, "/d/Lied.MIDI"},
        {"/d/Lied.kar", skSong, skMidi, "/d/Lied.kar"},
        {"/d/Lied.tsn.mid", skSong, skMidi, "/d/Lied.tsn.mid"},
        {"/d/Take.v2", skSong, skSong, "/d/Take.v2.tsn"},
        {"/d/Lied.tsnv", skSong, skSong, "/d/Lied.tsnv.tsn"},
        {"/d/Groove.sty", skSong, skStyle, "/d/Groove.sty"},
        {"/d/v1.0/Lied", skMidi, skMidi, "/d/v1.0/Lied.mid"},
        {"/d/.tsn", skMidi, skMidi, "/d/.tsn.mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // The kind found here, not the chosen one, is passed on to build the name, so the two
        // calls have to be used in this order.
        const int kind = SaveKindOfTypedName(c.Typed, c.Chosen);
        EXPECT_EQ(kind, c.Kind);
        EXPECT_EQ(TypedSaveName(c.Typed, kind), c.Written);
    }
    // A song's own name keeps its spelling when it is saved again.
    EXPECT_EQ(WithSaveKindExt("/d/SONG.TSN", skSong), "/d/SONG.TSN");
    // Unlike TypedSaveName, this replaces an extension of another kind instead of adding to it. In
    // the next line ".kar" already belongs to the MIDI kind and is kept.
    EXPECT_EQ(WithSaveKindExt("/d/tune.mid", skSong), "/d/tune.tsn");
    EXPECT_EQ(WithSaveKindExt("/d/tune.kar", skMidi), "/d/tune.kar");
}

TEST(SongWindowRulesTest, StepValueCodes)
{
    struct Case {
        int Command;
        bool Dotted, Triplet;
        int Code;
    };
    // From the half note down to the sixteenth, the codes run in threes: dotted, triplet, plain,
    // so a half note has 3, 4 and 5. The whole note has no triplet code and falls back to its
    // plain 2, and the thirty-second has only 15. Commands that are dotted by themselves ignore
    // the triplet flag, and the command 5 gives the plain quarter, 8.
    const Case cases[] = {
        {hkWholeNote, false, false, 2},
        {hkWholeNote, true, false, 1},
        {hkWholeNote, false, true, 2},
        {hkDottedHalfNote, false, true, 3},
        {hkHalfNote, false, false, 5},
        {hkHalfNote, true, false, 3},
        {hkHalfNote, false, true, 4},
        {hkHalfNote, true, true, 4}, // triplet wins
        {hkDottedQuarterNote, false, false, 6},
        {hkQuarterNote, false, false, 8},
        {hkQuarterNote, true, false, 6},
        {hkQuarterNote, true, true, 7},
        {hkDottedEighthNote, false, false, 9},
        {hkEighthNote, false, false, 11},
        {hkEighthNote, true, false, 9},
        {hkEighthNote, false, true, 10},
        {hkDottedSixteenthNote, false, false, 12},
        {hkSixteenthNote, false, false, 14},
        {hkSixteenthNote, true, false, 12},
        {hkSixteenthNote, false, true, 13},
        {hkThirtySecondNote, true, true, 15},
        {5, false, false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Command << " dotted " << c.Dotted << " triplet " << c.Triplet);
        EXPECT_EQ(StepValueCode(c.Command, c.Dotted, c.Triplet), c.Code);
    }
    // With 96 ticks to the quarter, the dotted quarter is 96 * 3 / 2 = 144, its triplet 96 * 2 / 3
    // = 64 and the thirty-second 96 / 8 = 12. The unknown code 99 counts as a quarter.
    const TTickerResolution r(96);
    EXPECT_EQ(StepValueTicks(6, r), 144);
    EXPECT_EQ(StepValueTicks(7, r), 64);
    EXPECT_EQ(StepValueTicks(15, r), 12);
    EXPECT_EQ(StepValueTicks(99, r), 96);
}

TEST(SongWindowRulesTest, ZoomSteps)
{
    const TTickerResolution r(96);
    struct Case {
        int32_t From, In, Out;
    };
    // Zooming in halves the step and stops at 12. Zooming out is not its exact reverse: 24 goes in
    // to 12, but 12 goes out to 48, passing over 24.
    const Case cases[] = {
        {96, 48, 96},                             // a quarter zooms out to itself
        {48, 24, 96}, {24, 12, 48}, {12, 12, 48}, // a thirty-second zooms out to an eighth
        {7, 7, 7},                                // any other value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.From);
        EXPECT_EQ(ZoomInStep(c.From, r), c.In);
        EXPECT_EQ(ZoomOutStep(c.From, r), c.Out);
    }
}

namespace {

// Each override adds a short label to one list, so a test sees both the order of the calls and any
// repeats.
struct TRecordingTape : TTapeRefreshTarget {
    std::vector<std::string> Calls;
    void RefreshArrangementAndKeyEditor() override { Calls.push_back("rulers"); }
    void RefreshPartSelection() override { Calls.push_back("selection"); }
    void RebuildEventList() override { Calls.push_back("eventlist"); }
    void RefreshGlobalPane() override { Calls.push_back("global"); }
    void RefreshTrackListAndKeyEditor() override { Calls.push_back("tracks"); }
    void RefreshAfterPartChange() override { Calls.push_back("parts"); }
    void RefreshKeyEditorAndPartArea() override { Calls.push_back("keyeditor"); }
    void UpdateMixerAtPosition() override { Calls.push_back("mixer"); }
    void RefreshBandEditor() override { Calls.push_back("band"); }
    void RefreshScore() override { Calls.push_back("score"); }
};

struct TRecordingScore : TScoreRefreshTarget {
    std::vector<std::string> Calls;
    // The mask is written in decimal, so the expected texts below are decimal too.
    void RefreshByMask(uint32_t mask) override { Calls.push_back("mask " + std::to_string(mask)); }
    void RefreshAll() override { Calls.push_back("all"); }
    void Repaint() override { Calls.push_back("repaint"); }
    void Relayout() override { Calls.push_back("relayout"); }
    void RelayoutBars(int32_t a, int32_t b) override
    {
        Calls.push_back("bars " + std::to_string(a) + "-" + std::to_string(b));
    }
};

using TCalls = std::vector<std::string>;

} // namespace

TEST(UndoRefreshTest, TapeViewTakesTheBitsInItsOrder)
{
    struct Case {
        uint32_t Mask;
        TCalls Calls;
    };
    // Bit 0 silences the whole mask, whatever else is set. The second row sets bits 1 to 16 except
    // 0x200, which has no refresh of its own. Calls reached by several bits are not merged: the
    // key editor is refreshed twice and the score three times.
    const Case cases[] = {
        {0x1 | 0x2 | 0x40, {}}, // bit 0: nothing to refresh
        {0x1FFFE & ~0x200u,
         {"rulers", "selection", "eventlist", "global", "tracks", "parts", "keyeditor", "keyeditor", "mixer", "band",
          "score", "score", "score"}},
        {0x4 | 0x2, {"rulers", "score"}}, // the score pane comes after the others
        {0x200, {}},
        {0x8000 | 0x800, {"selection", "score"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mask);
        TRecordingTape tape;
        DispatchTapeRefresh(c.Mask, tape);
        EXPECT_EQ(tape.Calls, c.Calls);
    }
}

TEST(UndoRefreshTest, ScoreViewRelayoutsByRedrawKindOnce)
{
    struct Case {
        uint32_t Mask;
        int Kind;
        TCalls Calls;
    };
    // The kind selects how the score is redrawn: 0 repaints, 1 lays everything out again, 2 only
    // the given bars. Two redraw bits still give one call, as 0x4 | 0x40 shows. The mask call
    // receives the whole mask, 0x4000 + 0x40000 + 0x4 = 278532, and comes before the others. With
    // 0x10000 alone the kind has no effect, and bit 0 again silences everything.
    const Case cases[] = {
        {0x4 | 0x40, 0, {"repaint"}}, {0x40, 1, {"relayout"}},
        {0x4, 2, {"bars 10-20"}},     {0x4000 | 0x40000 | 0x4, 0, {"mask 278532", "all", "repaint"}},
        {0x10000, 2, {"mask 65536"}}, {0x1 | 0x4, 0, {}},
        {0x2 | 0x800, 0, {}}, // tape-only bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mask);
        TRecordingScore score;
        // The bars 10 to 20 are passed in every case, but they show up only where kind 2 meets a
        // redraw bit.
        DispatchScoreRefresh(c.Mask, c.Kind, 10, 20, score);
        EXPECT_EQ(score.Calls, c.Calls);
    }
}

} // namespace song_window_rules_test
