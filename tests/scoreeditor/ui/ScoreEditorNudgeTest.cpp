// The rubber band and the arrow keys of the page view: what a band marks,
// and where each arrow key takes the marked notes, chords and karaoke
// syllables, one undo step each.

#include "FakeScoreHost.h"
#include "../../scorelayout/FixedMarkMeasurer.h"

#include "scoreeditor/ui/TScorePageView.h"
#include "scorelayout/TPageList.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTrackHeader.h"

#include <gtest/gtest.h>

namespace score_editor_nudge_test {

namespace {

struct TNoteOn {
    int32_t Tick = -1;
    int Key = -1;
};

// Every note-on of the part in time order.
std::vector<TNoteOn> NoteOns(TPart &part)
{
    std::vector<TNoteOn> out;
    for (auto &counter : *part.Notes)
        for (int i = 0; i < counter.Messages.Count(); ++i)
            if (const TMidiMsg *m = counter.Messages.Items(i); m->EventKind() == 0x90 && m->Data2 > 0)
                out.push_back({counter.Tick, m->Data1});
    return out;
}

TNoteOn FirstNoteOn(TPart &part)
{
    const auto ons = NoteOns(part);
    return ons.empty() ? TNoteOn{} : ons.front();
}

int32_t FirstNoteTick(TPart &part) { return FirstNoteOn(part).Tick; }

struct TNudgeRig {
    explicit TNudgeRig(int32_t bars = 40) : Song(bars), View(nullptr, Host)
    {
        View.resize(800, 600);
        View.SetSongAndRestoreTools(&Song.Song(), 0, true);
    }
    TPart &Part(int track = 2) { return *Song.Song().Track(track)->PartList->Items(0); }
    TPageObject &Page() { return *View.Core()->ScoreData()->CurrentPage; }
    TPageLineObject &Line(int i) { return *Page().Lines->Items(i); }
    QRect LineFrame(int i)
    {
        const TPageLineObject &l = Line(i);
        // Bars count their x from the line's start.
        return QRect(QPoint(l.Left, l.Top), QPoint(l.Left + l.BarInfos->RightEdge(), l.Bottom));
    }
    // The chord or karaoke syllable alone in its list, marked.
    TStrCounter &MarkText(TStrCounterColl &list, int32_t tick, uint8_t kind)
    {
        View.UnmarkAll(false);
        list.FreeItems();
        list.Add(TStrCounter::Create(tick, false, 0, 0, "Am"));
        TSymbolMsgInfos info;
        info.Tick = tick;
        info.Obj.Text = TEventRef<TStrCounter>(list.Items(0));
        info.Track = info.PartIndex = -1;
        View.MarkedObjects().MarkTextObject(Measurer, info, 0, 1.0, false, 30, 0, "Arial", kind);
        return *list.Items(0);
    }
    int FirstNoteKey(int track = 2) { return FirstNoteOn(Part(track)).Key; }
    TFakeHost Host;
    TLayoutSong Song;
    TScorePageView View;
    TFixedMarkMeasurer Measurer;
};

} // namespace

TEST(ScoreEditorFrame, ABandMarksTheNotesOfTheLinesItOverlaps)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    ASSERT_GE(rig.Page().Lines->Count(), 2);
    const int bars = rig.Line(0).BarCount();
    ASSERT_TRUE(v.SelectInFrame(rig.LineFrame(0)));
    // Two staves of four quarters a bar, each note once.
    EXPECT_EQ(v.MarkedObjects().Count(), 2 * 4 * bars);
    EXPECT_EQ(v.MarkedObjects().CommonKind(), mkNote);
    // A second band over the same line adds nothing; over the next it adds.
    v.SelectInFrame(rig.LineFrame(0).adjusted(0, 0, -1, -1));
    EXPECT_EQ(v.MarkedObjects().Count(), 2 * 4 * bars);
    v.SelectInFrame(rig.LineFrame(1));
    EXPECT_EQ(v.MarkedObjects().Count(), 2 * 4 * (bars + rig.Line(1).BarCount()));
    // A band in the page's margin finds nothing and keeps the marks.
    EXPECT_FALSE(v.SelectInFrame(QRect(0, 0, 5, 5)));
    EXPECT_EQ(v.MarkedObjects().Count(), 2 * 4 * (bars + rig.Line(1).BarCount()));
}

TEST(ScoreEditorNudge, ArrowKeysMoveMarkedNotesAndNotesWin)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    TPart &part = rig.Part(2);
    v.SelectInFrame(rig.LineFrame(0));
    const int marked = v.MarkedObjects().Count();
    struct TCase {
        const char *what;
        int noteValue; // type of the note tool
        bool upDown;
        int direction;
        int32_t tick; // of the track's first note after the key
        int key;
    } cases[] = {
        {"right with a quarter: an eighth", 8, false, 1, 48, 61},
        {"left again", 8, false, -1, 0, 61},
        {"right with a dotted sixteenth: half, rounded down", 12, false, 1, 18, 61},
        {"left again", 12, false, -1, 0, 61},
        {"up a semitone", 8, true, 1, 0, 62},
        {"down again", 8, true, -1, 0, 61},
    };
    std::size_t steps = 0;
    for (const auto &c : cases) {
        v.SetNoteValue(c.noteValue, true);
        if (c.upDown)
            v.NudgeUpDown(c.direction, false);
        else
            v.NudgeLeftRight(c.direction, false);
        EXPECT_EQ(FirstNoteTick(part), c.tick) << c.what;
        EXPECT_EQ(rig.FirstNoteKey(2), c.key) << c.what;
        EXPECT_EQ(rig.Host.Steps.size(), ++steps) << c.what;
        EXPECT_EQ(v.MarkedObjects().Count(), marked) << c.what;
    }
}

