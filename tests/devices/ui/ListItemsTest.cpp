// The owner-drawn rows of device-library lists, painted on a QImage.
#include "DeviceUiFixtures.h"
#include "DeviceUiTestUtil.h"

#include "devices/ui/DeviceListItems.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace list_items_test {

namespace {

// A colour that no row uses. Paint fills the image with it, so a pixel that still has it was never
// drawn on.
const QColor Untouched(255, 0, 255);
const QColor Back(224, 222, 216);
const QColor Grey(128, 128, 128);
constexpr int W = 200, H = 24;

using TPaint = std::function<void(QPainter&, const QRect&, bool)>;

// Runs one drawing routine on a fresh image of a single row, with the row rectangle covering the
// whole image.
QImage Paint(const TPaint& paint, bool selected)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Untouched);
    QPainter p(&img);
    paint(p, QRect(0, 0, W, H), selected);
    return img;
}

// QRect::bottom() and right() name the last pixel inside the rectangle, hence the <= in both
// loops.
bool AllPixels(const QImage& img, const QColor& c, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixelColor(x, y) != c)
                return false;
    return true;
}

int CountNot(const QImage& img, const QColor& c, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixelColor(x, y) != c;
    return n;
}

// The areas stop at H - 1 because the last pixel line of a row is its black separator. SymbolArea
// covers x 2 to 21 and TextArea starts at 25, so picture and name are measured apart.
const QRect SymbolArea(2, 0, 20, 20);
const QRect TextArea(25, 0, 170, H - 1);
const QRect FarRight(W - 4, 0, 4, H - 1);

class ListItems : public ::testing::Test {
protected:
    // Lib must stay the first member: the two pointers below are looked up in it during
    // construction and point to devices it owns. Each test gets its own fixture, so a test may
    // change the devices freely.
    std::unique_ptr<TInstrLib> Lib = dt::BuildDialogLibrary();
    TOutDevice* Gm = Lib->FindOutDevice("General Midi");
    TOutDevice* Sampler = Lib->FindOutDevice("Sampler");
};

// Each routine is drawn selected and unselected. The far right strip shows the row colour, the
// last line must be black in both states, and the text area must hold some ink.
TEST_F(ListItems, EveryRoutineGreysTheSelectedRowAndLinesItsBottom)
{
    TInstrFamily* piano = Gm->FindFamily("Piano", fkInstruments);
    struct Case {
        const char* name;
        TPaint paint;
        int symbol; // 1: the row starts with a picture, 0: it does not, -1: text from x = 5
    };
    const Case cases[] = {
        {"family", [&](QPainter& p, const QRect& r, bool s) { DrawFamilyListItem(p, r, s, fkInstruments, Gm, 1); },
         1},
        {"list family",
         [&](QPainter& p, const QRect& r, bool s) { DrawDeviceOrFamilyListItem(p, r, s, &Gm->Families, 0); },
         0}, // the device's first family holds the controllers: no family picture
        {"first member, controller",
         [&](QPainter& p, const QRect& r, bool s) {
             DrawFirstDeviceMemberItem(p, r, s, fkControllers, &Gm->Families, 0);
         },
         1},
        {"member",
         [&](QPainter& p, const QRect& r, bool s) { DrawMemberListItem(p, r, s, fkControllers, Gm, 1); }, 1},
        {"member text",
         [&](QPainter& p, const QRect& r, bool s) {
             DrawMemberTextItem(p, r, Qt::black, s ? Grey : Back, piano, 1);
         },
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool selected : {true, false}) {
            const QImage img = Paint(c.paint, selected);
            EXPECT_TRUE(AllPixels(img, selected ? Grey : Back, FarRight));
            EXPECT_TRUE(AllPixels(img, Qt::black, QRect(0, H - 1, W, 1)));
            EXPECT_GT(CountNot(img, selected ? Grey : Back, TextArea), 10); // a name is written
            // The comparison works both ways: with symbol 1 more than 30 pixels must differ from
            // the background, with 0 they must not. Rows marked -1 are left out, since their text
            // starts at x = 5 and runs through the picture area.
            if (c.symbol >= 0) {
                EXPECT_EQ(CountNot(img, selected ? Grey : Back, SymbolArea) > 30, c.symbol == 1);
            }
        }
    }
}

// An index past the end, a kind the device lacks, an empty list and a null device must all leave
// the row as it was, without even background or separator. Piano has two members, so index 2 is
// the first one outside.
TEST_F(ListItems, RowsBeyondTheirListPaintNothing)
{
    TInstrFamily* piano = Gm->FindFamily("Piano", fkInstruments);
    TInstrFamilyList empty;
    const TPaint cases[] = {
        [&](QPainter& p, const QRect& r, bool s) { DrawFamilyListItem(p, r, s, fkInstruments, Gm, 2); },
        [&](QPainter& p, const QRect& r, bool s) { DrawFamilyListItem(p, r, s, fkDrumSet, Sampler, 0); },
        [&](QPainter& p, const QRect& r, bool s) { DrawFamilyListItem(p, r, s, fkInstruments, nullptr, 0); },
        [&](QPainter& p, const QRect& r, bool s) { DrawDeviceOrFamilyListItem(p, r, s, &empty, 0); },
        [&](QPainter& p, const QRect& r, bool s) { DrawDeviceOrFamilyListItem(p, r, s, &Gm->Families, 99); },
        [&](QPainter& p, const QRect& r, bool s) { DrawFirstDeviceMemberItem(p, r, s, fkControllers, &empty, 0); },
        [&](QPainter& p, const QRect& r, bool s) { DrawMemberListItem(p, r, s, fkWave, Gm, 0); },
        [&](QPainter& p, const QRect& r, bool s) { DrawMemberListItem(p, r, s, fkControllers, Gm, 99); },
        [&](QPainter& p, const QRect& r, bool s) { DrawMemberTextItem(p, r, Qt::black, Back, piano, 2); },
    };
    int i = 0;
    for (const TPaint& paint : cases)
        EXPECT_TRUE(AllPixels(Paint(paint, true), Untouched, QRect(0, 0, W, H))) << "case " << i++;
}

