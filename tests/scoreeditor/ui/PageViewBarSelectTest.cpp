// Bar selection and bar properties in the page view by real mouse events: a click on a staff
// where nothing lies selects that bar, and the highlight and the bar
// cursor cover that bar on the screen, zoomed and scrolled, not the bar a
// line's own x would give.

#include "../../common/DrawnChange.h"
#include "HitRig.h"

#include "actions/UndoAppliers.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TBarOptionsDlg.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TPrintTrackObject.h"
#include "song/TGraficCollection.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TUndoContainer.h"

#include "shell/TClefGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>

#include <algorithm>
#include <functional>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <QImage>
#include <QTest>

namespace page_view_bar_select_test {

using namespace hitrig;

namespace {

// The bar's page x range: a line keeps its bars from its left edge.
std::pair<int32_t, int32_t> BarPageX(const THitRig &, const TPageLineObject &line, const TBarInfoObject &bar)
{
    return {line.Left + bar.BarRect.Left, line.Left + bar.BarRect.Right};
}

// Ink within two pixels of a column on a row.
bool InkNear(const QImage &image, int column, int row)
{
    bool any = false;
    for (int x = column - 2; x <= column + 2; ++x)
        any = any || qGray(image.pixel(x, row)) < 160;
    return any;
}

void ExpectNear(const QRect &got, const QRect &want, int slack)
{
    EXPECT_NEAR(got.left(), want.left(), slack);
    EXPECT_NEAR(got.right(), want.right(), slack);
    EXPECT_NEAR(got.top(), want.top(), slack);
    EXPECT_NEAR(got.bottom(), want.bottom(), slack);
}

// Notes drawn larger than the print units: bars lie wider than their
// unscaled spacing.
constexpr double LargeNotes = 1.8;

struct TSelectRig : THitRig {
    TSelectRig()
    {
        View.Core()->ScoreData()->PrintSection->NotSize = LargeNotes;
        View.RefreshAll();
        View.ZoomIn();
        View.SetScroll(40, 60);
    }
};

} // namespace

TEST(PageViewBarSelect, AClickOnAnEmptyStaffPlaceSelectsThatBarAndTheHighlightCoversIt)
{
    TSelectRig rig;
    TScorePageView &v = rig.View;
    const int barInLine = 2;
    const std::optional<QPoint> pixel = EmptyStaffPixel(rig, 0, 0, barInLine);
    ASSERT_TRUE(pixel.has_value());
    const QImage before = v.grab().toImage();

    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, *pixel);
    TPageLineObject &line = rig.Line(0);
    TPageLineTrackObject &staff = *line.Staves[0];
    TBarInfoObject &bar = *line.BarInfos->Items(barInLine);
    ASSERT_EQ(v.SelectedBars().GetCount(), 1);
    EXPECT_EQ(v.SelectedBars()[0]->BarIndex, bar.BarNumber - 1);
    const TBarRange range = v.GetSelectedBarRange();
    EXPECT_EQ(range.Kind, 1);
    EXPECT_EQ(range.Staff, 0);
    EXPECT_EQ(rig.Host.BeatMenus, 1);

    const auto [left, right] = BarPageX(rig, line, bar);
    const QRect want(PixelOf(v, {left, staff.StaffTop}), PixelOf(v, {right, staff.StaffBottom}));
    EXPECT_EQ(v.SelectedBarRect(*v.SelectedBars()[0]), want);
    const QImage after = v.grab().toImage();
    after.save(QStringLiteral(MV_BINARY_DIR "/page_view_bar_selected.png"));
    // The pen of width 2 reaches one pixel past the frame.
    ExpectNear(ChangedPixels(before, after), want, 2);
    // Its sides lie on the bar lines drawn, half a space below the top line.
    EXPECT_DOUBLE_EQ(v.NoteSizeZoom(), LargeNotes);
    const int between = PixelOf(v, {0, staff.FirstLine + TruncToInt(10 * LargeNotes)}).y();
    EXPECT_TRUE(InkNear(before, want.left(), between));
    EXPECT_TRUE(InkNear(before, want.right(), between));

    // The same click again takes the selection away.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, *pixel);
    EXPECT_EQ(v.SelectedBars().GetCount(), 0);
    EXPECT_EQ(rig.Host.BeatMenus, 0);
}

