// The rows of the style instrument lists: columns, the grey of an
// instrument without patterns, the chosen row and the "on" circle, and the
// text shortened to its column.
#include "styles/ui/StyleInstrumentRow.h"

#include "styles/TStyleInstr.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace style_instrument_row_test {

namespace {

// Every row is drawn this wide unless a test passes its own width.
constexpr int RowWidth = 480;
// The list background handed to the drawing and, for rows not chosen, the colour Inked takes as
// empty.
const QColor Window(0xFF, 0xFF, 0xFF);

// With patterns false the pattern list is emptied after construction, which is the state that
// turns the row's text grey.
std::unique_ptr<TStyleInstr> Instrument(uint8_t active, uint8_t channel, bool patterns)
{
    auto i = std::make_unique<TStyleInstr>(PatternFamilyTonal, "Bass  ", gtBass, "Synth", "Piano",
                                           "acoustic Grand Piano", active, 0, 100, channel, 0);
    if (!patterns)
        i->Patterns.FreeItems();
    return i;
}

// Rows are painted with this font and the tests take their column positions from its metrics, so
// both must use the same one. A size in pixels does not depend on the screen's resolution.
QFont RowFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    return f;
}

QImage Row(const TStyleInstr &instrument, int layout, bool selected, int width = RowWidth)
{
    QImage image(width, StyleInstrumentRowHeight, QImage::Format_RGB32);
    // A pixel the row leaves unpainted stays magenta, which Inked counts as ink, so the checks for
    // zero ink also fail on gaps in the background.
    image.fill(Qt::magenta);
    QPainter p(&image);
    p.setFont(RowFont());
    DrawStyleInstrumentRow(p, instrument, layout, image.rect(), selected, Window);
    // Painting ends before the image is saved and returned, while no painter holds it any more.
    p.end();
    QDir().mkpath(QStringLiteral(MV_BINARY_DIR "/test_images"));
    // Rows equal in layout, Active, selection and width share one file name, and the last one
    // drawn stays on disk.
    image.save(QStringLiteral(MV_BINARY_DIR "/test_images/style_instrument_row_%1_%2_%3_%4.png")
                   .arg(layout)
                   .arg(instrument.Active)
                   .arg(selected)
                   .arg(width));
    return image;
}

// Pixels of a column band that are neither the background nor white.
int Inked(const QImage &image, int from, int to, QColor background)
{
    int n = 0;
    // Two pixel lines at the top and bottom are left out, so the black line along the bottom is
    // not ink. A band reaching past the right edge is clipped.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = from; x < to && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // On the grey chosen row pure white does not count, so its white text is found by the
            // blended pixels at the letters' edges.
            n += c != background && c != Qt::white ? 1 : 0;
        }
    return n;
}

