// Texts in the page view: the text tools place the syllables of a text one
// click after the other (chords and karaoke at the song's tick, lyrics at
// the part's), each as one undo step; a double click on one marked chord or
// syllable edits it in place, Enter taking the text over, Escape dropping it.

#include "HitRig.h"
#include "PageViewRig.h"

#include "SongSnapshot.h"
#include "base/CheckedMath.h"
#include "actions/ActionCodes.h"
#include "actions/UndoAppliers.h"
#include "scoreeditor/ui/TGlobalSymbDlg.h"
#include "scoreeditor/ui/TInPlaceTextEdit.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TStrCounterColl.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <optional>

namespace page_view_texts_test {

using namespace hitrig;

namespace {

constexpr int KaraokeTool = 1, SecondVerseTool = 3, ChordTool = 8;

// The texts of a list at the tick.
std::vector<std::string> TextsAt(const TStrCounterColl &list, int32_t tick)
{
    std::vector<std::string> out;
    for (const auto &e : list)
        if (e->Tick == tick)
            out.push_back(e->Text);
    return out;
}

struct TPlaced {
    TStrCounterColl *List = nullptr;
    int32_t Tick = 0; // as the list keeps it
};

} // namespace

TEST(PageViewTexts, SnapToNoteTakesTheNearerNoteWithinOneSnapStepAndTheLaterOnATie)
{
    // One more note an eighth of a quarter after the third bar's first beat.
    THitRig rig([](TSongBuilder &b) { b.Note(b.BarTick(3) + b.Quarter() / 4, b.Quarter() / 4, 70); });
    TScorePageView &v = rig.View;
    TSongBuilder &b = rig.Rig.Build;
    const int32_t q = b.Quarter(), t = b.BarTick(3), e = q / 4;
    ASSERT_EQ(v.SnapTicks(), q / 2);
    const TPart *part = rig.Song().Track(3)->PartAtBar(3);
    ASSERT_NE(part, nullptr);
    const struct {
        const char *What;
        int32_t Tick, Expected;
    } cases[] = {
        {"halfway between the beat and the note after it: the later", t + e / 2, t + e},
        {"nearer the beat", t + e / 2 - 2, t},
        {"halfway between two notes within a snap step: the later", t + e + (q - e) / 2, t + q},
        {"nearer the next beat", t + 2 * q - 42, t + 2 * q},
        {"a full snap step from both: stays", t + q + q / 2, t + q + q / 2},
        {"on a note", t + q, t + q},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(v.SnapToNote(part, c.Tick), c.Expected);
    }
    EXPECT_EQ(v.SnapToNote(nullptr, t), -1) << "no part";
}

// Each text tool places the first syllable on the second bar's note under
// the pointer, in its list at the tick the list counts in, switches the
// staff's row on and steps on to the next syllable; the step undoes and
// redoes.
TEST(PageViewTexts, EachTextToolPlacesTheCurrentSyllableOnTheNoteAsOneUndoStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const struct {
        const char *What;
        int Tool;
        int32_t StepText;
    } cases[] = {
        {"chords", ChordTool, acChordInsert},
        {"karaoke", KaraokeTool, acLyricInsert},
        {"lyrics, verse 2", SecondVerseTool, acLyricInsert},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const int32_t noteTick = v.EditRecord().Tick;
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        TPrintTrackObject &print = *spot.Staff->PrintTrack;
        // The rows are display settings outside the step: shown already.
        print.Chords = print.Lyrics = print.Strophen = true;
        v.SelectTextTool(c.Tool, 0);
        ASSERT_EQ(v.ScreenWorkMode(), swm_TextMode);
        v.SetLyricText("Hal-le-lu-ja sing", 0);
        ASSERT_EQ(v.CurrentSyllable(), "Hal-");
        TPlaced placed;
        if (c.Tool == ChordTool)
            placed = {rig.Song().ChordList.get(), noteTick};
        else if (c.Tool == KaraokeTool)
            placed = {rig.Song().KaraokeList.get(), noteTick};
        else
            placed = {part.Lyrics.get(), noteTick - part.PartStart};
        // A little after the note: the syllable goes onto it.
        const QPoint pixel = PixelOf(v, spot.At + QPoint(RoundHalfEven(8 * v.NoteSizeZoom()), 0));
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, pixel);
                EXPECT_EQ(TextsAt(*placed.List, placed.Tick), std::vector<std::string>{"Hal-"})
                    << "shown from the press on";
                QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, pixel);
                EXPECT_EQ(TextsAt(*placed.List, placed.Tick), std::vector<std::string>{"Hal-"});
                EXPECT_EQ(placed.List->Count(), 1);
                if (rig.Host.Steps.size() != 1)
                    return nullptr;
                EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, c.StepText);
                return std::move(rig.Host.Steps.front());
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        EXPECT_EQ(placed.List->Count(), 0) << "the cycle ends undone";
        EXPECT_EQ(v.CurrentSyllable(), "le-");
        EXPECT_EQ(v.ScreenWorkMode(), swm_TextMode);
        // A staff without the row gets it shown.
        print.Chords = print.Lyrics = print.Strophen = false;
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, pixel);
        EXPECT_EQ(TextsAt(*placed.List, placed.Tick), std::vector<std::string>{"le-"});
        if (c.Tool == SecondVerseTool)
            EXPECT_TRUE(print.Strophen);
        else if (c.Tool == ChordTool)
            EXPECT_TRUE(print.Chords);
        else
            EXPECT_TRUE(print.Lyrics);
    }
}

