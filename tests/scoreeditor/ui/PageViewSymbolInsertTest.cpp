// Symbols placed with the mouse in the page view: two-point symbols stretch
// from the press to the release, the arrangement palette's bar lines,
// repeats and endings go into the layout's global symbols at the nearer
// bar edge, a macro of the library goes onto the staff; each placement is
// one undo step handed up, and a marked global symbol dragged elsewhere
// moves by whole bars.

#include "../../common/DrawnChange.h"
#include "EmptyMacroLibrary.h"
#include "HitRig.h"

#include "SongSnapshot.h"
#include "actions/UndoAppliers.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/ProgramGlobals.h"
#include "song/TGraficLibrary.h"
#include "song/TStrCounterColl.h"
#include "song/TTickerResolution.h"

#include <QTest>

namespace page_view_symbol_insert_test {

using namespace hitrig;

namespace {

constexpr int CrescendoButton = 10, OttavaMarkButton = 5, MarkLineButton = 11;
constexpr int ArrangeDoubleBar = 1, ArrangeOtherBar = 2, ArrangeEnding = 5, ArrangeRepeatStart = 10,
              ArrangeFillRepeats = 12;
// Further bar lines of the palette by their codes, the second ending and
// the repeat end.
constexpr int ArrangeBarLine131 = 3, ArrangeBarLine127 = 4, ArrangeBarLine153 = 16, ArrangeSecondEnding = 6,
              ArrangeRepeatEnd = 11;

std::vector<const TGraficCharCounter *> SymbolsOfCode(const TGraficCollection &list, uint8_t code)
{
    std::vector<const TGraficCharCounter *> out;
    for (const auto &g : list)
        if (g->Char == code)
            out.push_back(g.get());
    return out;
}

TGraficCollection &Globals(THitRig &rig) { return *rig.View.Core()->ScoreData()->GlobalGraficList; }

// A press, one move by the pixel offset and the release, handed to the
// undo cycle as the step it made.
std::unique_ptr<TUndoBasisObject> Gesture(THitRig &rig, QPoint from, QPoint to)
{
    QTest::mousePress(&rig.View, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&rig.View, to, -1);
    QTest::mouseRelease(&rig.View, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(rig.Host.Steps.size(), 1u);
    return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
}

// The placed global symbol's mark has the frame and the record a click on
// the symbol gives, and that frame holds the symbol as drawn: the strokes a
// double bar draws before the bar's end, the dots of a repeat, an ending's
// bracket across the bar.
void CheckMarkedAsAClickMarksIt(THitRig &rig, const TMarkedSymbolObj &mark)
{
    TScorePageView &v = rig.View;
    const TMarkArea box = mark.Box;
    const TSymbolMsgInfos record = mark.Info;
    const QImage marked = v.PageImage().copy();
    v.UnmarkAll(true);
    // A marked symbol is drawn in the marks' colour: the pixels that
    // change with the mark are the symbol's own.  The painter draws it at
    // every staff; a symbol that does not span them is framed at its own.
    const TPageLineObject &line = rig.Line(0);
    const bool spans = GlobalSymbolSpansStaves(record.Obj.Symbol.Get() ? record.Obj.Symbol.Get()->Char : 0);
    const int below = spans || line.Staves.Count() < 2 ? v.PageImage().height()
                                                        : PixelOf(v, {0, line.Staves[1]->StaffTop}).y();
    const QRect drawn = ChangedPixels(marked.copy(0, 0, marked.width(), below), v.PageImage().copy(0, 0, marked.width(), below));
    const QRect frame = QRect(PixelOf(v, {box.X, box.Y}), PixelOf(v, {box.X + box.Width, box.Y + box.Height}));
    EXPECT_FALSE(drawn.isEmpty()) << "the symbol is drawn";
    EXPECT_TRUE(frame.adjusted(-1, -1, 1, 1).contains(drawn))
        << "drawn " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << ", frame "
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_global_symbol.png"));
    v.SetWorkMode(swm_SelectMode);
    for (int b = 0; b < 4 && !v.MarkedObjects().HasMarks(); ++b)
        if (const std::optional<TSpot> spot = FindSpot(rig, 0, 0, b, ssm_GlobalSymbol))
            ClickAt(rig, *spot);
    const auto *clicked = v.MarkedObjects().Count() == 1
                              ? dynamic_cast<const TMarkedSymbolObj *>(v.MarkedObjects().Items(0))
                              : nullptr;
    ASSERT_TRUE(clicked) << "a click marks the placed symbol";
    EXPECT_TRUE(clicked->Box.X == box.X && clicked->Box.Y == box.Y && clicked->Box.Width == box.Width &&
                clicked->Box.Height == box.Height)
        << "placed at " << box.X << "," << box.Y << " " << box.Width << "x" << box.Height << ", clicked at "
        << clicked->Box.X << "," << clicked->Box.Y << " " << clicked->Box.Width << "x" << clicked->Box.Height;
    const TSymbolMsgInfos &click = clicked->Info;
    EXPECT_TRUE(click.Obj.Symbol.Get() == record.Obj.Symbol.Get() && click.Tick == record.Tick &&
                click.TickX == record.TickX && click.OffsetX == record.OffsetX && click.OffsetY == record.OffsetY &&
                click.ExtraHeight == record.ExtraHeight && click.NoteIndex == record.NoteIndex &&
                click.Voice == record.Voice)
        << "the same record";
    EXPECT_TRUE(v.PageImage() == marked) << "the notation shows the same marked objects";
}

} // namespace

// A crescendo dragged forwards spans from its tick to the pointer's; dragged
// backwards it keeps one eighth.  A mark line is as long as the pointer went
// sideways, or with a plain click as the pixel x it was placed at.  Each is
// one undo step of the part's symbols, marked.
TEST(PageViewSymbolInsert, AStretchedSymbolSpansFromThePressToTheRelease)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const int32_t eighth = TickerResolution().Eighth;
    const struct {
        const char *What;
        int Palette; // 2 dynamics, 8 marks
        int Button;
        int Beats;   // the pointer's move in quarter notes
        bool Click;  // no move
    } cases[] = {
        {"crescendo forwards", 2, CrescendoButton, 2, false},
        {"crescendo backwards", 2, CrescendoButton, -1, false},
        {"ottava mark forwards", 8, OttavaMarkButton, 3, false},
        {"mark line dragged", 8, MarkLineButton, 2, false},
        {"mark line clicked", 8, MarkLineButton, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        if (c.Palette == 2)
            v.SelectDynamicsTool(c.Button);
        else
            v.SelectMarkTool(c.Button);
        ASSERT_EQ(v.ScreenSubInsertMode(), sum_GraficInsertSymbole);
        const uint8_t code = v.ScreenGraficSymbol();
        // The second beat of the third bar, below the staff.
        const TSpot spot = Spot(rig, 0, 0, 2, ssm_Noten);
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        const int32_t quarterX = spot.Bar->TickToX(spot.Bar->StartTick + rig.Rig.Build.Quarter(), false) -
                                 spot.Bar->TickToX(spot.Bar->StartTick, false);
        const int32_t y = spot.Staff->StaffBottom - 10;
        const QPoint fromUnit{spot.At.x(), y};
        const QPoint toUnit{spot.At.x() + TruncToInt(c.Beats * quarterX * v.NoteSizeZoom()), y};
        const QPoint from = PixelOf(v, fromUnit), to = PixelOf(v, toUnit);
        int32_t length = 0, tick = -1;
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                auto step = c.Click ? [&] {
                    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, from);
                    return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
                }()
                                    : Gesture(rig, from, to);
                const auto placed = SymbolsOfCode(*part.Grafics, code);
                EXPECT_EQ(placed.size(), 1u);
                if (placed.size() == 1) {
                    length = placed.front()->LengthT;
                    tick = placed.front()->Tick + part.PartStart;
                }
                EXPECT_EQ(v.MarkedObjects().Count(), 1);
                EXPECT_TRUE(v.MarkedObjects().HasKind(mkSymbol));
                if (c.Beats == 2 && c.Palette == 2)
                    v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_crescendo_placed.png"));
                return step;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        EXPECT_TRUE(SymbolsOfCode(*part.Grafics, code).empty()) << "the cycle ends undone";
        if (code == 156 && c.Click)
            EXPECT_EQ(length, TruncToInt((from.x() + 10) / v.NoteSizeZoom()));
        else if (code == 156)
            EXPECT_EQ(length, TruncToInt((v.PagePoint(to).x() - v.PagePoint(from).x()) / v.NoteSizeZoom()));
        else if (c.Beats < 0)
            EXPECT_EQ(length, eighth) << "dragged back it keeps one eighth";
        else {
            // The pointer's tick lies within the last beat it reached.
            const int32_t q = rig.Rig.Build.Quarter();
            EXPECT_GT(length, (c.Beats - 1) * q) << "tick " << tick;
            EXPECT_LE(length, c.Beats * q + q / 4) << "tick " << tick;
        }
    }
}

// A vertical line, arpeggio or bracket of the line palette is at least a
// staff space long: clicked, or dragged along the staff, it would otherwise
// show nothing but its handles; dragged further it follows the pointer.
TEST(PageViewSymbolInsert, AVerticalSymbolIsNeverShorterThanAStaffSpace)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int32_t StaffSpace = 20;
    const struct {
        const char *What;
        int Button;     // of the line palette
        int DownUnits;  // the pointer's move in staff units
        int AlongUnits;
        bool Click;
        int32_t Length; // 0: as far as the pointer went down
    } cases[] = {
        {"vertical line clicked", 3, 0, 0, true, StaffSpace},
        {"vertical line dragged along the staff", 3, 1, 120, false, StaffSpace},
        {"arpeggio dragged along the staff", 4, 0, 120, false, StaffSpace},
        {"bracket dragged up a little", 5, -5, 0, false, -StaffSpace},
        {"vertical line dragged down", 3, 60, 0, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SelectLineSymbolTool(c.Button);
        ASSERT_EQ(v.ScreenSubInsertMode(), sum_GraficInsertSymbole);
        const uint8_t code = v.ScreenGraficSymbol();
        const TSpot spot = Spot(rig, 0, 0, 2, ssm_Noten);
        TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
        const double units = v.NoteSizeZoom();
        const QPoint fromUnit{spot.At.x(), spot.Staff->StaffBottom - TruncToInt(70 * units)};
        const QPoint toUnit = fromUnit + QPoint(TruncToInt(c.AlongUnits * units), TruncToInt(c.DownUnits * units));
        const QPoint from = PixelOf(v, fromUnit), to = PixelOf(v, toUnit);
        if (c.Click)
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, from);
        else
            ASSERT_NE(Gesture(rig, from, to), nullptr);
        const auto placed = SymbolsOfCode(*part.Grafics, code);
        ASSERT_EQ(placed.size(), 1u);
        if (c.Length != 0)
            EXPECT_EQ(placed.front()->LengthT, c.Length);
        else
            EXPECT_NEAR(placed.front()->LengthT, c.DownUnits, 3);
    }
}

