// One score page with free drawings, guides and help lines painted on the
// bitmap surface, kept as a PNG to look at.

#include "scorelayout/ui/CanvasTextMetrics.h"
#include "scorelayout/ui/FreeDrawPainter.h"
#include "scorelayout/ui/PageLineGuides.h"
#include "scorelayout/ui/TFreeDrawFrameOverlay.h"

#include "base/NotationCodes.h"
#include "base/NotationFontRecords.h"
#include "drawing/NotationFonts.h"
#include "scorelayout/TPrintTrackObject.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <filesystem>

namespace page_render_test {

namespace {

constexpr double Zoom = 0.125; // an A4 page of 4960 x 7016 units
// The page in pixels: 4960 x 0.125 = 620 and 7016 x 0.125 = 877. The pixel positions checked below
// are worked out for this zoom and must change with it.
constexpr int PageW = 620, PageH = 877;

std::string OutputDir()
{
    const std::string dir = std::string(MV_BINARY_DIR) + "/tests_scorelayout_tmp";
    std::filesystem::create_directories(dir);
    return dir;
}

// Yellow left, cyan right, with a black border.
std::string MakePicture()
{
    QImage img(200, 150, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 100, 150, QColor(255, 255, 0));
    p.fillRect(100, 0, 100, 150, QColor(0, 255, 255));
    // The 6 pixel pen is centred on its outline, so a rectangle set in by 3 covers just the outer
    // 6 pixels on each side.
    p.setPen(QPen(Qt::black, 6));
    p.drawRect(3, 3, 194, 144);
    p.end();
    const std::string path = OutputDir() + "/free_drawing_picture.png";
    EXPECT_TRUE(img.save(QString::fromStdString(path)));
    return path;
}

// The bottom() and right() of a QRect are the last row and column inside it, hence the <=: a
// rectangle at y 60 with height 20 covers rows 60 to 79.
int CountPixels(const QImage &img, QRect area, const std::function<bool(QColor)> &match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(img.pixelColor(x, y)) ? 1 : 0;
    return n;
}

TEST(PageRender, FreeDrawingsGuidesAndHelpLines)
{
    LoadMusicFonts(MusicFontFolder());
    ResetNotationFontRecords();
    TQorBitmap bitmap(PageW, PageH);
    TBitmap_Canvas canvas(&bitmap);
    // The picture object and the painter share this cache. It is declared before the list, so it
    // outlives the objects in it.
    TPictureCache pictures;

    TFreeDrawList list;
    auto text = std::make_unique<TFreeDrawTextObject>();
    text->x = 480, text->y = 480, text->w = 3600;
    // Colours hold red in the low byte: 0x800000 is navy here, as 0x0000FF is red below.
    text->SetFont("DejaVu Sans", 120, 0, 0x800000);
    text->Name = "Melvado free drawings: a text box\\#broken by hand, then wrapped where the box ends, word by word.";
    // Breaks the text with the metrics of the canvas that paints it. The box is 3600 units or 450
    // pixels wide; three lines mean the forced break plus at least one word wrap.
    text->BreakLines(TCanvasTextMetrics(canvas), 1.0);
    ASSERT_GE(text->Lines.size(), 3u);
    EXPECT_EQ(text->Lines[0], "Melvado free drawings: a text box");
    list.AddObject(std::move(text));

    auto box = std::make_unique<TFreeDrawPaintBoxObject>();
    box->x = 480, box->y = 1200, box->w = 2400, box->h = 720;
    box->SetStyle(0x0000FF, 0xFF0000, 200, 0x000000, true); // red to blue, frame 2 px
    list.AddObject(std::move(box));

    auto *picture = list[list.AddObject(
        std::make_unique<TFreeDrawPictureObject>(3200, 1200, 1400, 1400, MakePicture(), pictures))];
    // The 200 x 150 pixels become 1000 x 750 units, five to a pixel, instead of filling the 1400 x
    // 1400 passed in.
    EXPECT_EQ(picture->w, 1000);
    EXPECT_EQ(picture->h, 750);

    auto guitar = std::make_unique<TFreeDrawGuitarObject>();
    guitar->x = 3400, guitar->y = 2400;
    // The digits are joined on as a separate string because a hex escape takes in every hex digit
    // that follows it.
    guitar->Name = std::string("G7\\\x01\x01") + "320001";
    guitar->UpdateSize();
    list.AddObject(std::move(guitar));

    auto rule = std::make_unique<TFreeDrawLineObject>();
    rule->x = 480, rule->y = 2200, rule->w = 2400, rule->h = 0;
    rule->FillC = 0x008000;
    list.AddObject(std::move(rule));

    // Help lines: page margins, and a mark beside and below every staff.
    THelpLineLibrary library;
    auto layout = std::make_unique<THelpLineLayout>("Margins");
    // The braced list needs one tuple type throughout, so the plain colours carry a u to match
    // LayoutSilver.
    for (auto [type, alignment, pos, colour] :
         {std::tuple{hltPage, hlaVertical, 236, LayoutSilver}, std::tuple{hltPage, hlaVertical, 4724, LayoutSilver},
          std::tuple{hltPage, hlaHorizontal, 256, LayoutSilver}, std::tuple{hltStaff, hlaVertical, 600, 0xFF00FFu},
          std::tuple{hltStaff, hlaHorizontal, 300, 0x808000u}}) {
        auto h = std::make_unique<THelpLine>();
        h->type = type, h->alignment = alignment, h->pos = pos, h->color = colour;
        layout->Add(std::move(h));
    }
    library.Add(std::move(layout));

    TPrintTrackObject grand, melody;
    grand.KeyType = ck_Grand, grand.Chords = true, grand.Lyrics = true;
    melody.KeyType = ck_Treble, melody.Lyrics = true;
    TPageLineObject line(1, 236, 3000, 1400);
    line.Right = 4724;
    int32_t offset = 0;
    // The staves stack by offset: the grand staff is 160 + 140 + 240 = 540 units high, so the
    // second track starts at 540.
    for (TPrintTrackObject *track : {&grand, &melody}) {
        auto s = std::make_unique<TPageLineTrackObject>();
        s->PrintTrack = track;
        s->Offset = offset;
        s->yFirst = 160, s->ySec = 240, s->yNext = 140, s->yText = 90, s->ChordField = 70;
        s->Height = s->yFirst + s->yNext + (ClefKindHasSecondStaff(track->KeyType) ? s->ySec : 0);
        offset += s->Height;
        line.Staves.Add(std::move(s));
    }

    // Later calls paint over earlier ones, so the guides lie on top of the free drawings and the
    // picture's frame comes last.
    DrawPageHelpLines(*library.GetLayout(0), canvas, 0, 0, Zoom, PageW, PageH);
    TFreeDrawPainter(canvas, pictures).PaintAll(list, 0, 0, Zoom);
    DrawPageGuides(line, canvas, Zoom, Zoom, PageW, 0);
    DrawHelpLines(line, canvas, 0, &library, 0, Zoom, Zoom, PageW, 0);
    TFreeDrawFrameOverlay overlay;
    overlay.DrawFrame(*picture, 0, 0, Zoom);
    overlay.Paint(canvas);

    const QImage &img = bitmap.Image();
    // Saved before the pixel checks, so a failing check still leaves a picture to look at.
    ASSERT_TRUE(img.save(QString::fromStdString(OutputDir() + "/free_drawings_page.png")));

    // The ramp runs red to blue across the box (60,150)-(360,240), inside a
    // black frame.
    const QColor left = img.pixelColor(65, 195), middle = img.pixelColor(210, 195), right = img.pixelColor(354, 195);
    // With a frame of 2 pixels, 65 and 354 lie just inside it, and 210 is the middle of 60 to 360,
    // where red and blue each stand near 255 / 2.
    EXPECT_GT(left.red(), 240);
    EXPECT_LT(left.blue(), 15);
    EXPECT_NEAR(middle.red(), 127, 2);
    EXPECT_NEAR(middle.blue(), 128, 2);
    EXPECT_EQ(middle.green(), 0);
    EXPECT_GT(right.blue(), 240);
    EXPECT_LT(right.red(), 15);
    EXPECT_EQ(img.pixelColor(60, 195), QColor(Qt::black));

    // The picture stretched into (400,150)-(525,244).
    EXPECT_EQ(img.pixelColor(430, 197), QColor(255, 255, 0));
    EXPECT_EQ(img.pixelColor(495, 197), QColor(0, 255, 255));

    // Text lines 26 pixels apart in navy: the forced break gives a second line.
    auto navy = [](QColor c) { return c.blue() > 60 && c.red() < 100 && c.green() < 100; };
    EXPECT_GT(CountPixels(img, QRect(60, 60, 450, 20), navy), 100);
    EXPECT_GT(CountPixels(img, QRect(60, 86, 450, 20), navy), 100);
    EXPECT_GT(CountPixels(img, QRect(60, 112, 450, 20), navy), 100);

    // The drawn line, the grand staff's top line guide at trunc(375 + 20),
    // and a page margin in silver.
    EXPECT_EQ(img.pixelColor(200, 275), QColor(0, 128, 0));
    EXPECT_EQ(img.pixelColor(300, 395), QColor(255, 0, 0));
    // The margin at 236 x 0.125 = 29.5 is cut to column 29; row 800 lies below the staves and the
    // drawings.
    EXPECT_EQ(img.pixelColor(29, 800), QColor(192, 192, 192));
}

} // namespace

} // namespace page_render_test