// Verses and karaoke syllables are found where the notation draws them, in
// their own fonts: with a main font far narrower than theirs, the drawn
// end of a word is hit and a rubber band over it finds the word.  The
// word's ink is read from the painted page, below the staff.
TEST(PageViewTexts, VersesAndKaraokeAreFoundWhereTheirOwnFontsDrawThem)
{
    const std::string word = "iiiiiiii";
    const struct {
        const char *What;
        bool Karaoke;
        TSubSelectMode Hit;
        uint8_t Kind;
    } cases[] = {{"a verse", false, ssm_Lyric, mkLyric}, {"a karaoke syllable", true, ssm_Karaoke, mkKaraoke}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig([&](TSongBuilder &b) {
            if (c.Karaoke)
                b.Lyric(b.BarTick(2) + b.Quarter(), word);
            else
                b.Verse(b.BarTick(2) + b.Quarter(), 1, word); // the second staff's part
        });
        TScorePageView &v = rig.View;
        TPrintSectionData &section = *v.Core()->ScoreData()->PrintSection;
        section.MFonts = "DejaVu Sans";
        section.LyricsFont = {"DejaVu Sans Mono", 0, 60};
        section.KaraokeFont = {"DejaVu Sans Mono", 0, 60};
        TPrintTrackObject &print = *section.PrintTrackList->Items(1);
        print.Lyrics = c.Karaoke;
        print.Strophen = !c.Karaoke;
        // The text row well below the staff, clear of its notes.
        print.yText = 200;
        v.RefreshAll();
        v.ZoomIn();
        v.ZoomIn();
        const QImage page = v.PageImage().copy();
        page.save(QStringLiteral(MV_BINARY_DIR "/page_view_text_fonts_%1.png").arg(c.Karaoke ? 1 : 0));
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[1];
        TBarInfoObject &bar = *line.BarInfos->Items(1);
        const double zoom = v.NoteSizeZoom();
        const int top = PixelOf(v, {0, staff.FirstLine + RoundHalfEven(120 * zoom)}).y();
        const int left = PixelOf(v, {line.Left + int32_t(bar.BarRect.Left * zoom), 0}).x();
        const int right = PixelOf(v, {line.Left + int32_t(bar.BarRect.Right * zoom), 0}).x();
        QRect ink;
        for (int y = top; y < std::min(page.height(), top + 200); ++y)
            for (int x = std::max(0, left); x < std::min(page.width(), right); ++x)
                if (qGray(page.pixel(x, y)) < 100)
                    ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // Four fifths along the word, beyond where the main font would end it.
        const int x = ink.left() + ink.width() * 4 / 5;
        TPart *part = rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
        bool hit = false;
        for (int y = ink.top(); y <= ink.bottom() && !hit; ++y) {
            const QPoint at = v.PagePoint({x, y});
            hit = v.HitTestStaffAt(line, 0, bar, staff, part, at.x(), at.y()) == c.Hit;
        }
        EXPECT_TRUE(hit) << "the drawn end of the word";
        const QPoint from = v.PagePoint({x, ink.top() - 2});
        const QPoint to = v.PagePoint({ink.right() + 2, ink.bottom() + 2});
        EXPECT_TRUE(v.SelectInFrame(QRect(from, to)));
        EXPECT_TRUE(v.MarkedObjects().HasKind(c.Kind)) << "a band over its end";
    }
}