// A dynamic held and moved follows the pointer from snap point to snap
// point: while the button is held it stands once, at the note under the
// pointer, tied to it by the anchor line, with no ghost beside it; the
// release leaves it there as one undo step, marked.
TEST(PageViewSymbolInsert, AHeldDynamicFollowsThePointerToTheNoteItIsReleasedAt)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    v.SelectDynamicsTool(0);
    ASSERT_EQ(v.ScreenSubInsertMode(), sum_GraficSymbole);
    const uint8_t code = v.ScreenGraficSymbol();
    TPageLineObject &line = rig.Line(0);
    const TPageLineTrackObject &staff = *line.Staves[0];
    const double n = v.NoteSizeZoom();
    const int32_t quarter = rig.Rig.Build.Quarter();
    // The second beat of the second bar, then the third beat of the third.
    const auto beat = [&](int barIndex, int beatIndex) {
        TBarInfoObject &bar = *line.BarInfos->Items(barIndex);
        const int32_t tick = bar.StartTick + beatIndex * quarter;
        return std::make_pair(tick, PixelOf(v, {line.Left + TruncToInt(bar.TickToX(tick, false) * n),
                                                staff.StaffBottom - 10}));
    };
    const std::pair<int32_t, QPoint> pressed = beat(1, 1), released = beat(2, 2);
    const int32_t fromTick = pressed.first, toTick = released.first;
    const QPoint from = pressed.second, to = released.second;
    // The dynamics of the code with their absolute ticks.
    const auto placed = [&] {
        std::vector<int32_t> ticks;
        for (const auto &part : *rig.Song().Track(staff.Track)->PartList)
            for (const auto &g : *part->Grafics)
                if (g->Char == code)
                    ticks.push_back(g->Tick + part->PartStart);
        return ticks;
    };
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, from);
            EXPECT_EQ(placed(), std::vector<int32_t>{fromTick}) << "the press puts it at the note under the pointer";
            QTest::mouseMove(&v, to, -1);
            EXPECT_EQ(placed(), std::vector<int32_t>{toTick}) << "held, it follows the pointer";
            EXPECT_FALSE(v.GhostShown()) << "the symbol itself shows, not its ghost";
            const auto anchor = v.AnchorLine();
            EXPECT_TRUE(anchor.has_value()) << "the anchor line follows too";
            if (anchor) {
                const int quarterPixels = (to.x() - from.x()) / 6;
                EXPECT_LT(std::abs(anchor->first.x() - to.x()), quarterPixels)
                    << "from the snap point under the pointer";
                EXPECT_LT(std::abs(anchor->second.x() - to.x()), quarterPixels) << "to the symbol beside it";
                // Painted over the page: the view differs from the page
                // along the line.
                const QImage shown = v.grab().toImage();
                const QImage &page = v.PageImage();
                int differing = 0;
                for (int i = 1; i < 8; ++i) {
                    const QPoint p = anchor->first + (anchor->second - anchor->first) * i / 8;
                    bool near = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            near = near || shown.pixel(p + QPoint(dx, dy)) != page.pixel(p + QPoint(dx, dy));
                    differing += near;
                }
                EXPECT_GE(differing, 6) << "the anchor line is drawn";
                shown.save(QStringLiteral(MV_BINARY_DIR "/page_view_dynamic_held.png"));
            }
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
            EXPECT_EQ(placed(), std::vector<int32_t>{toTick}) << "the release leaves it where it was let go";
            EXPECT_FALSE(v.AnchorLine().has_value());
            EXPECT_EQ(v.MarkedObjects().Count(), 1);
            EXPECT_TRUE(v.MarkedObjects().HasKind(mkSymbol));
            EXPECT_EQ(rig.Host.Steps.size(), 1u);
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_TRUE(placed().empty()) << "the cycle ends undone";
}