// The notation is built anew after each step: the moved notes must be
// drawn marked again, not black under marks that still hold them.
TEST(ScoreEditorNudge, MovedNotesAreDrawnMarked)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    v.SelectInFrame(rig.LineFrame(0));
    const int marked = v.MarkedObjects().Count();
    ASSERT_GT(marked, 0);
    auto drawnMarked = [&] {
        int n = 0;
        for (TMarkedObjBase *m : v.MarkedObjects().CollectObjectsOfKind(mkNote)) {
            const TNoteItem *item = static_cast<TMarkedNotenObj *>(m)->Info.Note.Get();
            n += item && item->Marked ? 1 : 0;
        }
        return n;
    };
    const struct {
        const char *what;
        bool upDown;
        int direction;
    } cases[] = {{"up", true, 1}, {"right", false, 1}, {"down", true, -1}, {"left", false, -1}};
    for (const auto &c : cases) {
        if (c.upDown)
            v.NudgeUpDown(c.direction, false);
        else
            v.NudgeLeftRight(c.direction, false);
        v.PageImage();
        EXPECT_EQ(v.MarkedObjects().Count(), marked) << c.what;
        EXPECT_EQ(drawnMarked(), marked) << c.what;
    }
    v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/nudge_marked_after.png"));
}

TEST(ScoreEditorNudge, ChordsStepOnTheGrid)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(14, true); // a sixteenth: a grid of 24 ticks
    TStrCounterColl &chords = *rig.Song.Song().ChordList;
    struct TCase {
        int32_t from;
        int direction;
        int32_t to;
    } cases[] = {{100, 1, 120}, {96, 1, 120}, {100, -1, 96}, {96, -1, 72}, {10, -1, 0}, {0, -1, 0}};
    for (const auto &c : cases) {
        rig.MarkText(chords, c.from, mkChord);
        const std::size_t before = rig.Host.Steps.size();
        v.NudgeLeftRight(c.direction, false);
        ASSERT_EQ(chords.Count(), 1) << c.from;
        EXPECT_EQ(chords.Items(0)->Tick, c.to) << c.from << " by " << c.direction;
        EXPECT_EQ(v.MarkedObjects()[0]->Position, c.to) << c.from;
        // No move leaves no step.
        EXPECT_EQ(rig.Host.Steps.size(), before + (c.to != c.from ? 1 : 0)) << c.from;
    }
}

TEST(ScoreEditorNudge, OneKaraokeSyllableSnapsOntoASpacingPoint)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(8, true); // a quarter: a grid of an eighth, 48 ticks
    TStrCounterColl &karaoke = *rig.Song.Song().KaraokeList;
    // Notes stand on every quarter: spacing points at 0, 96, 192 ...
    struct TCase {
        int32_t from;
        int direction;
        int32_t to;
    } cases[] = {
        {101, -1, 96},  // 5 after a point: onto it
        {190, 1, 192},  // 2 before a point: onto it
        {150, 1, 192},  // the point lies 42 ahead, within the grid
        {140, -1, 96},  // 44 after the point: within the grid
        {96, 1, 144},   // on a point: the grid's next step
    };
    for (const auto &c : cases) {
        rig.MarkText(karaoke, c.from, mkKaraoke);
        v.NudgeLeftRight(c.direction, false);
        EXPECT_EQ(karaoke.Items(0)->Tick, c.to) << c.from << " by " << c.direction;
    }
}

TEST(ScoreEditorNudge, NotesStayWithinTheKeyRange)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    v.SelectInFrame(rig.LineFrame(0));
    for (int i = 0; i < 80; ++i)
        v.NudgeUpDown(1, false);
    for (const TNoteOn &on : NoteOns(rig.Part(2)))
        EXPECT_LE(on.Key, 127);
    EXPECT_GT(rig.FirstNoteKey(2), 61);
}

TEST(ScoreEditorNudge, ArrowKeysOfTheViewNudgeOnlyWhatIsMarked)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    v.SetNoteValue(8, true);
    // Nothing marked: the window keeps the arrow keys.
    EXPECT_FALSE(v.KeyDown(Qt::Key_Right, Qt::NoModifier));
    v.SelectInFrame(rig.LineFrame(0));
    EXPECT_TRUE(v.KeyDown(Qt::Key_Right, Qt::NoModifier));
    EXPECT_EQ(FirstNoteTick(rig.Part(2)), 48);
    EXPECT_TRUE(v.KeyDown(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(rig.FirstNoteKey(2), 62);
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
}

TEST(ScoreEditorText, TheSyllablesOfTheTextComeOneAfterTheOther)
{
    TNudgeRig rig;
    TScorePageView &v = rig.View;
    v.SetLyricText("Hal-le-lu-ja sing", 5);
    EXPECT_EQ(v.CurrentSyllable(), "le-");
    int32_t start = 0, length = 0;
    v.GetSyllablePos(start, length);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(length, 3);
    EXPECT_TRUE(v.HasPreviousSyllable());
    EXPECT_EQ(v.PreviousSyllable(), "Hal-");
    EXPECT_FALSE(v.HasPreviousSyllable());
    std::vector<std::string> seen;
    while (v.NextSyllable())
        seen.push_back(v.CurrentSyllable());
    EXPECT_EQ(seen, (std::vector<std::string>{"le-", "lu-", "ja ", "sing"}));
    // A text of blanks gives one empty syllable: nothing to place.
    v.SetLyricText("   ", 0);
    EXPECT_EQ(v.CurrentSyllable(), "");
    EXPECT_FALSE(v.NextSyllable());
}

} // namespace score_editor_nudge_test