TEST(PageViewBarSelect, ShiftClickExtendsTheSelectionOverTheBarsBetween)
{
    TSelectRig rig;
    TScorePageView &v = rig.View;
    const std::optional<QPoint> first = EmptyStaffPixel(rig, 0, 1, 0), last = EmptyStaffPixel(rig, 0, 1, 2);
    ASSERT_TRUE(first && last);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, *first);
    QTest::mouseClick(&v, Qt::LeftButton, Qt::ShiftModifier, *last);
    const TBarRange range = v.GetSelectedBarRange();
    EXPECT_EQ(range.First, rig.Line(0).BarInfos->Items(0)->BarNumber - 1);
    EXPECT_EQ(range.Last, rig.Line(0).BarInfos->Items(2)->BarNumber - 1);
    EXPECT_EQ(range.Staff, 1);
    EXPECT_EQ(v.SelectedBars().GetCount(), 3);
}

TEST(PageViewBarSelect, TheBarCursorFramesTheStaffLinesOfTheBarUnderThePointer)
{
    TSelectRig rig;
    TScorePageView &v = rig.View;
    TPageLineObject &line = rig.Line(0);
    TPageLineTrackObject &staff = *line.Staves[0];
    TBarInfoObject &bar = *line.BarInfos->Items(1);
    const QImage before = v.grab().toImage();
    v.SetCurrent(&line, &staff, &bar);
    v.ShowBarCursor();
    const QImage after = v.grab().toImage();
    after.save(QStringLiteral(MV_BINARY_DIR "/page_view_bar_cursor.png"));

    const auto [left, right] = BarPageX(rig, line, bar);
    const int32_t staffHeight = TruncToInt(80 * LargeNotes);
    const QRect want(PixelOf(v, {left, staff.FirstLine}), PixelOf(v, {right, staff.FirstLine + staffHeight}));
    ExpectNear(v.BarCursor(), want, 1);
    ExpectNear(ChangedPixels(before, after), want, 1);
    // Top and bottom of the frame lie on the outer staff lines, drawn
    // (smoothed grey when zoomed out) before; the paper between them.
    const int column = (want.left() + want.right()) / 2;
    auto inked = [&](int row) {
        bool any = false;
        for (int y = row - 1; y <= row + 1; ++y)
            any = any || qGray(before.pixel(column, y)) < 200;
        return any;
    };
    EXPECT_TRUE(inked(want.top()));
    EXPECT_TRUE(inked(want.bottom()));
    EXPECT_FALSE(inked(want.top() - 4));

    // The pointer staying in the bar keeps the cursor.
    EXPECT_FALSE(v.HideBarCursor(true));
    EXPECT_TRUE(v.HideBarCursor(false));
}

// Without a button the bar cursor follows the pointer from bar to bar
// over the staves in the modes that show it, and goes when the pointer
// leaves the staves; only the frame is drawn again, not the page.
TEST(PageViewBarSelect, TheBarCursorFollowsThePointerInTheModesThatShowIt)
{
    struct TCase {
        const char *What;
        TScreenWorkMode Mode;
        bool Shown;
    };
    const TCase cases[] = {
        {"select", swm_SelectMode, true},
        {"insert", swm_InsertMode, true},
        {"text", swm_TextMode, true},
        {"step entry", swm_StepMode, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TSelectRig rig;
        TScorePageView &v = rig.View;
        v.SetWorkMode(c.Mode);
        TPageLineObject &line = rig.Line(0);
        TPageLineTrackObject &staff = *line.Staves[0];
        for (int barInLine : {1, 2}) {
            const std::optional<QPoint> pixel = EmptyStaffPixel(rig, 0, 0, barInLine);
            ASSERT_TRUE(pixel.has_value());
            v.MouseMove(Qt::NoButton, Qt::NoModifier, *pixel);
            if (!c.Shown) {
                EXPECT_LT(v.BarCursor().left(), 0) << "no bar cursor in this mode";
                continue;
            }
            const auto [left, right] = BarPageX(rig, line, *line.BarInfos->Items(barInLine));
            const QRect want(PixelOf(v, {left, staff.FirstLine}),
                             PixelOf(v, {right, staff.FirstLine + TruncToInt(80 * LargeNotes)}));
            ExpectNear(v.BarCursor(), want, 1);
        }
        // Left of the line, off the staves, the cursor goes.
        v.MouseMove(Qt::NoButton, Qt::NoModifier, PixelOf(v, {line.Left - 150, staff.FirstLine + 20}));
        EXPECT_LT(v.BarCursor().left(), 0);
    }
}

// The bar cursor frames a bar of the picture shown: scrolled, or laid out
// anew, that picture goes and the frame with it, none left where the bar
// was; the pointer's next move frames the bar under it again.
TEST(PageViewBarSelect, TheBarCursorGoesWithThePictureItFramed)
{
    TSelectRig rig;
    TScorePageView &v = rig.View;
    v.SetWorkMode(swm_SelectMode);
    const std::optional<QPoint> pixel = EmptyStaffPixel(rig, 0, 0, 1);
    ASSERT_TRUE(pixel.has_value());
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"scrolled", [&] {
             v.SetScroll(0, 40);
             ASSERT_EQ(v.ScrollUnits().y(), 40);
         }},
        {"laid out anew", [&] { v.RelayoutAfterEdit(); }},
    };
    for (const auto &[what, change] : changes) {
        SCOPED_TRACE(what);
        v.SetScroll(0, 0);
        v.MouseMove(Qt::NoButton, Qt::NoModifier, *pixel);
        ASSERT_GE(v.BarCursor().left(), 0);
        const QRect framed = v.BarCursor();
        change();
        EXPECT_LT(v.BarCursor().left(), 0) << "left at " << framed.top();
        v.MouseMove(Qt::NoButton, Qt::NoModifier, *pixel);
        EXPECT_GE(v.BarCursor().left(), 0) << "the next move frames a bar again";
    }
}