TEST(PageViewSymbolInsert, GlobalSymbolTicksFollowTheCodesRule)
{
    constexpr int32_t Start = 384, Length = 384, Previous = 0;
    const struct {
        uint8_t Code;
        bool NearerStart;
        int32_t Expected;
    } cases[] = {
        {127, true, Previous}, {127, false, Start}, {130, true, Previous}, {131, false, Start},
        {153, true, Previous}, {132, true, Start},  {136, false, Start},  {126, true, Start},
        {126, false, Start + Length}, {110, false, Start + Length},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Code));
        EXPECT_EQ(TScoreEditorBase::GlobalSymbolTick(c.Code, Start, Length, Previous, c.NearerStart), c.Expected);
    }
    EXPECT_EQ(TScoreEditorBase::GlobalSymbolTick(130, Start, Length, -1, true), -1) << "a first bar has no bar before";
}

// The arrangement palette's symbols go into the layout's global symbols at
// the bar edge the click lies nearer to, one undo step each; endings switch
// their row on.  Each placed symbol is marked as a click on it marks it,
// also when it belongs to the bar before or after the one clicked.
TEST(PageViewSymbolInsert, ArrangementSymbolsGoToTheNearerBarEdgeOfTheLayout)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const struct {
        const char *What;
        int Button;
        bool RightHalf;
        int ExpectedBar; // 0-based bar index of the line whose start tick it takes
    } cases[] = {
        {"double bar, left half: closes the bar before", ArrangeDoubleBar, false, 0},
        {"double bar, right half", ArrangeDoubleBar, true, 1},
        {"other bar line, left half", ArrangeOtherBar, false, 1},
        {"other bar line, right half: the bar's end", ArrangeOtherBar, true, 2},
        {"ending, right half: the bar's start", ArrangeEnding, true, 1},
        {"repeat start, left half", ArrangeRepeatStart, false, 1},
        {"repeat end, right half: the bar's end", ArrangeRepeatEnd, true, 2},
        {"bar line 131, left half: closes the bar before", ArrangeBarLine131, false, 0},
        {"bar line 127, right half", ArrangeBarLine127, true, 1},
        {"bar line 153, left half: closes the bar before", ArrangeBarLine153, false, 0},
        {"second ending, left half: the bar's start", ArrangeSecondEnding, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SelectArrangeTool(c.Button);
        const uint8_t code = v.ScreenGraficSymbol();
        TPageLineObject &line = rig.Line(0);
        const TBarInfoObject &bar = *line.BarInfos->Items(1);
        const int32_t expected = line.BarInfos->Items(c.ExpectedBar)->StartTick;
        const TPageLineTrackObject &staff = *line.Staves[0];
        const double n = v.NoteSizeZoom();
        const int32_t left = line.Left + TruncToInt(bar.BarRect.Left * n), right = line.Left + TruncToInt(bar.BarRect.Right * n);
        const int32_t x = c.RightHalf ? right - (right - left) / 5 : left + (right - left) / 5;
        const QPoint at = PixelOf(v, {x, staff.FirstLine + 20});
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
                const auto placed = SymbolsOfCode(Globals(rig), code);
                EXPECT_EQ(placed.size(), 1u);
                if (!placed.empty()) {
                    EXPECT_EQ(placed.front()->Tick, expected);
                    EXPECT_EQ(placed.front()->xDelta, 0);
                }
                EXPECT_EQ(v.MarkedObjects().Count(), 1);
                EXPECT_TRUE(v.MarkedObjects().HasKind(mkGlobalSymbol));
                const auto *mark = v.MarkedObjects().Count() == 1
                                       ? dynamic_cast<const TMarkedSymbolObj *>(v.MarkedObjects().Items(0))
                                       : nullptr;
                EXPECT_TRUE(mark && !placed.empty() && mark->Info.Obj.Symbol.Get() == placed.front());
                if (mark)
                    CheckMarkedAsAClickMarksIt(rig, *mark);
                v.SelectArrangeTool(c.Button);
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        v.RelayoutAfterEdit();
        EXPECT_TRUE(SymbolsOfCode(Globals(rig), code).empty()) << "the cycle ends undone";
        if (c.Button == ArrangeEnding) {
            EXPECT_TRUE(rig.View.Core()->ScoreData()->PrintSection->PrintTrackList->Items(0)->Volten);
        }
    }
}

