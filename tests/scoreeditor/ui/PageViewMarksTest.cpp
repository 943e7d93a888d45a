// What the page view shows of the editing state: the marks over the page
// and the greyed notation of the page-object layer, which printing leaves
// black.

#include "HitRig.h"

#include "drawing/RecordingCanvas.h"
#include "scoreeditor/ui/TScoreEditor.h"

#include <QImage>

#include <algorithm>

namespace page_view_marks_test {

using namespace hitrig;

namespace {

constexpr uint8_t Forte = 142;
const std::string GreyPen = std::to_string(0x808080);

int CountDiffering(const QImage &a, const QImage &b, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

bool UsesGrey(const std::vector<std::string> &log)
{
    return std::any_of(log.begin(), log.end(),
                       [](const std::string &l) { return l.find(GreyPen) != std::string::npos; });
}

} // namespace

TEST(PageViewMarks, MarksAreDrawnOverThePageWhereTheObjectIs)
{
    THitRig rig([](TSongBuilder &b) { b.PartSymbol(b.BarTick(2) + 48, Forte, 120); });
    TScorePageView &v = rig.View;
    v.ZoomIn();
    const QImage before = v.grab().toImage();
    const TSpot symbol = Spot(rig, 0, 1, 1, ssm_Symbol);
    const TSpot note = Spot(rig, 0, 0, 2, ssm_Noten);
    ClickAt(rig, symbol);
    ClickAt(rig, note, Qt::ControlModifier);
    ASSERT_EQ(v.MarkedObjects().Count(), 2);
    const QImage after = v.grab().toImage();
    after.save(QStringLiteral(MV_BINARY_DIR "/page_view_marks.png"));

    // The symbol's frame lies around the point that hit it, in pixels.
    const double z = v.Zoom();
    const QPoint px(int((symbol.At.x() - v.ScrollUnits().x()) * z), int((symbol.At.y() - v.ScrollUnits().y()) * z));
    const QRect around = QRect(px - QPoint(30, 30), QSize(60, 60)).intersected(v.Viewport());
    EXPECT_GT(CountDiffering(before, after, around), 10) << "no frame near the marked symbol";
    // Taking the marks away leaves the view as it was.
    v.UnmarkAll(true);
    const QImage unmarked = v.grab().toImage();
    EXPECT_EQ(CountDiffering(before, unmarked, v.Viewport()), 0);
}

TEST(PageViewMarks, ThePageObjectLayerGreysTheScreenAndPrintingStaysBlack)
{
    THitRig rig;
    TScorePageView &v = rig.View;
    auto screenLog = [&] {
        TRecordingCanvas canvas;
        v.Core()->DrawScreenPage(canvas, 0, 100000);
        return canvas.Log();
    };
    EXPECT_FALSE(UsesGrey(screenLog()));
    v.SelectFreeObjectTool();
    EXPECT_EQ(v.LayerColours(), 2);
    EXPECT_TRUE(UsesGrey(screenLog()));
    v.PageImage().save(QStringLiteral(MV_BINARY_DIR "/page_view_grey_layer.png"));

    TPrintPageSetup setup;
    v.BeginPrinting(setup);
    TRecordingCanvas printed;
    v.PrintPage(printed, 0);
    v.EndPrinting();
    EXPECT_FALSE(UsesGrey(printed.Log())) << "print output keeps its notation black";
    // The screen keeps the layer's grey across the relayout after output.
    EXPECT_TRUE(UsesGrey(screenLog()));

    v.SetEditLayer(0);
    v.SetSubSelectMode(ssm_None);
    v.SetEditLayer(0);
    EXPECT_FALSE(UsesGrey(screenLog()));
}

} // namespace page_view_marks_test
