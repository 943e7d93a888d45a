// The selection's text boxes measured on a drawing surface, and a page
// fragment with marked texts, a symbol, page objects, handles and a resize
// outline rendered to a PNG to look at.
#include "engraving/CanvasMarkMeasurer.h"

#include "drawing/RecordingCanvas.h"
#include "engraving/ScoreTexts.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/ui/FreeDrawPainter.h"
#include "scorelayout/ui/MarkPainters.h"
#include "song/TGraficCharCounter.h"
#include "song/TStrCounter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>

namespace canvas_mark_measurer_test {

namespace {

void EnsureGuiApplication()
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "test";
        static char *argv[] = {arg0, nullptr};
        new QGuiApplication(argc, argv);
    }
}

TSymbolMsgInfos Hit(TStrCounter &text, int32_t anchorX, int32_t anchorY)
{
    TSymbolMsgInfos info;
    info.Obj.Text = TEventRef<TStrCounter>(&text);
    info.Text = text.Text;
    info.AnchorX = anchorX;
    info.AnchorY = anchorY;
    return info;
}

// The smallest rectangle around the pixels darker than the threshold.
QRect InkBounds(const QImage &img, const QRect &area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 80 && qGreen(p) < 80; }

} // namespace

TEST(CanvasMarkMeasurer, FontAndBoxesOnTheSurface)
{
    TMeasuringCanvas c;
    TCanvasMarkMeasurer m(c);
    EXPECT_EQ(m.FontPixelsPerInch(), c.PixelsPerInch());
    m.SetFont("Serif", 0x0B, 14); // the frame bit is no font style
    const TDCFont &font = c.GetCanvas()->Font;
    EXPECT_EQ(font.Name, "Serif");
    EXPECT_EQ(font.Style, 3);
    EXPECT_EQ(font.Size, 14); // as given: already for the surface's resolution
    m.SetFont("", 0, 9);
    EXPECT_EQ(font.Name, "Serif");
    EXPECT_EQ(font.Size, 9);

    const TRect centred = MeasureCenteredTextRect(c, QStringLiteral("Coda"));
    const TMarkArea box = m.CenteredTextBox("Coda");
    EXPECT_EQ(std::make_tuple(box.X, box.Y, box.Width, box.Height),
              std::make_tuple(centred.Left, centred.Top, centred.Right, centred.Bottom));
    // Texts are UTF-8: one character, not two bytes.
    EXPECT_EQ(m.TextWidth("\xC3\x84"), m.TextWidth("A"));

    // A font-coded text is measured in its own font; the surface keeps the
    // font set for the other marks.
    const std::string coded = BuildFontCodedText("Intro", 0, 0, true, false, false, false, 12, "Sans");
    const TRect own = MeasureGraphicTextRect(c, coded, 1.5);
    m.SetFont("Serif", 0, 9);
    const TMarkArea graphic = m.GraphicTextBox(coded, 1.5);
    EXPECT_EQ(std::make_tuple(graphic.X, graphic.Y, graphic.Width, graphic.Height),
              std::make_tuple(own.Left, own.Top, own.Right, own.Bottom));
    EXPECT_EQ(font.Name, "Serif");
    EXPECT_EQ(font.Size, 9);
}