TEST(PageViewTexts, TheSyllablesFollowOneAnotherAndWhenTheyRunOutTheViewMarksAgain)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const TSpot first = Spot(rig, 0, 0, 1, ssm_Noten);
    const TSpot second = Spot(rig, 0, 0, 2, ssm_Noten);
    // The clicks lay the line out again: its staff and bar records go.
    TPart &part = *rig.Song().Track(first.Staff->Track)->PartAtBar(first.Bar->BarNumber);
    v.SelectTextTool(2, 0);
    v.SetLyricText("a_b", 0);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, first.At));
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, second.At));
    ASSERT_EQ(rig.Host.Steps.size(), 2u);
    std::vector<std::string> texts;
    for (const auto &e : *part.Lyrics)
        texts.push_back(e->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"a_", "b"}));
    EXPECT_TRUE(v.CurrentSyllable().empty());
    // Nothing left to place: the press goes back to marking.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, first.At));
    EXPECT_EQ(rig.Host.Steps.size(), 2u);
    EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode);
}

// Syllables clicked under a bar, in the room below a staff where its lyrics
// are written, go onto that staff's notes in the clicked bar, one after
// the other on the notes clicked: under the upper staff (the lower staff's
// room above lies there) and under the line's last staff (the next line's
// room above lies there), never to a later bar or onto one note together.
TEST(PageViewTexts, SyllablesClickedUnderABarGoOntoItsNotesInTheClickedStaff)
{
    constexpr int32_t Bars = 24;
    for (int staffIndex : {0, 1}) {
        SCOPED_TRACE(staffIndex == 0 ? "under the upper staff" : "under the line's last staff");
        THitRig rig({}, Bars);
        TScorePageView &v = rig.View;
        ASSERT_GE(rig.Page().Lines->Count(), 2) << "the test needs a second line";
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[staffIndex];
        TBarInfoObject &bar = *line.BarInfos->Items(1);
        const int32_t barStart = bar.StartTick, barEnd = bar.StartTick + bar.Length;
        TPart &part = *rig.Song().Track(staff.Track)->PartAtBar(bar.BarNumber);
        const double zoom = v.NoteSizeZoom();
        // Two staff spaces under the staff's bottom line.
        const int32_t under = staff.FirstLine + RoundHalfEven(120 * zoom);
        const auto xAt = [&](double share) {
            return line.Left + RoundHalfEven((bar.BarRect.Left + share * (bar.BarRect.Right - bar.BarRect.Left)) * zoom);
        };
        // The clicks lay the line out again: its records go, the pixels stay.
        const QPoint first = PixelOf(v, {xAt(0.3), under}), second = PixelOf(v, {xAt(0.8), under});
        v.SelectTextTool(2, 0);
        v.SetLyricText("la li lu le lo", 0);
        for (const QPoint &at : {first, second})
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(rig.Host.Steps.size(), 2u);
        ASSERT_TRUE(part.Lyrics);
        std::vector<int32_t> ticks;
        for (const auto &e : *part.Lyrics)
            ticks.push_back(e->Tick + part.PartStart);
        ASSERT_EQ(ticks.size(), 2u) << "both syllables on the clicked staff's track";
        for (int32_t tick : ticks) {
            EXPECT_GE(tick, barStart) << "the syllable left the clicked bar";
            EXPECT_LT(tick, barEnd) << "the syllable left the clicked bar";
        }
        EXPECT_LT(ticks[0], ticks[1]) << "the syllables lie on one note";
    }
}

