// The score's page view on the layouts fixture under hasty hands: a right
// click, a double click, Escape, another palette page or a page object
// pressed in the middle of every drag; Ctrl+Z and Ctrl+Y pressed 50 times
// in every mode; a crescendo over the whole song through 50 line breaks;
// 200 syllables in five verses on one note.  Whatever
// happens, the song stays whole (every note inside its part, the bars as
// many as before), the undo steps take it back to what it was, and the
// palettes and the left tool window show the mode the view works in.

#include "ScoreSheetGuiTest.h"

#include "ScoreMenuClicks.h"
#include "SongSnapshot.h"
#include "controls/C2_ToolBttns.h"
#include "scoreeditor/ui/TScoreLeftToolDlg.h"
#include "scoreeditor/ui/TScoreTextToolDlg.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TGraficCollection.h"
#include "song/TStrCounter.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TUndoContainer.h"

#include <QMouseEvent>
#include <QPushButton>

#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace score_bad_input_gui_test {

namespace {

constexpr int QuarterButton = 8;
constexpr int DynamicsPalette = 2, StaffSymbolsPalette = 3, CrescendoButton = 10;
constexpr int FirstVerseButton = 2;
constexpr int SelectToolButton = 1, InsertButton = 1;
constexpr int Presses = 50;
constexpr uint8_t CrescendoCode = 161;

// A pixel in the middle of the shown page's first page object.
std::optional<QPoint> PageObjectPixel(const TScorePageView &view)
{
    if (DrawingCount(view) < 1)
        return std::nullopt;
    const TFreeDrawMainObject &object = *Drawings(view)->Items(0);
    const QPoint at = PixelOf(view, {object.x + object.w / 2, object.y + object.h / 2});
    return view.Viewport().contains(at) ? std::optional<QPoint>(at) : std::nullopt;
}

// The lyrics tool with the syllables taken for the verse.
bool TakeSyllables(TScoreEditorForm &form, int verse, const QString &syllables)
{
    ClickButton(*form.Grid(pgText), FirstVerseButton + verse - 1);
    if (!WaitFor([&] { return form.TextTool() && form.TextTool()->isVisible(); }))
        return false;
    form.TextTool()->TextMemo->setPlainText(syllables);
    ClickButton(form.TextTool()->TakeTextBtn);
    return true;
}

// What is wrong with the song: a note outside its part, a part that ends
// before it starts, bars gone; empty when nothing is.  The fixture's own
// note-offs at a part's end count too: a test compares with the start.
std::string SongFaults(TTapeSong &song, int32_t bars)
{
    std::string faults;
    if (song.BarCount != bars)
        faults += "the song has " + std::to_string(song.BarCount) + " bars\n";
    for (int t = 1; t <= TrackSlotCount; ++t) {
        const TTrackHeader *track = song.Track(t);
        if (!track || !track->PartList)
            continue;
        for (const auto &part : *track->PartList) {
            const int32_t length = part->PartEnd - part->PartStart;
            if (length < 0)
                faults += "track " + std::to_string(t) + ": a part ends before it starts\n";
            for (int n = 0; part->Notes && n < part->Notes->Count(); ++n)
                if (const int32_t tick = part->Notes->Items(n)->Tick; tick < 0 || tick > length)
                    faults +=
                        "track " + std::to_string(t) + ": a note at " + std::to_string(tick) + " outside its part\n";
        }
    }
    return faults;
}

// Calls f with each part and each lyric syllable of it, on every track.
template <typename F>
void ForEachLyric(const TTapeSong &song, F f)
{
    for (int t = 1; t <= TrackSlotCount; ++t) {
        const TTrackHeader *track = song.Track(t);
        for (int p = 0; track && track->PartList && p < track->PartList->Count(); ++p) {
            const TPart &part = *track->PartList->Items(p);
            for (int i = 0; part.Lyrics && i < part.Lyrics->Count(); ++i)
                f(part, *part.Lyrics->Items(i));
        }
    }
}

// The pointer moved over the view with these buttons held.
void MoveTo(QWidget &view, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
}

class TScoreBadInput : public TScoreSheetGuiTest {
protected:
    void SetUp() override
    {
        TScoreSheetGuiTest::SetUp();
        View = OpenScoreWindow(Form);
        ASSERT_NE(View, nullptr);
        Song = SongWindow()->Song();
        Bars = Song->BarCount;
        Faults = SongFaults(*Song, Bars);
    }