// Notes placed in an earlier bar widen it and push the bars after it to
// the right within the line: the highlight of a selected bar goes with its
// bar, on the screen as in the selection's rectangle.
TEST(PageViewBarSelect, TheHighlightFollowsItsBarWhenNotesWidenAnEarlierBar)
{
    TSelectRig rig;
    TScorePageView &v = rig.View;
    constexpr int SelectedInLine = 2;
    const std::optional<QPoint> pixel = EmptyStaffPixel(rig, 0, 0, SelectedInLine);
    ASSERT_TRUE(pixel.has_value());
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, *pixel);
    ASSERT_EQ(v.SelectedBars().GetCount(), 1);
    const int32_t before = BarPageX(rig, rig.Line(0), *rig.Line(0).BarInfos->Items(SelectedInLine)).first;

    // Thirty-seconds at several heights along the first bar.
    v.SetWorkMode(swm_InsertMode);
    v.SetNoteValue(32, false);
    constexpr int Notes = 12;
    for (int i = 0; i < Notes; ++i) {
        TPageLineObject &line = rig.Line(0);
        const auto [left, right] = BarPageX(rig, line, *line.BarInfos->Items(0));
        const int32_t x = left + (right - left) * (i + 1) / (Notes + 2);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier,
                          PixelOf(v, {x, line.Staves[0]->FirstLine - 30 - 7 * (i % 4)}));
    }
    ASSERT_EQ(rig.Host.Steps.size(), size_t(Notes));

    TPageLineObject &line = rig.Line(0);
    TPageLineTrackObject &staff = *line.Staves[0];
    const auto [left, right] = BarPageX(rig, line, *line.BarInfos->Items(SelectedInLine));
    ASSERT_GT(left, before) << "the bar moved right";
    ASSERT_EQ(v.SelectedBars().GetCount(), 1) << "the bar stays selected";
    const QRect want(PixelOf(v, {left, staff.StaffTop}), PixelOf(v, {right, staff.StaffBottom}));
    EXPECT_EQ(v.SelectedBarRect(*v.SelectedBars()[0]), want);
    // Drawn there: the highlight taken away changes the pixels of that bar.
    const QImage shown = v.grab().toImage();
    shown.save(QStringLiteral(MV_BINARY_DIR "/page_view_bar_selected_after_notes.png"));
    v.ClearBarSelection(true);
    ExpectNear(ChangedPixels(shown, v.grab().toImage()), want, 2);
}

// ---- the bar properties of the selected bar ------------------------------------