// A note begun on the last sixteenth of bar 2 and tied into bar 3 is drawn
// again at bar 3's downbeat: a chord clicked there lands on the downbeat,
// not on the tied note's start in the bar before.
TEST(PageViewTexts, AChordClickedAtADownbeatPastATiedNoteStaysInTheBarClicked)
{
    THitRig rig([](TSongBuilder &b) {
        const int32_t q = b.Quarter();
        b.Track(4, "Tied");
        b.Note(b.BarTick(3) - q / 4, q / 2, 72);
        b.Note(b.BarTick(3) + q, q, 72);
    });
    TScorePageView &v = rig.View;
    TPageLineObject &line = rig.Line(0);
    ASSERT_GE(line.BarCount(), 3);
    ASSERT_EQ(line.Staves.Count(), 3);
    const TPageLineTrackObject &staff = *line.Staves[2];
    const TBarInfoObject &bar = *line.BarInfos->Items(2);
    ASSERT_LT(rig.Rig.Build.Quarter() / 4, v.SnapTicks()) << "the tied note starts within one snap step";
    const double zoom = v.NoteSizeZoom();
    const int32_t y = staff.FirstLine + RoundHalfEven(40 * zoom);
    // The first pixel of the bar whose point lies on its downbeat.
    std::optional<QPoint> downbeat;
    for (int px = PixelOf(v, {line.Left, y}).x(); px < v.width() && !downbeat; ++px) {
        const QPoint at = v.PagePoint({px, PixelOf(v, {line.Left, y}).y()});
        const int32_t inLine = TruncToInt((at.x() - line.Left) / zoom);
        if (inLine >= bar.BarRect.Left && bar.XToTick(inLine, v.SnapTicks()) == bar.StartTick)
            downbeat = QPoint(px, PixelOf(v, {line.Left, y}).y());
    }
    ASSERT_TRUE(downbeat);
    const int32_t barStart = bar.StartTick;
    v.SelectTextTool(ChordTool, 0);
    v.SetLyricText("C G", 0);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, *downbeat);
    ASSERT_EQ(rig.Song().ChordList->Count(), 1);
    EXPECT_EQ(rig.Song().ChordList->Items(0)->Tick, barStart);
}

// A syllable of the second verse clicked under a bar that holds one of
// the first is drawn on the second verse's row, below the first's, as the
// page is shown and as it is printed.
TEST(PageViewTexts, EachVerseClickedUnderABarIsDrawnOnItsOwnRow)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    TPageLineObject &line = rig.Line(0);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const TBarInfoObject &bar = *line.BarInfos->Items(1);
    const double zoom = v.NoteSizeZoom();
    const QPoint at = PixelOf(v, {line.Left + RoundHalfEven((bar.BarRect.Left + bar.BarRect.Right) / 2 * zoom),
                                  staff.FirstLine + RoundHalfEven(120 * zoom)});
    const struct {
        int Tool;
        const char *Syllable;
    } verses[] = {{2, "first "}, {3, "second "}};
    for (const auto &verse : verses) {
        v.SelectTextTool(verse.Tool, 0);
        v.SetLyricText(verse.Syllable, 0);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
    }
    ASSERT_EQ(rig.Host.Steps.size(), 2u);
    TRecordingCanvas page(skPDF);
    v.Core()->DrawPage(page, 0);
    std::optional<int> first, second;
    for (const TDrawnText &t : DrawnTexts(page.Log())) {
        if (t.Text.rfind("first", 0) == 0)
            first = t.Y;
        if (t.Text.rfind("second", 0) == 0)
            second = t.Y;
    }
    ASSERT_TRUE(first && second);
    EXPECT_GT(*second, *first) << "the second verse below the first";
}