// Every bar-line symbol and ending of the layout, clicked where it is drawn,
// is framed around its whole drawing: a repeat's dots and thick line, the
// strokes before a closing edge, an ending's bracket across the bar, on a
// small staff too and in a line's first bar.
TEST(PageViewSymbolInsert, AClickedBarLineSymbolsFrameHoldsItsDrawing)
{
    const struct {
        uint8_t Code;
        int Bar; // index in the first line
        bool Small;
    } cases[] = {
        {126, 1, false}, {126, 0, false}, {127, 1, false}, {130, 1, false}, {131, 1, false}, {153, 1, false},
        {132, 1, false}, {133, 1, false}, {134, 1, false}, {135, 1, false}, {136, 1, false}, {110, 1, false},
        {111, 1, false}, {127, 1, true},  {131, 1, true},  {132, 1, true},  {136, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.Code) + " in bar " + std::to_string(c.Bar) + (c.Small ? ", small" : ""));
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetWorkMode(swm_SelectMode);
        for (const auto &track : *v.Core()->ScoreData()->PrintSection->PrintTrackList) {
            track->SmallNote = c.Small;
            track->Volten = true;
        }
        const int32_t tick = rig.Line(0).BarInfos->Items(c.Bar)->StartTick;
        Globals(rig).InsertSorted(tick, 0, 0, c.Code, 0, 0, 0);
        v.RelayoutScore();
        const std::optional<TSpot> spot = FindSpot(rig, 0, 0, c.Bar, ssm_GlobalSymbol);
        ASSERT_TRUE(spot.has_value()) << "the symbol is found in its bar";
        ClickAt(rig, *spot);
        ASSERT_EQ(v.MarkedObjects().Count(), 1);
        const auto *mark = dynamic_cast<const TMarkedSymbolObj *>(v.MarkedObjects().Items(0));
        ASSERT_TRUE(mark && mark->Kind == mkGlobalSymbol);
        CheckMarkedAsAClickMarksIt(rig, *mark);
    }
}