// Marking a lyric sets the surface's font to the layout's size at the zoom
// and frames the text as the surface draws it.
TEST(CanvasMarkMeasurer, MarkedTextsOnAPage)
{
    EnsureGuiApplication();
    TQorBitmap bitmap(360, 200);
    TBitmap_Canvas canvas(&bitmap);
    TCanvasMarkMeasurer measurer(canvas);
    const double zoom = 1.0;
    const int32_t fontSize = 16;

    // The texts as the notation draws them: centred on their anchor, the
    // top of the text cell at the anchor's y.
    auto lyric = TStrCounter::CreateAt(0);
    lyric->Text = "morning";
    auto karaoke = TStrCounter::CreateAt(480);
    karaoke->Text = "Sing";
    canvas.SetFont(QStringLiteral("DejaVu Sans"), fontSize, 0, 0);
    for (const auto &[text, x, y] : {std::tuple{lyric.get(), 90, 40}, std::tuple{karaoke.get(), 90, 120}}) {
        const QString shown = QString::fromStdString(text->Text);
        canvas.TextOut(x - canvas.TextWidth(shown) / 2, y, shown);
    }
    const QImage textsOnly = bitmap.Image().copy();

    TMarkedList list;
    list.MarkTextObject(measurer, Hit(*lyric, 90, 40), 0, zoom, false, fontSize, 0, "DejaVu Sans", mkLyric);
    list.MarkTextObject(measurer, Hit(*karaoke, 90, 120), 0, zoom, false, fontSize, 0, "DejaVu Sans", mkKaraoke);
    EXPECT_EQ(canvas.GetCanvas()->Font.Size, FontSizeFor96Dpi(fontSize, canvas.PixelsPerInch()));

    // Every mark's box holds the ink of its text.
    for (int i = 0; i < 2; ++i) {
        const TMarkArea &box = static_cast<const TMarkedStringObj &>(*list[i]).Box;
        const QRect frame(box.X, box.Y, box.Width + 1, box.Height + 1);
        const QRect ink = InkBounds(textsOnly, frame.adjusted(-20, -20, 20, 20));
        ASSERT_FALSE(ink.isEmpty()) << i;
        EXPECT_TRUE(frame.contains(ink)) << i;
    }

    // A symbol beside them; two filled boxes marked in a second view's
    // selection, whose group gets its handles.
    auto symbol = std::make_unique<TGraficCharCounter>();
    symbol->Char = 32;
    TSymbolMsgInfos symbolHit;
    symbolHit.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol.get());
    symbolHit.AnchorX = 180;
    symbolHit.AnchorY = 160;
    list.MarkSymbolObject(symbolHit, ssm_Symbol, 0.5, false, mkSymbol);
    TFreeDrawPaintBoxObject boxA, boxB;
    boxA.x = 230, boxA.y = 30, boxA.w = 50, boxA.h = 40;
    boxB.x = 270, boxB.y = 90, boxB.w = 60, boxB.h = 50;
    TMarkedList pageObjects;
    for (TFreeDrawPaintBoxObject *b : {&boxA, &boxB}) {
        b->SetStyle(0xE0C8A0, 0xE0C8A0, 10, 0x404040, true);
        TFreeDrawPainter(canvas).Paint(*b, 0, 0, zoom);
        pageObjects.ToggleFreeObject(b, false);
    }
    ASSERT_TRUE(pageObjects.BoundsActive);
    EXPECT_EQ(std::make_tuple(pageObjects.BoundsLeft, pageObjects.BoundsTop, pageObjects.BoundsRight,
                              pageObjects.BoundsBottom),
              std::make_tuple(230, 30, 330, 140));
    const QImage page = bitmap.Image().copy();

    // The views paint their cached page, then the marks over it; the
    // boxes' group is being dragged by its right-bottom corner.
    DrawRubberBandZoomed(canvas, list, 0, zoom, 0);
    DrawRubberBandZoomed(canvas, pageObjects, 0, zoom, 0);
    DrawResizePreview(canvas, pageObjects, 0, ssm_GHotSpot_lb, zoom, -20, -10, 0);
    const QImage &img = bitmap.Image();
    const QString dir = QStringLiteral(MV_BINARY_DIR "/specimen");
    QDir().mkpath(dir);
    EXPECT_TRUE(img.save(dir + "/selection_marks.png"));

    // The lyric's frame is blue where the page was white.
    const TMarkArea &lyricBox = static_cast<const TMarkedStringObj &>(*list[0]).Box;
    int blue = 0;
    for (int x = lyricBox.X; x <= lyricBox.X + lyricBox.Width; ++x)
        blue += IsBlue(img.pixel(x, lyricBox.Y));
    EXPECT_GT(blue, lyricBox.Width / 3); // dotted
    // The right-bottom handle of the group is filled.
    EXPECT_LT(qGray(img.pixel(pageObjects.ScreenX + pageObjects.ScreenWidth + 3,
                              pageObjects.ScreenY + pageObjects.ScreenHeight + 3)),
              60);
    // The outline scaled by 120 / 110 about the group's left top: the
    // second box's right edge from 330 to 339, over white page.
    int outline = 0;
    for (int y = 96; y < 150; ++y) {
        EXPECT_EQ(qGray(page.pixel(339, y)), 255);
        outline += qGray(img.pixel(339, y)) < 128;
    }
    EXPECT_GT(outline, 15);
    // Leaving the marks out of the paint shows the page again.
    EXPECT_NE(img, page);
}

} // namespace canvas_mark_measurer_test