TEST(PageViewTexts, AClickOutsideEveryStaffPlacesNothing)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    v.SelectTextTool(ChordTool, 0);
    v.SetLyricText("C G", 0);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, v.PageRect().topLeft() + QPoint(3, 3));
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(rig.Song().ChordList->Count(), 0);
    EXPECT_EQ(v.CurrentSyllable(), "C ") << "the syllable waits for a staff";
}

namespace {

// A chord of bar 2 double-clicked in the page view: the field opens over it.
struct TChordEdit {
    explicit TChordEdit(const std::string &chord, int32_t bars = 8)
        : Rig([chord](TSongBuilder &b) { b.ChordSymbol(b.BarTick(2), chord); }, bars)
    {
        RegisterUndoAppliers(ProgramUndoAppliers());
        Rig.View.resize(800, 600);
        Rig.View.show();
        Rig.View.ZoomIn();
    }
    bool Open()
    {
        const std::optional<TSpot> spot = FindSpot(Rig, 0, 0, 1, ssm_Chord);
        if (!spot)
            return false;
        const QPoint on = PixelOn(Rig, *spot, ssm_Chord);
        QTest::mouseClick(&Rig.View, Qt::LeftButton, Qt::NoModifier, on);
        QTest::mouseDClick(&Rig.View, Qt::LeftButton, Qt::NoModifier, on);
        return Rig.View.IsInPlaceEditOpen();
    }
    TInPlaceTextEdit &Field() { return *Rig.View.InPlaceEdit(); }
    void Type(const QString &text)
    {
        Field().selectAll();
        QTest::keyClicks(&Field(), text);
    }
    void Enter() { QTest::keyClick(&Field(), Qt::Key_Return); }
    const std::string &Chord() { return Rig.Song().ChordList->Items(0)->Text; }
    THitRig Rig;
};

} // namespace