// The fill tool places nothing of its own: the bars after the last repeat
// start up to the clicked one get the bar-repeat sign, one step for all.
TEST(PageViewSymbolInsert, TheFillToolFillsTheBarsAfterARepeatStartInOneStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const auto clickIn = [&](int barIndex) {
        TPageLineObject &line = rig.Line(0);
        const TBarInfoObject &bar = *line.BarInfos->Items(barIndex);
        const double n = v.NoteSizeZoom();
        const int32_t left = line.Left + TruncToInt(bar.BarRect.Left * n), right = line.Left + TruncToInt(bar.BarRect.Right * n);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier,
                          PixelOf(v, {left + (right - left) / 5, line.Staves[0]->FirstLine + 20}));
    };
    v.SelectArrangeTool(ArrangeRepeatStart);
    clickIn(0);
    ASSERT_EQ(SymbolsOfCode(Globals(rig), 110).size(), 1u);
    rig.Host.Steps.clear();
    v.SelectArrangeTool(ArrangeFillRepeats);
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            clickIn(3);
            const auto signs = SymbolsOfCode(Globals(rig), 111);
            EXPECT_EQ(signs.size(), 3u) << "the second to the fourth bar";
            EXPECT_TRUE(SymbolsOfCode(Globals(rig), 240).empty());
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_TRUE(SymbolsOfCode(Globals(rig), 111).empty()) << "one undo takes the whole fill back";
    EXPECT_EQ(SymbolsOfCode(Globals(rig), 110).size(), 1u);
}