namespace {

// Acts on the bar options dialog once it shows, then closes it with OK or
// Cancel.
void AnswerBarDialog(const std::function<void(TBarOptionsDlg &)> &act, bool ok, bool *shown)
{
    QTimer::singleShot(0, [act, ok, shown] {
        auto *dlg = qobject_cast<TBarOptionsDlg *>(QApplication::activeModalWidget());
        *shown = dlg != nullptr;
        if (!dlg)
            return;
        act(*dlg);
        (ok ? dlg->OKBtn : dlg->CancelBtn)->click();
    });
}

struct TBarPropertiesRig;
std::vector<std::string> DrawnNumbers(TBarPropertiesRig &rig);

struct TBarPropertiesRig : TSelectRig {
    TBarPropertiesRig() { RegisterUndoAppliers(ProgramUndoAppliers()); }
    TScoreData &Layout() { return *View.Core()->ScoreData(); }
    TGraficCollection &Options() { return *Layout().GlobalGraficList; }
    // Bar index n of the first line, staff 0, selected by a click.
    TBarInfoObject &Select(int n)
    {
        const std::optional<QPoint> pixel = EmptyStaffPixel(*this, 0, 0, n);
        EXPECT_TRUE(pixel.has_value());
        QTest::mouseClick(&View, Qt::LeftButton, Qt::NoModifier, pixel.value_or(QPoint()));
        EXPECT_EQ(View.SelectedBars().GetCount(), 1);
        return *Line(0).BarInfos->Items(n);
    }
    bool Open(const std::function<void(TBarOptionsDlg &)> &act, bool ok)
    {
        bool shown = false;
        AnswerBarDialog(act, ok, &shown);
        View.OpenBarProperties();
        return shown;
    }
    TGraficCharCounter *OptionAt(int32_t tick)
    {
        int32_t unused = 0;
        return Options().FindCode138InRange(tick, 1, unused);
    }
    void Undo(bool undo)
    {
        ASSERT_EQ(Host.Steps.size(), 1u);
        if (undo)
            PushUndoStep(Stack, std::move(Host.Steps[0]));
        ASSERT_TRUE(RunUndoRedo(Song(), Stack, undo, ProgramUndoAppliers(), false).Ran);
        View.Relayout();
    }
    TUndoContainer Stack{10};
};

// The numbers page 1 shows: bar numbers and time signatures.
std::vector<std::string> DrawnNumbers(TBarPropertiesRig &rig)
{
    TRecordingCanvas canvas(skPrinter);
    rig.View.Core()->DrawPage(canvas, 0);
    std::vector<std::string> numbers;
    for (const TDrawnText &t : DrawnTexts(canvas.Log()))
        if (!t.Text.empty() && std::all_of(t.Text.begin(), t.Text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            numbers.push_back(t.Text);
    return numbers;
}

bool Shows(const std::vector<std::string> &numbers, int32_t n)
{
    return std::find(numbers.begin(), numbers.end(), std::to_string(n)) != numbers.end();
}

} // namespace

TEST(PageViewBarProperties, ConfirmingWithoutAChangeOrCancellingLeavesTheLayoutAlone)
{
    TBarPropertiesRig rig;
    const int32_t tick = rig.Select(2).StartTick;
    const int count = rig.Options().Count();
    EXPECT_TRUE(rig.Open([](TBarOptionsDlg &) {}, true));
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(rig.Options().Count(), count);
    // Cancel after a change: the new symbol goes with the dialog.
    EXPECT_TRUE(rig.Open([](TBarOptionsDlg &d) { d.ShowBarNr->setChecked(true); }, false));
    EXPECT_TRUE(rig.Host.Steps.empty());
    EXPECT_EQ(rig.Options().Count(), count);
    EXPECT_EQ(rig.OptionAt(tick), nullptr);
    EXPECT_FALSE(rig.Song().Modified);
}

TEST(PageViewBarProperties, ARestartIsOneStepThatTheNextLayoutShowsAndUndoTakesBack)
{
    TBarPropertiesRig rig;
    TBarInfoObject &bar = rig.Select(2);
    const int32_t tick = bar.StartTick, number = bar.BarNumber;
    EXPECT_TRUE(rig.Open(
        [](TBarOptionsDlg &d) {
            d.NewStartBarNr->setChecked(true);
            d.StartValueEdit->setText(QStringLiteral("10"));
        },
        true));
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_EQ(rig.Host.Steps[0]->DescriptionId, 13306);
    EXPECT_TRUE(rig.Song().Modified);
    TGraficCharCounter *symbol = rig.OptionAt(tick);
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->GetRestartBarNumber());
    EXPECT_EQ(symbol->GetStartBarNumber(), 10 - number);
    // The page is laid out again: its bar carries the restart.
    const TBarInfoObject &after = *rig.Line(0).BarInfos->Items(2);
    EXPECT_TRUE(after.RestartNumbering);
    EXPECT_EQ(after.BarNumber + after.EngineValue, 10);
    // The numbers go on from the restart: the next line starts at its bar
    // number + 7.
    const int32_t nextLine = rig.Line(1).BarInfos->First()->BarNumber;
    EXPECT_TRUE(Shows(DrawnNumbers(rig), nextLine + 10 - number));
    EXPECT_FALSE(Shows(DrawnNumbers(rig), nextLine));
    // The selection follows the new layout.
    ASSERT_EQ(rig.View.SelectedBars().GetCount(), 1);
    EXPECT_EQ(rig.View.SelectedBars()[0]->Bar, &after);

    rig.Undo(true);
    EXPECT_FALSE(rig.OptionAt(tick) && rig.OptionAt(tick)->GetRestartBarNumber());
    EXPECT_TRUE(Shows(DrawnNumbers(rig), nextLine));
    EXPECT_FALSE(Shows(DrawnNumbers(rig), nextLine + 10 - number));
    EXPECT_FALSE(rig.Line(0).BarInfos->Items(2)->RestartNumbering);
    rig.Undo(false);
    ASSERT_NE(rig.OptionAt(tick), nullptr);
    EXPECT_EQ(rig.OptionAt(tick)->GetStartBarNumber(), 10 - number);
}

TEST(PageViewBarProperties, TheSectionLabelPutsInRenamesAndTakesAwayTheBarsMarker)
{
    TBarPropertiesRig rig;
    const int32_t tick = rig.Select(1).StartTick;
    auto markerText = [&] { return MarkerTextInRange(*rig.Song().MetaEvents, tick, tick + 1); };
    struct Step {
        const char *what;
        bool box;
        const char *text;
        std::string marker;
    };
    const Step steps[] = {
        {"put in", true, "Chorus", "Chorus"},
        {"renamed", true, "Bridge", "Bridge"},
        {"emptied", true, "", ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        rig.Host.Steps.clear();
        EXPECT_TRUE(rig.Open(
            [&](TBarOptionsDlg &d) {
                d.GlobalPartCheckBox->setChecked(s.box);
                d.PartNameEdit->setText(QString::fromLatin1(s.text));
            },
            true));
        EXPECT_EQ(rig.Host.Steps.size(), 1u);
        EXPECT_EQ(markerText(), s.marker);
    }
    const TPrintTrackObject &track = *rig.Layout().PrintSection->PrintTrackList->Items(0);
    EXPECT_TRUE(track.GlobSymb && track.FromMeta);
}

TEST(PageViewBarProperties, ADoubleClickOnABarOpensItsProperties)
{
    TBarPropertiesRig rig;
    const std::optional<QPoint> pixel = EmptyStaffPixel(rig, 0, 0, 3);
    ASSERT_TRUE(pixel.has_value());
    bool shown = false;
    std::string caption;
    AnswerBarDialog([&](TBarOptionsDlg &d) { caption = d.windowTitle().toStdString(); }, false, &shown);
    QTest::mouseDClick(&rig.View, Qt::LeftButton, Qt::NoModifier, *pixel);
    EXPECT_TRUE(shown);
    const int32_t number = rig.Line(0).BarInfos->Items(3)->BarNumber;
    EXPECT_NE(caption.find("(" + std::to_string(number) + ")"), std::string::npos) << caption;
    EXPECT_EQ(rig.View.SelectedBars().GetCount(), 1);
}

// A press whose release never reaches the view (a menu or a dialog it
// opened took it) ends all the same: the bar cursor follows the pointer
// again, as after a plain click.
TEST(PageViewBarProperties, TheBarCursorFollowsAgainAfterARightClickOrADoubleClicksDialog)
{
    const struct {
        const char *What;
        std::function<void(TScorePageView &, QPoint)> Gesture;
    } cases[] = {
        {"a right click whose menu took the release",
         [](TScorePageView &v, QPoint at) {
             v.MouseDown(Qt::RightButton, Qt::NoModifier, at);
             QContextMenuEvent menu(QContextMenuEvent::Mouse, at, v.mapToGlobal(at));
             QApplication::sendEvent(&v, &menu);
         }},
        {"a right click released on the view",
         [](TScorePageView &v, QPoint at) {
             v.MouseDown(Qt::RightButton, Qt::NoModifier, at);
             v.MouseUp(Qt::RightButton, Qt::NoModifier, at);
         }},
        {"a double click whose bar dialog took the release",
         [](TScorePageView &v, QPoint at) {
             v.MouseDown(Qt::LeftButton, Qt::NoModifier, at);
             v.MouseUp(Qt::LeftButton, Qt::NoModifier, at);
             v.MouseDown(Qt::LeftButton, Qt::NoModifier, at);
             bool shown = false;
             AnswerBarDialog([](TBarOptionsDlg &) {}, false, &shown);
             v.MouseDoubleClick(Qt::LeftButton, Qt::NoModifier, at);
             EXPECT_TRUE(shown);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TBarPropertiesRig rig;
        TScorePageView &v = rig.View;
        TPageLineObject &line = rig.Line(0);
        const std::optional<QPoint> first = EmptyStaffPixel(rig, 0, 0, 1), third = EmptyStaffPixel(rig, 0, 0, 3);
        ASSERT_TRUE(first.has_value() && third.has_value());
        c.Gesture(v, *first);
        v.MouseMove(Qt::NoButton, Qt::NoModifier, *third);
        const int32_t left = BarPageX(rig, line, *line.BarInfos->Items(3)).first;
        EXPECT_NEAR(v.BarCursor().left(), PixelOf(v, {left, 0}).x(), 1) << "the bar cursor stayed behind";
    }
}

TEST(PageViewBarProperties, AllaBreveAndTheStaffsClefAtTheFirstBarAreInTheStepUndoTakes)
{
    TBarPropertiesRig rig;
    rig.Select(0);
    TPrintTrackObject &track = *rig.Layout().PrintSection->PrintTrackList->Items(0);
    const uint8_t clef = track.KeyType;
    EXPECT_TRUE(rig.Open(
        [](TBarOptionsDlg &d) {
            EXPECT_TRUE(d.ShowAllaBreve->isEnabled());
            d.AllaBreveCombo->setCurrentIndex(1);
            emit d.AllaBreveCombo->activated(1);
            d.KeyToolBttn->SetChecked(3);
        },
        true));
    ASSERT_EQ(rig.Host.Steps.size(), 1u);
    EXPECT_TRUE(rig.Layout().PrintSection->AllaBreve);
    EXPECT_EQ(rig.Layout().PrintSection->AllaBreveKind, 1);
    EXPECT_EQ(track.KeyType, 2);
    rig.Undo(true);
    EXPECT_FALSE(rig.Layout().PrintSection->AllaBreve);
    EXPECT_EQ(track.KeyType, clef);
    rig.Undo(false);
    EXPECT_TRUE(rig.Layout().PrintSection->AllaBreve);
    EXPECT_EQ(track.KeyType, 2);
}

TEST(PageViewBarProperties, TheBeatGroupingOfTheFirstBarIsInTheStepUndoTakes)
{
    // Groupings are offered for meters such as 6/8.
    TBarPropertiesRig rig;
    for (const auto &f : *rig.Song().TaktArtList)
        f->SetMeter(MakeMeter(6, 8));
    rig.View.Relayout();
    rig.Select(0);
    TTaktArtFeld &field = *rig.Song().TaktArtList->First();
    const int32_t grouping = field.Aufteilung;
    int chosen = -1;
    EXPECT_TRUE(rig.Open(
        [&chosen, grouping](TBarOptionsDlg &d) {
            ASSERT_TRUE(d.TaktaufteilungsList->isEnabled());
            ASSERT_GE(d.TaktaufteilungsList->count(), 2);
            chosen = grouping == 1 ? 0 : 1;
            d.TaktaufteilungsList->setCurrentRow(chosen);
        },
        true));
    ASSERT_EQ(rig.Host.Steps.size(), 1u) << "the grouping and the bar's options are one step";
    EXPECT_EQ(field.Aufteilung, chosen);
    rig.Undo(true);
    EXPECT_EQ(rig.Song().TaktArtList->First()->Aufteilung, grouping);
    rig.Undo(false);
    EXPECT_EQ(rig.Song().TaktArtList->First()->Aufteilung, chosen);
}

// A section label set at a bar keeps the name the top staff shows where no
// marker stands (its part's name at the first bar), and overlaps neither
// the bar's chord symbol nor its number, which begin where it begins: it
// stands above both where the staff's room above its lines holds it, and
// beside the number where it does not.
TEST(PageViewBarProperties, ASectionLabelKeepsThePartsNameAndOverlapsNeitherChordNorNumber)
{
    struct TCase {
        int32_t extraRoom; // added to the staff's room above its first line
        bool above;
    };
    for (const TCase c : {TCase{0, false}, TCase{400, true}}) {
        SCOPED_TRACE(c.extraRoom);
        TBarPropertiesRig rig;
        TPrintTrackObject &staff = *rig.Layout().PrintSection->PrintTrackList->Items(0);
        staff.Chords = true;
        staff.yFirst += c.extraRoom;
        const int32_t tick = rig.Line(0).BarInfos->Items(2)->StartTick;
        rig.Song().ChordList->AddText(tick, 1, false, "G7");
        rig.View.Relayout();
        auto drawn = [&] {
            TRecordingCanvas canvas(skPrinter);
            rig.View.Core()->DrawPage(canvas, 0);
            return DrawnTexts(canvas.Log());
        };
        auto count = [](const std::vector<TDrawnText> &texts, const std::string &text) {
            return std::count_if(texts.begin(), texts.end(), [&](const TDrawnText &t) { return t.Text == text; });
        };
        const auto before = drawn();
        const auto partNames = count(before, "P");
        ASSERT_GT(partNames, 0) << "each staff shows its part's name at the first bar";

        rig.Select(2);
        ASSERT_TRUE(rig.Open(
            [](TBarOptionsDlg &d) {
                d.ShowBarNr->setChecked(true);
                d.GlobalPartCheckBox->setChecked(true);
                d.PartNameEdit->setText(QStringLiteral("A"));
            },
            true));
        const auto after = drawn();
        rig.View.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_section_label_%1.png").arg(c.extraRoom));
        EXPECT_EQ(count(after, "P"), partNames) << "the part's name stays";
        auto find = [&](const std::string &text) {
            const auto it =
                std::find_if(after.begin(), after.end(), [&](const TDrawnText &t) { return t.Text == text; });
            EXPECT_NE(it, after.end()) << text;
            return it == after.end() ? TDrawnText{} : *it;
        };
        const TDrawnText label = find("A"), chord = find("G7"), number = find("3");
        // The boxes drawn: the label from its top left, the chord from its
        // top, the number centred on its baseline.
        TRecordingCanvas measure(skPrinter);
        const TPrintSectionData &section = *rig.Layout().PrintSection;
        const double scale = rig.View.Core()->NoteSize();
        auto box = [&](const TSectionFont &font, const TDrawnText &t, bool centredOnBaseline) {
            measure.SetFontDefaultCharset(QString::fromStdString(font.Name), int(font.Size * scale), 0, font.Style);
            const QString text = QString::fromStdString(t.Text);
            const int w = measure.TextWidth(text), h = measure.TextHeight(text);
            return centredOnBaseline ? QRect(t.X - w / 2, t.Y - h, w, h) : QRect(t.X, t.Y, w, h);
        };
        const QRect labelBox = box(section.PartFont, label, false);
        const QRect chordBox = box(section.ChordFont, chord, false);
        const QRect numberBox = box(section.BarNumberFont, number, true);
        EXPECT_EQ(label.Align & TA_BASELINE, 0) << "written from its top";
        EXPECT_LE(labelBox.bottom(), chordBox.top()) << "above the chord row";
        EXPECT_FALSE(labelBox.intersects(numberBox));
        const TPageLineTrackObject &shown = *rig.Line(0).Staves.First();
        if (c.above) {
            EXPECT_LE(std::abs(label.X - number.X), 2) << "both begin at the bar line";
            EXPECT_LE(labelBox.bottom(), numberBox.top());
            EXPECT_GE(labelBox.top(), shown.StaffTop) << "inside the staff's room";
        } else {
            EXPECT_GT(label.X, numberBox.right()) << "beside the number";
        }
    }
}

} // namespace page_view_bar_select_test