TEST(PageViewInPlaceEdit, EnterTakesTheTypedChordOverAsOneUndoStep)
{
    TChordEdit edit("Am");
    if (!edit.Open())
        GTEST_SKIP() << "the chord row is not hit on this layout";
    EXPECT_EQ(edit.Field().text(), QStringLiteral("Am"));
    EXPECT_EQ(edit.Field().selectedText(), QStringLiteral("Am")) << "all of it chosen to type over";
    EXPECT_TRUE(edit.Rig.View.IsEnteringText());
    // Scrolled, the field stays over its text.
    TScorePageView &v = edit.Rig.View;
    const int fieldY = edit.Field().y();
    const int32_t scrollY = v.ScrollUnits().y();
    v.SetScroll(v.ScrollUnits().x(), scrollY + 100);
    const int moved = TruncToInt(v.ScrollUnits().y() * v.Zoom()) - TruncToInt(scrollY * v.Zoom());
    EXPECT_GT(moved, 0);
    EXPECT_NEAR(edit.Field().y(), fieldY - moved, 2);
    edit.Rig.View.grab().save(QStringLiteral(MV_BINARY_DIR "/page_view_in_place_edit.png"));
    const std::string cycle = CheckUndoRedoCycle(
        edit.Rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            edit.Type(QStringLiteral("G7"));
            edit.Enter();
            EXPECT_EQ(edit.Chord(), "G7");
            EXPECT_FALSE(edit.Rig.View.IsInPlaceEditOpen());
            EXPECT_EQ(edit.Rig.View.MarkedObjects().Count(), 0);
            return edit.Rig.Host.Steps.size() == 1 ? std::move(edit.Rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(edit.Chord(), "Am");
}

TEST(PageViewInPlaceEdit, EscapeFocusLossAndAnUnchangedTextChangeNothing)
{
    const struct {
        const char *What;
        std::function<void(TChordEdit &)> End;
    } cases[] = {
        {"Escape",
         [](TChordEdit &e) {
             e.Type(QStringLiteral("D"));
             QTest::keyClick(&e.Field(), Qt::Key_Escape);
         }},
        {"the window's Enter with the text unchanged", [](TChordEdit &e) { e.Rig.View.FinishText(); }},
        {"Enter with the same text typed again",
         [](TChordEdit &e) {
             e.Type(QStringLiteral("Am"));
             e.Enter();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TChordEdit edit("Am");
        if (!edit.Open())
            GTEST_SKIP() << "the chord row is not hit on this layout";
        c.End(edit);
        EXPECT_FALSE(edit.Rig.View.IsInPlaceEditOpen());
        EXPECT_TRUE(edit.Rig.Host.Steps.empty());
        EXPECT_EQ(edit.Chord(), "Am");
    }
}

// Whatever takes the field's mark or page away closes it as Escape does:
// the typed text goes and nothing changes.
TEST(PageViewInPlaceEdit, ClearedMarksAnotherLayerABarSelectionAndAPageTurnDiscardTheField)
{
    const struct {
        const char *What;
        std::function<void(TScorePageView &)> Do;
    } cases[] = {
        {"the marks cleared", [](TScorePageView &v) { v.UnmarkAll(true); }},
        {"the page objects' layer", [](TScorePageView &v) { v.SetEditLayer(2); }},
        {"a bar selected at the cursor", [](TScorePageView &v) { v.SelectBarAtCursor(); }},
        {"a bar clicked", [](TScorePageView &v) { v.ClickBar(v.CurBar()->BarRect.Left + 1, false, false); }},
        {"the next page", [](TScorePageView &v) { v.ShowPageIndex(v.PageIndex() + 1); }},
        {"Page Down typed in the field", [](TScorePageView &v) { QTest::keyClick(v.InPlaceEdit(), Qt::Key_PageDown); }},
        {"Page Up typed in the field", [](TScorePageView &v) { QTest::keyClick(v.InPlaceEdit(), Qt::Key_PageUp); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TChordEdit edit("Am", 200);
        if (!edit.Open())
            GTEST_SKIP() << "the chord row is not hit on this layout";
        ASSERT_GT(edit.Rig.View.PrintPageCount(), 1);
        edit.Type(QStringLiteral("D7"));
        c.Do(edit.Rig.View);
        EXPECT_FALSE(edit.Rig.View.IsInPlaceEditOpen());
        EXPECT_FALSE(edit.Rig.View.IsEnteringText());
        // The window's Enter finds no field to take over.
        edit.Rig.View.FinishText();
        EXPECT_TRUE(edit.Rig.Host.Steps.empty());
        EXPECT_EQ(edit.Chord(), "Am");
    }
}

TEST(PageViewInPlaceEdit, AnEmptyTextDeletesTheChord)
{
    TChordEdit edit("Am");
    if (!edit.Open())
        GTEST_SKIP() << "the chord row is not hit on this layout";
    edit.Field().clear();
    edit.Enter();
    EXPECT_EQ(edit.Rig.Song().ChordList->Count(), 0);
    EXPECT_EQ(edit.Rig.Host.Steps.size(), 1u);
}

// A chord's fingering variant is not shown in the field: the same name
// keeps it without a step, another name drops it.
TEST(PageViewInPlaceEdit, AChordsFingeringVariantStaysUnlessTheNameChanges)
{
    const struct {
        const char *What;
        QString Typed;
        std::string After;
        std::size_t Steps;
    } cases[] = {
        {"unchanged", QStringLiteral("C"), "C@x32010", 0},
        {"another chord", QStringLiteral("D"), "D", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TChordEdit edit("C@x32010");
        if (!edit.Open())
            GTEST_SKIP() << "the chord row is not hit on this layout";
        EXPECT_EQ(edit.Field().text(), QStringLiteral("C"));
        edit.Type(c.Typed);
        edit.Enter();
        EXPECT_EQ(edit.Chord(), c.After);
        EXPECT_EQ(edit.Rig.Host.Steps.size(), c.Steps);
    }
}

TEST(PageViewInPlaceEdit, ShiftedDigitsTypeTheHarmonicaFontsSymbols)
{
    const struct {
        int Key;
        char Typed;
    } cases[] = {
        {Qt::Key_1, '!'},          {Qt::Key_Exclam, '!'}, {Qt::Key_2, '"'},       {Qt::Key_QuoteDbl, '"'},
        {Qt::Key_3, '*'},          {Qt::Key_9, ')'},      {Qt::Key_Comma, ';'},   {Qt::Key_Less, ';'},
        {Qt::Key_Minus, '_'},      {Qt::Key_Period, ':'}, {Qt::Key_Greater, ':'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(TInPlaceTextEdit::ShiftedCharacter(c.Key), c.Typed);
    }
    EXPECT_EQ(TInPlaceTextEdit::ShiftedCharacter(Qt::Key_A), 0) << "letters type as usual";
    EnsureAppAndFonts();
    TInPlaceTextEdit field(nullptr);
    field.SetShiftedDigits(true);
    field.show();
    QTest::keyClick(&field, Qt::Key_1, Qt::ShiftModifier);
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(field.text(), QStringLiteral("!a"));
}

namespace {

// Answers the text dialog the free-text tool opens: the text typed, or
// Cancel when there is none.
void AnswerTextDialog(const QString &text)
{
    QTimer::singleShot(0, [text] {
        auto *dialog = qobject_cast<TGlobalSymbDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no text dialog";
        if (text.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->OutText->setPlainText(text);
        dialog->accept();
    });
}

int LineTexts(const TPrintTrackObject &staff) { return staff.FreeTrackTextList->Count(); }

} // namespace

// The free-text tool: a click on a staff asks for the text and puts it on
// the staff as a line text in one undo step; Cancel leaves neither
// text nor the provisional symbol.
TEST(PageViewTexts, TheFreeTextToolPutsTheDialogsTextOnTheStaff)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    const TPrintTrackObject &staff = *spot.Staff->PrintTrack;
    const int symbols = part.Grafics->Count();
    constexpr int FreeTextTool = 7;
    v.SelectTextTool(FreeTextTool, 0);
    ASSERT_EQ(v.ScreenWorkMode(), swm_InsertMode);
    ASSERT_EQ(v.ScreenSubInsertMode(), sum_FreeTextMode);
    const QPoint above = PixelOf(v, {spot.At.x(), spot.Staff->StaffTop});

    AnswerTextDialog({});
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, above);
    EXPECT_EQ(LineTexts(staff), 0);
    EXPECT_EQ(part.Grafics->Count(), symbols) << "no provisional symbol left";
    EXPECT_TRUE(rig.Host.Steps.empty());

    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            AnswerTextDialog(QStringLiteral("Andante"));
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, above);
            EXPECT_EQ(LineTexts(staff), 1);
            EXPECT_NE(staff.FreeTrackTextList->Count() ? staff.FreeTrackTextList->First()->Text.find("Andante")
                                                       : std::string::npos,
                      std::string::npos);
            EXPECT_EQ(part.Grafics->Count(), symbols);
            v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_free_text.png"));
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(LineTexts(staff), 0) << "the cycle ends undone";
}

// A lyric's text change at its tick, or a move inside its part, is a step;
// nothing changed, a tick outside the part or a part that is not there give
// none and leave the lyric as it was.
TEST(PageViewInPlaceEdit, ALyricChangesOnlyWithinItsPart)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int Track = 3;
    THitRig rig([](TSongBuilder &b) { b.Verse(b.BarTick(2), 1, "la"); });
    TTapeSong &song = rig.Song();
    TPart &part = *song.Track(Track)->PartAtBar(2);
    const int partIndex = song.Track(Track)->PartList->IndexOf(&part);
    ASSERT_EQ(part.Lyrics->Count(), 1);
    const TStrCounter &lyric = *part.Lyrics->First();
    const int32_t at = part.PartStart + lyric.Tick;
    const int32_t q = rig.Rig.Build.Quarter();
    const struct {
        const char *What;
        std::string Text;
        int32_t NewTick;
        int PartIndex;
        bool Step;
    } cases[] = {
        {"nothing changed", "la", at, partIndex, false},
        {"a new text", "lo", at, partIndex, true},
        {"a beat later", "la", at + q, partIndex, true},
        {"after the part's end", "la", part.PartEnd + q, partIndex, false},
        {"before the part", "la", part.PartStart - q, partIndex, false},
        {"a part that is not there", "lo", at, partIndex + 5, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const std::string cycle = CheckUndoRedoCycle(
            song,
            [&](TTapeSong &s) -> std::unique_ptr<TUndoBasisObject> {
                auto step = TScoreEditorBase::ChangeTextEventOf(s, mkLyric, at, c.Text, c.NewTick, c.PartIndex, Track,
                                                                *part.Lyrics->First());
                EXPECT_EQ(step != nullptr, c.Step);
                if (!step) {
                    EXPECT_EQ(part.Lyrics->First()->Text, "la");
                    EXPECT_EQ(part.PartStart + part.Lyrics->First()->Tick, at);
                    return nullptr;
                }
                EXPECT_EQ(part.Lyrics->Count(), 1);
                EXPECT_EQ(part.Lyrics->First()->Text, c.Text);
                EXPECT_EQ(part.PartStart + part.Lyrics->First()->Tick, c.NewTick);
                return step;
            },
            ProgramUndoAppliers());
        if (c.Step) {
            EXPECT_EQ(cycle, "");
        }
    }
}

// A free track text style puts its coded text on the staff with a click,
// without the dialog, in one undo step.
TEST(PageViewTexts, AFreeTrackTextStylePutsItsTextOnTheStaff)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const TPrintTrackObject &staff = *spot.Staff->PrintTrack;
    v.SelectFreeTrackText("rit.@F");
    ASSERT_EQ(v.ScreenSubInsertMode(), sum_FreeTrackText);
    const QPoint above = PixelOf(v, {spot.At.x(), spot.Staff->StaffTop});
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, above);
            EXPECT_EQ(LineTexts(staff), 1);
            if (rig.Host.Steps.size() != 1)
                return nullptr;
            constexpr int32_t TrackTextStep = 13247;
            EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, TrackTextStep);
            return std::move(rig.Host.Steps.front());
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_EQ(LineTexts(staff), 0);
}

// A placed free text, whether typed into the text dialog or taken from a
// style, is the mark afterwards, framed where it was placed, so that the
// next command or drag applies to it.
TEST(PageViewTexts, APlacedFreeTextIsTheOnlyMarkAfterwards)
{
    const struct {
        const char *What;
        std::function<void(TScorePageView &)> Choose;
        QString Typed;
    } cases[] = {
        {"the text dialog's text", [](TScorePageView &v) { v.SelectTextTool(7, 0); }, QStringLiteral("Andante")},
        {"a free track text style", [](TScorePageView &v) { v.SelectFreeTrackText("rit.@F"); }, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const TPrintTrackObject &staff = *spot.Staff->PrintTrack;
        // A note marked before: the placed text takes the mark over.
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOn(rig, spot, ssm_Noten));
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        c.Choose(v);
        const QPoint at{spot.At.x(), spot.Staff->StaffTop};
        if (!c.Typed.isEmpty())
            AnswerTextDialog(c.Typed);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, at));
        ASSERT_EQ(LineTexts(staff), 1);
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        const auto *mark = dynamic_cast<const TMarkedStringObj *>(v.MarkedObjects().Items(0));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->Kind, mkTrackText);
        EXPECT_EQ(mark->Info.Obj.Text.Get(), staff.FreeTrackTextList->First());
        TMarkEdges box;
        ASSERT_TRUE(mark->GetBounds(box));
        const int32_t reach = RoundHalfEven(40 * v.NoteSizeZoom());
        EXPECT_LE(std::abs(box.Left - at.x()), reach) << "the frame starts at the click";
        EXPECT_LE(std::abs(box.Bottom - at.y()), 2 * reach);
        if (!c.Typed.isEmpty())
            v.grab().save(QStringLiteral(MV_BINARY_DIR "/page_view_placed_text_marked.png"));
    }
}

} // namespace page_view_texts_test