    // The left tool window's select button and the note mode palette's
    // "+" show the mode the view works in; a drag or a band is over.
    void ExpectShownIsUsed(const std::string &what)
    {
        const TScreenWorkMode mode = View->ScreenWorkMode();
        EXPECT_NE(mode, swm_MoveMode) << what << ": the drag is over";
        EXPECT_NE(mode, swm_FrameMode) << what << ": the band is over";
        EXPECT_EQ(Form->LeftTool()->ScoreEditorTool->GetCheckedBttn() == SelectToolButton, mode == swm_SelectMode)
            << what << ": the select tool shown is the mode used (" << int(mode) << ")";
        // "+" stands for placing: notes, symbols or syllables.
        const bool placing = mode == swm_InsertMode || mode == swm_TextMode;
        EXPECT_EQ(Form->Grid(pgNoteMode)->GetCheckedBttn() == InsertButton, placing && View->EditLayer() != 2)
            << what << ": \"+\" shown is the mode used (" << int(mode) << ")";
    }

    int UndoCount() const { return Song->Undo->UndoList.Count(); }

    // Edit > Undo until the song has the steps it had.
    void UndoBackTo(int steps)
    {
        for (int guard = 0; UndoCount() > steps && guard < 100; ++guard)
            Trigger(QStringLiteral("UndoMenu"));
    }

    // The keys go to the active window, as the user presses them.
    void PressKeys(Qt::Key key, int times)
    {
        View->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(View->window()));
        for (int i = 0; i < times; ++i) {
            // Every other time Ctrl is let go before the letter.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyPress(focus ? focus : View, key, Qt::ControlModifier);
            QTest::keyRelease(focus ? focus : View, key, i % 2 ? Qt::NoModifier : Qt::ControlModifier);
        }
    }

    TScoreEditorForm *Form = nullptr;
    TScorePageView *View = nullptr;
    TTapeSong *Song = nullptr;
    int32_t Bars = 0;
    // What the song has wrong when it opens.
    std::string Faults;
};

// A drag: its tool chosen, then where it is pressed and where it goes.
struct TDrag {
    const char *What;
    std::function<bool(QPoint &from, QPoint &to)> Setup;
};

// What comes in the middle of the drag, the left button held at `at`.
struct TInterruption {
    const char *What;
    std::function<void(TScoreEditorForm &, TScorePageView &, QPoint at)> Act;
};

} // namespace