TEST_F(ListItems, KindsThatShowNoNameGiveAnEmptyRow)
{
    TInstrFamily* controllers = Gm->GetFamilyOfKind(0, fkControllers);
    // a member text of a controller family: background and line only
    QImage img = Paint([&](QPainter& p, const QRect& r, bool) { DrawMemberTextItem(p, r, Qt::black, Back, controllers, 0); },
                       false);
    EXPECT_TRUE(AllPixels(img, Back, QRect(0, 0, W, H - 1)));
    EXPECT_TRUE(AllPixels(img, Qt::black, QRect(0, H - 1, W, 1)));
    // the first family's member drawn as an instrument kind: empty text
    img = Paint([&](QPainter& p, const QRect& r, bool) {
        DrawFirstDeviceMemberItem(p, r, false, fkInstruments, &Gm->Families, 0);
    }, false);
    EXPECT_TRUE(AllPixels(img, Back, QRect(0, 0, W, H - 1)));
    // sysex names without a picture
    Gm->AddSysex("GM Reset", "F0 7E 7F 09 01 F7");
    TInstrFamilyList sysex;
    // A copy goes into the local list, so the family that belongs to Gm does not end up in two
    // lists.
    sysex.Add(Gm->GetFamilyOfKind(0, fkSysex)->CreateCopy());
    // Without a member there would be no row to draw, and the checks below would fail for the
    // wrong reason.
    ASSERT_GT(sysex.Items(0)->Count(), 0);
    img = Paint([&](QPainter& p, const QRect& r, bool) { DrawFirstDeviceMemberItem(p, r, false, fkSysex, &sysex, 0); },
                false);
    EXPECT_TRUE(AllPixels(img, Back, SymbolArea));
    EXPECT_GT(CountNot(img, Back, TextArea), 10);
}

// The picture depends on the controller's type: with ctNoValue its area stays plain background,
// while the name is still written.
TEST_F(ListItems, ControllersWithoutValueHaveNoPicture)
{
    TInstrFamily* controllers = Gm->GetFamilyOfKind(0, fkControllers);
    controllers->Controller(0)->CtrlType = ctNoValue;
    const QImage img =
        Paint([&](QPainter& p, const QRect& r, bool s) { DrawMemberListItem(p, r, s, fkControllers, Gm, 0); }, false);
    EXPECT_TRUE(AllPixels(img, Back, SymbolArea));
    EXPECT_GT(CountNot(img, Back, TextArea), 10);
}

// The map turns list rows into library indexes. Waves has index 3 and is skipped, so row 2 leads
// to index 4, the device "Empty". A row outside the map gives -1; the 3 asked for below is a row,
// not the library index of Waves.
TEST_F(ListItems, RowMapListsOnlyDevicesOfTypesZeroToTwo)
{
    const std::vector<int> map = BuildDeviceRowMap(*Lib);
    // library order: input, General Midi, Sampler, Waves, Empty
    EXPECT_EQ(map, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(DeviceRowNames(*Lib, map), (QStringList{"General Midi", "Sampler", "Empty"}));
    EXPECT_EQ(MapDeviceRow(map, 3), -1);
    EXPECT_EQ(MapDeviceRow(map, -1), -1);
}

// Technology 1 gets a picture of its own, while 7 and 2 share the other one. Only the picture's
// rectangle is compared, because the rest of the row is the same in all three images.
TEST_F(ListItems, DeviceRowShowsHardwareOrSoftwarePortPicture)
{
    auto paint = [&](int technology) {
        QImage img(220, DeviceRowHeight, QImage::Format_RGB32);
        img.fill(Untouched);
        QPainter p(&img);
        DrawDeviceRow(p, img.rect(), false, Gm, "Port", "Out 0", technology);
        return img;
    };
    const QImage hardware = paint(1), software = paint(7), other = paint(2);
    const QRect picture(5, 31, 40, 24);
    EXPECT_NE(hardware.copy(picture), software.copy(picture));
    EXPECT_EQ(software.copy(picture), other.copy(picture));
    EXPECT_TRUE(AllPixels(hardware, Qt::black, QRect(0, DeviceRowHeight - 1, 220, 1)));
    // The row also has a black line on its right edge, at x = 219 of 220.
    EXPECT_TRUE(AllPixels(hardware, Qt::black, QRect(219, 0, 1, DeviceRowHeight)));
}

} // namespace

} // namespace list_items_test