// A marked global symbol grabbed and dropped nearer the start of a later
// bar: a double bar lands in the bar before, another bar line in that bar;
// with Ctrl the dragged symbol is copied, so the one it came from is kept.
TEST(PageViewSymbolInsert, AMarkedGlobalSymbolDraggedMovesByWholeBars)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    const struct {
        const char *What;
        int Button;
        Qt::KeyboardModifiers AtRelease;
        int ExpectedBar;
        size_t Count;
    } cases[] = {
        {"double bar moved", ArrangeDoubleBar, Qt::NoModifier, 3, 1},
        {"other bar line moved", ArrangeOtherBar, Qt::NoModifier, 4, 1},
        {"double bar copied", ArrangeDoubleBar, Qt::ControlModifier, 3, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SelectArrangeTool(c.Button);
        const uint8_t code = v.ScreenGraficSymbol();
        TPageLineObject &line = rig.Line(0);
        std::vector<int32_t> starts;
        for (const auto &bar : *line.BarInfos)
            starts.push_back(bar->StartTick);
        ASSERT_GE(starts.size(), 5u);
        const double n = v.NoteSizeZoom();
        // The line is laid out anew by the edits: looked up each time.
        const auto pointIn = [&](int barIndex) {
            const TPageLineObject &l = rig.Line(0);
            const TBarInfoObject &bar = *l.BarInfos->Items(barIndex);
            const int32_t left = l.Left + TruncToInt(bar.BarRect.Left * n);
            const int32_t right = l.Left + TruncToInt(bar.BarRect.Right * n);
            return QPoint(left + (right - left) / 4, l.Staves[0]->FirstLine + 20);
        };
        // Right half of the second bar: the symbol stands at its start.
        const QPoint second = pointIn(1);
        const int32_t secondRight = line.Left + TruncToInt(line.BarInfos->Items(1)->BarRect.Right * n);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {secondRight - 30, second.y()}));
        ASSERT_EQ(SymbolsOfCode(Globals(rig), code).size(), 1u);
        const int32_t before = SymbolsOfCode(Globals(rig), code).front()->Tick;
        ASSERT_EQ(before, c.Button == ArrangeDoubleBar ? starts[1] : starts[2]);
        rig.Host.Steps.clear();
        v.SetWorkMode(swm_SelectMode);
        v.RelayoutAfterEdit();
        // Grab the marked symbol where the hit test finds it.
        const TSpot spot = Spot(rig, 0, 0, c.Button == ArrangeDoubleBar ? 1 : 2, ssm_GlobalSymbol);
        const QPoint on = PixelOn(rig, spot, ssm_GlobalSymbol);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_TRUE(v.MarkedObjects().HasKind(mkGlobalSymbol));
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
                EXPECT_EQ(v.ScreenWorkMode(), swm_MoveMode);
                // To the fifth bar's first quarter.
                const QPoint target = PixelOf(v, pointIn(4));
                QTest::mouseMove(&v, (on + target) / 2, -1);
                QTest::mouseMove(&v, target, -1);
                QTest::mouseRelease(&v, Qt::LeftButton, c.AtRelease, target);
                const auto placed = SymbolsOfCode(Globals(rig), code);
                EXPECT_EQ(placed.size(), c.Count);
                bool landed = false;
                for (const TGraficCharCounter *g : placed)
                    landed = landed || g->Tick == starts[size_t(c.ExpectedBar)];
                EXPECT_TRUE(landed);
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        const auto back = SymbolsOfCode(Globals(rig), code);
        ASSERT_EQ(back.size(), 1u) << "the cycle ends undone";
        EXPECT_EQ(back.front()->Tick, before);
    }
}

// A macro of the library placed with a click goes onto the staff as a text
// of its print track that carries the macro; one undo step, marked.  An
// index without a macro leaves the tool as it was.
TEST(PageViewSymbolInsert, AMacroOfTheLibraryIsPlacedOnTheStaffInOneUndoStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    auto library = std::make_unique<TGraficLibrary>();
    library->Load(MV_SOURCE_DIR "/data/ini/Macros.ini");
    ASSERT_FALSE(library->Groups.empty());
    const std::string name = library->GetMacro(0, 1)->Name();
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(std::move(library));
    {
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        const TSubInsertMode before = v.ScreenSubInsertMode();
        v.SelectMacro(99, 0);
        EXPECT_EQ(v.ScreenSubInsertMode(), before) << "no macro there: the tool stays";
        v.SelectMacro(0, 1);
        ASSERT_EQ(v.ScreenSubInsertMode(), sum_MacroGrafic);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        TStrCounterColl &texts = *spot.Staff->PrintTrack->FreeTrackTextList;
        const QPoint above = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine - 60});
        const std::string cycle = CheckUndoRedoCycle(
            rig.Song(),
            [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
                QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, above);
                EXPECT_EQ(texts.Count(), 1) << "shown from the press on";
                QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, above);
                EXPECT_EQ(texts.Count(), 1);
                if (texts.Count() == 1) {
                    EXPECT_NE(texts.Items(0)->Macro, nullptr);
                    EXPECT_EQ(texts.Items(0)->Macro ? texts.Items(0)->Macro->Name() : "", name);
                    EXPECT_EQ(texts.Items(0)->GetKind(), 241);
                }
                EXPECT_TRUE(v.MarkedObjects().HasKind(mkMacro));
                v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_macro_placed.png"));
                return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
            },
            ProgramUndoAppliers());
        EXPECT_EQ(cycle, "");
        EXPECT_EQ(texts.Count(), 0) << "the cycle ends undone";
    }
    SetProgramGlobals(std::move(saved));
}