TEST_F(TScoreBadInput, ADragInterruptedEndsSaneAndUndoes)
{
    // The lyric row of verse 3 shown, as its first syllable leaves it (the
    // row is the layout's, no part of the syllable's undo step).
    {
        const std::optional<QPoint> at = EmptyPlaceInBar(*View, *Song, 3);
        ASSERT_TRUE(at && TakeSyllables(*Form, 3, QStringLiteral("row")));
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
        Trigger(QStringLiteral("UndoMenu"));
    }
    const TSongSnapshot original = SnapshotSong(*Song);
    const int steps = UndoCount();
    TScoreEditorForm &form = *Form;
    TScorePageView &view = *View;
    TTapeSong &song = *Song;
    const TDrag drags[] = {
        {"a note placed and dragged in pitch",
         [&](QPoint &from, QPoint &to) {
             ClickButton(*form.Grid(pgNotes), QuarterButton);
             const std::optional<QPoint> at = EmptyPlaceInBar(view, song, 2);
             from = at.value_or(QPoint());
             to = from + QPoint(0, -30);
             return at.has_value();
         }},
        {"a crescendo stretched",
         [&](QPoint &from, QPoint &to) {
             ClickButton(*form.Grid(pgPalettes), DynamicsPalette);
             ClickButton(*form.Grid(pgSymbols), CrescendoButton);
             const std::optional<QPoint> at = EmptyPlaceInBar(view, song, 3);
             from = at.value_or(QPoint());
             to = from + QPoint(60, 0);
             return at.has_value();
         }},
        {"a placed note moved",
         [&](QPoint &from, QPoint &to) {
             ClickButton(*form.Grid(pgNotes), QuarterButton);
             const std::optional<QPoint> at = EmptyPlaceInBar(view, song, 2);
             if (!at)
                 return false;
             QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, *at);
             if (!ChooseScoreSelectTool(&view))
                 return false;
             const std::optional<QPoint> note = PixelOver(view, song, ssm_Noten);
             from = note.value_or(QPoint());
             to = from + QPoint(80, 0);
             return note.has_value();
         }},
        {"a page object dragged with the select tool",
         [&](QPoint &from, QPoint &to) {
             const std::optional<QPoint> at = PageObjectPixel(view);
             from = at.value_or(QPoint());
             to = from + QPoint(40, 20);
             return ChooseScoreSelectTool(&view) && at;
         }},
        {"verse-3 syllables taken and pressed under a bar",
         [&](QPoint &from, QPoint &to) {
             const std::optional<QPoint> at = EmptyPlaceInBar(view, song, 3);
             from = at.value_or(QPoint());
             to = from + QPoint(50, 10);
             return TakeSyllables(form, 3, QStringLiteral("la li lu")) && at;
         }},
        {"a bar range dragged over the staff",
         [&](QPoint &from, QPoint &to) {
             const std::optional<QPoint> first = EmptyPlaceInBar(view, song, 2), last = EmptyPlaceInBar(view, song, 4);
             from = first.value_or(QPoint());
             to = last.value_or(QPoint());
             return ChooseScoreSelectTool(&view) && first && last;
         }},
    };
    const TInterruption interruptions[] = {
        {"a right click",
         [](TScoreEditorForm &, TScorePageView &view, QPoint at) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view.mapToGlobal(QPointF(at)), Qt::RightButton,
                               Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
             QApplication::sendEvent(&view, &press);
             QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view.mapToGlobal(at));
             QApplication::sendEvent(&view, &menu);
             if (QWidget *popup = QApplication::activePopupWidget())
                 QTest::keyClick(popup, Qt::Key_Escape);
             QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view.mapToGlobal(QPointF(at)),
                                 Qt::RightButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&view, &release);
         }},
        {"a double click",
         [](TScoreEditorForm &, TScorePageView &view, QPoint at) {
             // Whatever it opens is closed again.
             AnswerNextDialog(PressCancel());
             QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at);
             QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
             QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, at);
             ForgetDialogAnswers();
         }},
        {"Escape", [](TScoreEditorForm &, TScorePageView &view, QPoint) { QTest::keyClick(&view, Qt::Key_Escape); }},
        {"another palette page", [](TScoreEditorForm &form, TScorePageView &,
                                    QPoint) { ClickButton(*form.Grid(pgPalettes), StaffSymbolsPalette); }},
        {"a page object pressed",
         [](TScoreEditorForm &, TScorePageView &view, QPoint) {
             const QPoint object = PageObjectPixel(view).value_or(QPoint(view.width() / 2, 10));
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(object), view.mapToGlobal(QPointF(object)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&view, &press);
         }},
    };
    for (const TDrag &drag : drags)
        for (const TInterruption &interruption : interruptions) {
            const std::string what = std::string(drag.What) + ", then " + interruption.What;
            SCOPED_TRACE(what);
            QPoint from, to;
            ASSERT_TRUE(drag.Setup(from, to));
            const QPoint middle = (from + to) / 2;
            QTest::mousePress(View, Qt::LeftButton, Qt::NoModifier, from);
            MoveTo(*View, middle, Qt::LeftButton);
            interruption.Act(*Form, *View, middle);
            MoveTo(*View, to, Qt::LeftButton);
            QTest::mouseRelease(View, Qt::LeftButton, Qt::NoModifier, to);
            MoveTo(*View, to + QPoint(5, 5), Qt::NoButton);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a dialog stayed open";
            if (QWidget *popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            ExpectShownIsUsed(what);
            EXPECT_EQ(SongFaults(*Song, Bars), Faults) << "the song is as whole as it was";
            UndoBackTo(steps);
            EXPECT_EQ(SnapshotDifference(original, SnapshotSong(*Song)), "") << "the undo steps took the song back";
        }
}