// The darkest grey of the pixels in a column band (0 black .. 255 white).
int Darkest(const QImage &image, int from, int to)
{
    int darkest = 255;
    // The last pixel line is skipped because its black would make every result 0. Unlike in Inked
    // the band is not clipped, so it must lie inside the image.
    for (int y = 0; y < image.height() - 1; ++y)
        for (int x = from; x < to; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

} // namespace

TEST(StyleInstrumentRow, ShortensTextToItsWidthAndMarksTheCut)
{
    const QFontMetrics m(RowFont());
    EXPECT_EQ(ShortenTextToWidth(QStringLiteral("Bass"), 100, m), QStringLiteral("Bass"));
    const QString cut = ShortenTextToWidth(QStringLiteral("acoustic Grand Piano with strings"), 60, m);
    EXPECT_TRUE(cut.endsWith(QLatin1Char('.')));
    // The mark is not part of the limit: without its final dot the text must fit 60 pixels.
    EXPECT_LE(m.horizontalAdvance(cut.chopped(1)), 60);
    EXPECT_TRUE(QStringLiteral("acoustic Grand Piano with strings").startsWith(cut.chopped(1)));
    EXPECT_EQ(ShortenTextToWidth(QStringLiteral("Wide"), 1, m), QStringLiteral("W.")) << "one character stays";
}

TEST(StyleInstrumentRow, ColumnsGreyForNoPatternsAndTheOnCircle)
{
    const TStyleInstrumentColumns dialog = StyleInstrumentColumns(silDialog, QFontMetrics(RowFont()));
    const TStyleInstrumentColumns maker = StyleInstrumentColumns(silStyleMaker, QFontMetrics(RowFont()));
    // Dialog layout: every column carries text, the device too.
    const QImage on = Row(*Instrument(1, 0, true), silDialog, false);
    EXPECT_GT(Inked(on, dialog.Name, dialog.Name + 40, Window), 0);
    // The volume is looked for in the 20 pixels that end at its column position; the other columns
    // are searched from theirs onwards.
    EXPECT_GT(Inked(on, dialog.Volume - 20, dialog.Volume, Window), 0);
    EXPECT_GT(Inked(on, dialog.Sound, dialog.Sound + 60, Window), 0);
    EXPECT_GT(Inked(on, dialog.Device, dialog.Device + 30, Window), 0);
    EXPECT_EQ(on.pixelColor(dialog.OnMark + 5, 9), QColor(0x00, 0xFF, 0x00)) << "lime when on";
    // Smoothed thin strokes need not reach pure black, hence the limits: below 40 for black here,
    // above 60 for grey further down.
    EXPECT_LT(Darkest(on, dialog.Name, dialog.Name + 40), 40) << "black text";
    EXPECT_EQ(qGray(on.pixel(RowWidth / 2, StyleInstrumentRowHeight - 1)), 0) << "the line along the bottom";

    // Two states change at once: Active 0 empties the circle, the missing patterns grey the text.
    const QImage off = Row(*Instrument(0, 0, false), silDialog, false);
    EXPECT_EQ(off.pixelColor(dialog.OnMark + 5, 9), QColor(Qt::white));
    EXPECT_GT(Darkest(off, dialog.Name, dialog.Name + 40), 60) << "grey text without patterns";

    // The maker's layout has no device; the circle stands at the left.
    const QImage row = Row(*Instrument(1, 0, true), silStyleMaker, false);
    EXPECT_EQ(row.pixelColor(maker.OnMark + 5, 9), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(Inked(row, maker.Device, RowWidth, Window), 0);

    // The chosen row: grey with white text.
    const QImage chosen = Row(*Instrument(1, 0, true), silStyleMaker, true);
    EXPECT_EQ(chosen.pixelColor(maker.Sound + 110, 2), QColor(0x80, 0x80, 0x80));
    // The fill 0x80 has a grey value of 128, well under 220, so only text pixels are counted.
    int white = 0;
    for (int x = maker.Name; x < maker.Name + 40; ++x)
        for (int y = 0; y < StyleInstrumentRowHeight; ++y)
            white += qGray(chosen.pixel(x, y)) > 220 ? 1 : 0;
    EXPECT_GT(white, 5);
}

TEST(StyleInstrumentRow, TheDrumChannelShowsTheFamilyAsItsSound)
{
    auto drums = Instrument(1, DrumChannel, true);
    drums->InstrDef.FamilyName = "GM Drumset";
    // With no instrument name, the family name is what can fill the sound column.
    drums->InstrDef.InstrName = "";
    const TStyleInstrumentColumns c = StyleInstrumentColumns(silDialog, QFontMetrics(RowFont()));
    EXPECT_GT(Inked(Row(*drums, silDialog, false), c.Sound, c.Sound + 60, Window), 0);
    // Only the channel changes, so the empty column shows that the family name stands in on the
    // drum channel alone.
    drums->Channel = 0;
    EXPECT_EQ(Inked(Row(*drums, silDialog, false), c.Sound, c.Sound + 60, Window), 0) << "no instrument name";
}

// In a list narrower than the row's columns the sound name is cut with its
// mark before the edge, never cut through a letter by it.
TEST(StyleInstrumentRow, TheSoundStopsBeforeTheEdgeOfANarrowList)
{
    const TStyleInstrumentColumns maker = StyleInstrumentColumns(silStyleMaker, QFontMetrics(RowFont()));
    constexpr int EdgeBand = 3;
    for (int room : {40, 55, 70, 85}) {
        SCOPED_TRACE(room);
        // The list ends exactly room pixels after the sound column starts: with 40, the edge band
        // covers offsets 37 to 39.
        const int width = maker.Sound + room;
        const QImage row = Row(*Instrument(1, 0, true), silStyleMaker, true, width);
        // The chosen row's fill has to be given as the background here; with Window every grey
        // pixel would count as ink.
        const QColor fill(0x80, 0x80, 0x80);
        EXPECT_GT(Inked(row, maker.Sound, width, fill), 0) << "the sound is shown";
        EXPECT_EQ(Inked(row, width - EdgeBand, width, fill), 0) << "nothing touches the edge";
    }
}

} // namespace style_instrument_row_test