// A macro without a single symbol is no tool: choosing it leaves the select
// tool as it was, and the click that follows places nothing, marks nothing
// and makes no undo step.
TEST(PageViewSymbolInsert, AMacroWithoutSymbolsIsNeverPlaced)
{
    using namespace empty_macro_library;
    RegisterUndoAppliers(ProgramUndoAppliers());
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(LibraryWithAnEmptyMacro());
    ASSERT_NE(ProgramMacroLibrary()->GetMacro(0, EmptyMacro), nullptr);
    ASSERT_TRUE(ProgramMacroLibrary()->GetMacro(0, EmptyMacro)->Items.empty());
    {
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SetWorkMode(swm_SelectMode);
        v.SelectMacro(0, EmptyMacro);
        EXPECT_EQ(v.ScreenWorkMode(), swm_SelectMode) << "the tool stays";
        EXPECT_NE(v.ScreenSubInsertMode(), sum_MacroGrafic);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        const TStrCounterColl &texts = *spot.Staff->PrintTrack->FreeTrackTextList;
        const QPoint above = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine - 60});
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, above);
        EXPECT_EQ(texts.Count(), 0);
        EXPECT_TRUE(rig.Host.Steps.empty());
        EXPECT_FALSE(rig.Song().Modified);
        EXPECT_FALSE(v.MarkedObjects().HasMarks()) << "no frame of an empty macro";
    }
    SetProgramGlobals(std::move(saved));
}

// A placed crescendo's right handle dragged further right lengthens it to
// the pointer's tick, one step that undoes; a release where it was changes
// nothing.
TEST(PageViewSymbolInsert, TheHandleOfAMarkedCrescendoStretchesItInOneUndoStep)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    v.SelectDynamicsTool(CrescendoButton);
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    TPart &part = *rig.Song().Track(spot.Staff->Track)->PartAtBar(spot.Bar->BarNumber);
    const int32_t q = rig.Rig.Build.Quarter();
    const int32_t quarterX = TruncToInt(
        (spot.Bar->TickToX(spot.Bar->StartTick + q, false) - spot.Bar->TickToX(spot.Bar->StartTick, false)) *
        v.NoteSizeZoom());
    const int32_t y = spot.Staff->StaffBottom - 10;
    Gesture(rig, PixelOf(v, {spot.At.x(), y}), PixelOf(v, {spot.At.x() + quarterX, y}));
    rig.Host.Steps.clear();
    ASSERT_EQ(SymbolsOfCode(*part.Grafics, 161).size(), 1u);
    const TGraficCharCounter &placed = *SymbolsOfCode(*part.Grafics, 161).front();
    const int32_t placedLength = placed.LengthT;
    ASSERT_EQ(v.MarkedObjects().Count(), 1);
    v.SetWorkMode(swm_SelectMode);
    const TMarkedList &marks = v.MarkedObjects();
    // The right handle sits just outside the frame's right edge.
    const QPoint handle{marks.BoundsRight + v.HandleTolerance() / 2,
                        marks.BoundsTop + (marks.BoundsBottom - marks.BoundsTop) / 2};
    ASSERT_EQ(v.GrabHandleAt(handle.x(), handle.y()), ssm_GHotSpot_rm);
    v.EndDrag();
    v.SetWorkMode(swm_SelectMode);
    // A press and release on the handle without a move: nothing.
    QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, handle));
    EXPECT_TRUE(rig.Host.Steps.empty());
    v.SetWorkMode(swm_SelectMode);
    int32_t stretched = 0;
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, handle));
            EXPECT_EQ(v.DragKind(), ssm_GHotSpot_rm);
            const QPoint to = PixelOf(v, handle + QPoint(2 * quarterX, 0));
            QTest::mouseMove(&v, PixelOf(v, handle + QPoint(quarterX, 0)), -1);
            QTest::mouseMove(&v, to, -1);
            QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
            const auto now = SymbolsOfCode(*part.Grafics, 161);
            EXPECT_EQ(now.size(), 1u);
            stretched = now.empty() ? 0 : now.front()->LengthT;
            if (rig.Host.Steps.size() != 1)
                return nullptr;
            EXPECT_EQ(rig.Host.Steps.front()->DescriptionId, 13305);
            return std::move(rig.Host.Steps.front());
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_GT(stretched, placedLength) << "the end follows the pointer to the right";
    const auto back = SymbolsOfCode(*part.Grafics, 161);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front()->LengthT, placedLength) << "the cycle ends undone";
}