TEST_F(TScoreBadInput, UndoAndRedoFiftyTimesInEveryModeKeepTheModeAndTheSong)
{
    const TSongSnapshot original = SnapshotSong(*Song);
    const int steps = UndoCount();
    ClickButton(*Form->Grid(pgNotes), QuarterButton);
    for (const int bar : {2, 3, 4}) {
        const std::optional<QPoint> at = EmptyPlaceInBar(*View, *Song, bar);
        ASSERT_TRUE(at.has_value());
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
    }
    ASSERT_EQ(UndoCount(), steps + 3) << "three notes placed";
    const TSongSnapshot edited = SnapshotSong(*Song);

    struct TMode {
        const char *What;
        std::function<void()> Choose;
    };
    const TMode modes[] = {
        {"select mode", [&] { ChooseScoreSelectTool(View); }},
        {"select mode with a bar selected",
         [&] {
             ChooseScoreSelectTool(View);
             if (const std::optional<QPoint> at = EmptyPlaceInBar(*View, *Song, 5))
                 QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
         }},
        {"insert mode with a note value", [&] { ClickButton(*Form->Grid(pgNotes), QuarterButton); }},
        {"insert mode with a crescendo",
         [&] {
             ClickButton(*Form->Grid(pgPalettes), DynamicsPalette);
             ClickButton(*Form->Grid(pgSymbols), CrescendoButton);
         }},
        {"text mode with syllables taken",
         [&] {
             ClickButton(*Form->Grid(pgText), FirstVerseButton);
             if (!WaitFor([&] { return Form->TextTool() && Form->TextTool()->isVisible(); }))
                 return;
             Form->TextTool()->TextMemo->setPlainText(QStringLiteral("la li lu"));
             ClickButton(Form->TextTool()->TakeTextBtn);
         }},
    };
    for (const TMode &mode : modes) {
        SCOPED_TRACE(mode.What);
        mode.Choose();
        const TScreenWorkMode used = View->ScreenWorkMode();
        ExpectShownIsUsed(mode.What);
        PressKeys(Qt::Key_Z, Presses);
        ASSERT_TRUE(WaitFor([&] { return UndoCount() == steps; })) << "every step undone";
        EXPECT_EQ(SnapshotDifference(original, SnapshotSong(*Song)), "");
        EXPECT_EQ(View->ScreenWorkMode(), used) << "the undo kept the mode";
        ExpectShownIsUsed(std::string(mode.What) + ", after Ctrl+Z");
        PressKeys(Qt::Key_Y, Presses);
        ASSERT_TRUE(WaitFor([&] { return UndoCount() == steps + 3; })) << "every step redone";
        EXPECT_EQ(SnapshotDifference(edited, SnapshotSong(*Song)), "");
        EXPECT_EQ(View->ScreenWorkMode(), used) << "the redo kept the mode";
        ExpectShownIsUsed(std::string(mode.What) + ", after Ctrl+Y");
        EXPECT_EQ(SongFaults(*Song, Bars), Faults) << "the song is as whole as it was";
    }
}

// 200 syllables typed into the lyrics tool and clicked into the song's last
// bar and past it, on the last page: no syllable lands past the song's end,
// nothing breaks, text mode stays shown and used, and each undo step takes
// one syllable back.
TEST_F(TScoreBadInput, TwoHundredSyllablesClickedAtTheSongsEndStayInsideIt)
{
    const int steps = UndoCount();
    View->ShowPageIndex(View->PrintPageCount() - 1);
    const TPageObject &page = *View->Core()->ScoreData()->CurrentPage;
    ASSERT_GE(page.Lines->Count(), 1);
    const TPageLineObject &line = *page.Lines->Last();
    const TPageLineTrackObject &staff = *line.Staves.First();
    const TBarInfoObject &bar = *line.BarInfos->Last();
    const int32_t songEnd = bar.StartTick + bar.Length;
    const int32_t under = staff.FirstLine + RoundHalfEven(120 * View->NoteSizeZoom());
    const int32_t left = line.Left + bar.BarRect.Left, right = line.Left + bar.BarRect.Right;
    const QPoint clicks[] = {
        PixelInside(*View, {left + (right - left) / 4, under}), PixelInside(*View, {right + 40, under}),
        PixelInside(*View, {left + 3 * (right - left) / 4, under}), PixelInside(*View, {right + 400, under})};

    ClickButton(*Form->Grid(pgText), FirstVerseButton);
    ASSERT_TRUE(WaitFor([&] { return Form->TextTool() && Form->TextTool()->isVisible(); }));
    TScoreTextToolDlg &tool = *Form->TextTool();
    QString many;
    for (int i = 0; i < 200; ++i)
        many += QStringLiteral("s%1 ").arg(i);
    tool.TextMemo->clear();
    QTest::keyClicks(tool.TextMemo, many);
    ClickButton(tool.TakeTextBtn);
    ASSERT_EQ(View->CurrentSyllable(), "s0 ");
    for (int i = 0; i < 200; ++i)
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, clicks[i % std::size(clicks)]);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("SyllablesAtTheSongsEnd")).isEmpty());

    EXPECT_EQ(View->ScreenWorkMode(), swm_TextMode);
    ExpectShownIsUsed("after 200 clicks");
    // Syllables on every track: where they went, and how many.
    auto placed = [&] {
        int count = 0;
        ForEachLyric(*Song, [&](const TPart &part, const TStrCounter &lyric) {
            if (lyric.Verse != 1 || lyric.Text.rfind('s', 0) != 0)
                return;
            ++count;
            EXPECT_LT(part.PartStart + lyric.Tick, songEnd) << lyric.Text << " past the song's end";
        });
        return count;
    };
    const int count = placed();
    EXPECT_GT(count, 0) << "the clicks in the last bar placed syllables";
    EXPECT_EQ(SongFaults(*Song, Bars), Faults) << "the song is as whole as it was";
    // The undo list keeps its last steps: each takes one syllable back.
    const int kept = UndoCount();
    ASSERT_GT(kept, steps);
    UndoBackTo(kept - 2);
    EXPECT_EQ(placed(), count - 2) << "two undo steps took two syllables back";
}

// A crescendo from the first bar to the song's end, then 50 line breaks
// put in and taken out again from the bar menu all over the song: the
// crescendo keeps its ticks through every relayout, the song stays whole,
// and each Edit > Undo gives back the song as it was before its step, byte
// for byte.
TEST_F(TScoreBadInput, ACrescendoOverTheWholeSongKeepsItsTicksThroughFiftyLineBreaks)
{
    const std::optional<QPoint> first = EmptyPlaceInBar(*View, *Song, 1);
    ASSERT_TRUE(first.has_value());
    ClickButton(*Form->Grid(pgPalettes), DynamicsPalette);
    ClickButton(*Form->Grid(pgSymbols), CrescendoButton);
    DragMouse(View, *first, *first + QPoint(40, 0));
    TGraficCharCounter *crescendo = nullptr;
    TPart *part = nullptr;
    for (int t = 1; t <= TrackSlotCount && !crescendo; ++t)
        for (int p = 0; Song->Track(t) && Song->Track(t)->PartList && p < Song->Track(t)->PartList->Count(); ++p)
            if (TPart &candidate = *Song->Track(t)->PartList->Items(p); candidate.Grafics)
                for (const auto &g : *candidate.Grafics)
                    if (g->GetKind() == CrescendoCode) {
                        crescendo = g.get();
                        part = &candidate;
                    }
    ASSERT_NE(crescendo, nullptr) << "the crescendo is placed";
    // Its length over the whole song, as no drag on one line can make it.
    crescendo->LengthT = part->PartEnd - part->PartStart - crescendo->Tick;
    const auto span = [&] { return std::pair(crescendo->Tick, crescendo->LengthT); };
    const auto spanned = span();
    const TSongSnapshot before = SnapshotSong(*Song);
    const int steps = UndoCount();

    ASSERT_TRUE(ChooseScoreSelectTool(View));
    int breaks = 0;
    // The song before each step.
    std::vector<TSongSnapshot> states;
    for (int i = 0; i < Presses; ++i) {
        const int32_t bar = 2 + (i * 5) % 14;
        SCOPED_TRACE("line break " + std::to_string(i) + " at bar " + std::to_string(bar));
        ASSERT_TRUE(ShowBar(*View, bar));
        const std::optional<QPoint> at = EmptyPlaceInBar(*View, *Song, bar);
        ASSERT_TRUE(at.has_value());
        QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, *at);
        RightClick(View, *at);
        QMenu &menu = *Form->BarMenu();
        ASSERT_TRUE(WaitFor([&] { return menu.isVisible(); }));
        // A break goes in where a line may start; one that is there comes out.
        const bool insert = menu.findChild<QAction *>(QStringLiteral("Linienumbrucheinfgen"))->isEnabled();
        const bool remove = menu.findChild<QAction *>(QStringLiteral("Linienumbruchaufheben"))->isEnabled();
        if (!insert && !remove) {
            menu.hide();
            continue;
        }
        states.push_back(SnapshotSong(*Song));
        ChooseFrom(menu, insert ? "Linienumbrucheinfgen" : "Linienumbruchaufheben");
        breaks += insert ? 1 : 0;
        ASSERT_EQ(span(), spanned) << "the crescendo keeps its ticks";
        ASSERT_EQ(SongFaults(*Song, Bars), Faults);
    }
    EXPECT_GT(breaks, 10);
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("CrescendoOverFiftyLineBreaks")).isEmpty());
    // As many steps back as the undo list keeps, each giving the song back
    // as it was before that step, byte for byte.
    const int kept = std::min<int>(UndoCount() - steps, int(states.size()));
    ASSERT_GT(kept, 0);
    for (int i = 1; i <= kept; ++i) {
        Trigger(QStringLiteral("UndoMenu"));
        EXPECT_EQ(SnapshotDifference(states[states.size() - std::size_t(i)], SnapshotSong(*Song)), "") << i;
        EXPECT_EQ(span(), spanned) << i;
    }
    if (kept == int(states.size())) {
        EXPECT_EQ(SnapshotDifference(before, SnapshotSong(*Song)), "");
    }
}