// A marked macro dragged down moves by exactly the pointer's height: a
// macro measures as no text, so no text-height correction applies.
TEST(PageViewSymbolInsert, ADraggedMacroMovesByThePointersHeightAlone)
{
    auto saved = SetProgramGlobals(std::make_unique<TProgramGlobals>());
    auto library = std::make_unique<TGraficLibrary>();
    library->Load(MV_SOURCE_DIR "/data/ini/Macros.ini");
    ProgramGlobals().GraficLibrary = TOwnedObject::Own(std::move(library));
    {
        THitRig rig;
        TScorePageView &v = rig.View;
        v.ZoomIn();
        v.SelectMacro(0, 1);
        const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
        TStrCounterColl &texts = *spot.Staff->PrintTrack->FreeTrackTextList;
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, PixelOf(v, {spot.At.x(), spot.Staff->FirstLine - 60}));
        ASSERT_EQ(texts.Count(), 1);
        const int32_t pos = texts.Items(0)->Pos, tick = texts.Items(0)->Tick;
        v.SetWorkMode(swm_SelectMode);
        v.RelayoutAfterEdit();
        const TSpot macro = Spot(rig, 0, 0, 1, ssm_MacroSymbol);
        const QPoint on = PixelOn(rig, macro, ssm_MacroSymbol);
        QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, on);
        ASSERT_TRUE(v.MarkedObjects().HasKind(mkMacro));
        rig.Host.Steps.clear();
        const int32_t down = 40;
        const QPoint to = PixelOf(v, v.PagePoint(on) + QPoint(0, down));
        QTest::mousePress(&v, Qt::LeftButton, Qt::NoModifier, on);
        QTest::mouseMove(&v, (on + to) / 2, -1);
        QTest::mouseMove(&v, to, -1);
        QTest::mouseRelease(&v, Qt::LeftButton, Qt::NoModifier, to);
        ASSERT_EQ(rig.Host.Steps.size(), 1u);
        ASSERT_EQ(texts.Count(), 1);
        EXPECT_EQ(texts.Items(0)->Tick, tick);
        const int32_t moved = RoundHalfEven((v.PagePoint(to).y() - v.PagePoint(on).y()) / v.NoteSizeZoom());
        EXPECT_EQ(texts.Items(0)->Pos, pos + moved);
        EXPECT_NE(texts.Items(0)->Macro, nullptr);
    }
    SetProgramGlobals(std::move(saved));
}

// The arrangement palette's bar-line symbols belong to the staff: they go
// into its print track at the bar's start, one undo step, marked.
TEST(PageViewSymbolInsert, AStaffBoundBarLineSymbolGoesToThePrintTrackAtTheBarsStart)
{
    RegisterUndoAppliers(ProgramUndoAppliers());
    constexpr int StaffBarLineButton = 14;
    THitRig rig;
    TScorePageView &v = rig.View;
    v.ZoomIn();
    v.SelectArrangeTool(StaffBarLineButton);
    const uint8_t code = v.ScreenGraficSymbol();
    ASSERT_EQ(code, 113);
    const TSpot spot = Spot(rig, 0, 0, 1, ssm_Noten);
    const int32_t barStart = spot.Bar->StartTick;
    TGraficCollection &list = *spot.Staff->PrintTrack->TrackGraficList;
    const QPoint at = PixelOf(v, {spot.At.x(), spot.Staff->FirstLine + 20});
    const std::string cycle = CheckUndoRedoCycle(
        rig.Song(),
        [&](TTapeSong &) -> std::unique_ptr<TUndoBasisObject> {
            QTest::mouseClick(&v, Qt::LeftButton, Qt::NoModifier, at);
            const auto placed = SymbolsOfCode(list, code);
            EXPECT_EQ(placed.size(), 1u);
            if (!placed.empty()) {
                EXPECT_EQ(placed.front()->Tick, barStart);
                EXPECT_EQ(placed.front()->yPos, 60);
                EXPECT_EQ(placed.front()->xDelta, 0);
            }
            EXPECT_TRUE(SymbolsOfCode(Globals(rig), code).empty());
            EXPECT_EQ(v.MarkedObjects().Count(), 1);
            EXPECT_TRUE(v.MarkedObjects().HasKind(mkTrackSymbol));
            return rig.Host.Steps.size() == 1 ? std::move(rig.Host.Steps.front()) : nullptr;
        },
        ProgramUndoAppliers());
    EXPECT_EQ(cycle, "");
    EXPECT_TRUE(SymbolsOfCode(list, code).empty()) << "the cycle ends undone";
}

} // namespace page_view_symbol_insert_test