// 40 syllables taken for each of verses 1 to 5 and clicked, one after the
// other, on the same note head of the melody: each lands in its own verse,
// inside the song; text mode stays; Edit > Undo takes the last clicks back,
// byte for byte.
TEST_F(TScoreBadInput, TwoHundredSyllablesInFiveVersesOnOneNoteStayInTheirVerses)
{
    const std::optional<QPoint> note = PixelOver(*View, *Song, ssm_Noten);
    ASSERT_TRUE(note.has_value());
    const QPoint at = View->PagePoint(*note);
    const int32_t songEnd = Song->TaktArtList->BarToTick(Bars + 1);
    constexpr int Verses = 5, PerVerse = 40;
    // The last clicks, as many as the undo list keeps by default, undone
    // at the end.
    constexpr int Undone = 9;
    TSongSnapshot before;
    for (int verse = 1; verse <= Verses; ++verse) {
        QString syllables;
        for (int i = 0; i < PerVerse; ++i)
            syllables += QStringLiteral("v%1s%2 ").arg(verse).arg(i);
        ASSERT_TRUE(TakeSyllables(*Form, verse, syllables)) << verse;
        for (int i = 0; i < PerVerse; ++i) {
            if (verse == Verses && i == PerVerse - Undone) {
                before = SnapshotSong(*Song);
            }
            QTest::mouseClick(View, Qt::LeftButton, Qt::NoModifier, PixelOf(*View, at));
        }
        EXPECT_EQ(View->ScreenWorkMode(), swm_TextMode) << verse;
        ExpectShownIsUsed("after the syllables of verse " + std::to_string(verse));
    }
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("FiveVersesOnOneNote")).isEmpty());
    int placed = 0;
    ForEachLyric(*Song, [&](const TPart &part, const TStrCounter &lyric) {
        if (lyric.Text.size() < 4 || lyric.Text[0] != 'v')
            return;
        ++placed;
        EXPECT_EQ(lyric.Verse, lyric.Text[1] - '0') << lyric.Text << " in its verse";
        EXPECT_LT(part.PartStart + lyric.Tick, songEnd) << lyric.Text << " inside the song";
    });
    EXPECT_GT(placed, Verses) << "the clicks placed syllables";
    EXPECT_EQ(SongFaults(*Song, Bars), Faults) << "the song is as whole as it was";
    for (int i = 0; i < Undone; ++i)
        Trigger(QStringLiteral("UndoMenu"));
    EXPECT_EQ(SnapshotDifference(before, SnapshotSong(*Song)), "") << "the undo steps gave the song back";
}

} // namespace score_bad_input_gui_test
