// Skinned push buttons, caption button, check box and radio button.
#include "ControlsTestUtil.h"

#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"

#include <QDialog>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace test_buttons_test {

namespace {

// Height picks between the large skin set (25) and the small one (18). A width of 5 or the flat
// style gives an empty prefix, meaning no skin face at all.
TEST(TextBttn, SizeChoosesSkinSet)
{
    TC2_TextBttn b("OK");
    b.resize(75, 25);
    EXPECT_EQ(b.FacePrefix(), "BTTN_1_");
    b.resize(75, 18);
    EXPECT_EQ(b.FacePrefix(), "SBTTN_1_");
    b.resize(5, 25);
    EXPECT_EQ(b.FacePrefix(), "");
    b.resize(75, 25);
    b.SetFlatButton(true);
    EXPECT_EQ(b.FacePrefix(), "");
}

// The digit in the prefix is the state: 1 normal, 2 disabled, 3 pressed, 4 under the mouse. The
// test walks one button through them in the order a user would, so later steps rely on the earlier
// ones.
TEST(TextBttn, HoverPressAndDisabledStates)
{
    QWidget parent;
    TC2_TextBttn b("OK", &parent);
    b.resize(75, 25);
    parent.show();
    ct::Enter(&b);
    EXPECT_EQ(b.FacePrefix(), "BTTN_4_");
    // The spies are attached after the mouse has entered, so they count only what the press and
    // release cause: one OnClick and one OnChange.
    QSignalSpy click(&b, &TC2_TextBttn::OnClick), change(&b, &TC2_TextBttn::OnChange);
    ct::Press(&b, {10, 10});
    EXPECT_EQ(b.FacePrefix(), "BTTN_3_");
    ct::Release(&b, {10, 10});
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(change.count(), 1);
    // The mouse is still over the button here, so this also shows that at the large size the
    // disabled face wins over the hover face.
    b.setEnabled(false);
    EXPECT_EQ(b.FacePrefix(), "BTTN_2_");
    // a small disabled button under the mouse takes the small normal face
    b.resize(40, 16);
    EXPECT_EQ(b.FacePrefix(), "SBTTN_1_");
    ct::Leave(&b);
    EXPECT_EQ(b.FacePrefix(), "SBTTN_1_");
}

// The caption is empty so that no text can cover the sampled pixels. They lie on the top, left and
// right sides of the outline, which runs about 4 pixels inside the 75 x 25 button.
TEST(TextBttn, FocusOutlineIsGrey)
{
    QWidget parent;
    TC2_TextBttn b("", &parent);
    b.resize(75, 25);
    parent.show();
    parent.activateWindow();
    // A widget has keyboard focus only while its window is active, so the test stops here if
    // activation fails instead of checking an outline that can't be drawn.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    b.setFocus();
    ASSERT_TRUE(b.hasFocus());
    QImage img = ct::Render(&b);
    EXPECT_EQ(img.pixelColor(30, 4), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(4, 12), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(71, 12), QColor(128, 128, 128));
}

// Clicking a button that has a modal result hands that number to the dialog it sits in, here 6.
TEST(TextBttn, ModalResultClosesDialog)
{
    QDialog dlg;
    TC2_TextBttn b("Yes", &dlg);
    b.resize(75, 25);
    b.SetModalResult(6);
    dlg.show();
    b.click();
    EXPECT_EQ(dlg.result(), 6);
}

// With the glyph left and margin 5, the text starts at 5 + 16 + 2 = 23, and both are centred
// vertically at (30 - 16) / 2 = 7 and (30 - 14) / 2 = 8. With the glyph at the bottom and margin
// 3, the glyph sits at 30 - 16 - 3 = 11 and the text at 11 - 2 - 14 = -5, so a text origin above
// the button is accepted.
TEST(GlyphLayout, TableCases)
{
    struct Case { TButtonLayout l; int margin; bool speed; QPoint glyph, text; };
    // W 100, H 30, TW 40, TH 14, GW 16, GH 16, d 2 (speed: spacing 4 + 2 = 6)
    const Case cases[] = {
        {blGlyphLeft, -1, false, {22, 7}, {40, 8}},
        {blGlyphLeft, 5, false, {5, 7}, {23, 8}},
        {blGlyphRight, -1, false, {62, 7}, {20, 8}},
        {blGlyphRight, 5, false, {79, 7}, {42, 8}},
        {blGlyphTop, -1, false, {42, 0}, {30, 14}},
        {blGlyphTop, -1, true, {42, 0}, {30, 22}},
        {blGlyphBottom, 3, false, {42, 11}, {30, -5}},
    };
    for (const Case& c : cases) {
        // The gap handed in depends on the button kind. In the speed row with the glyph on top,
        // the text lands at 0 + 16 + 6 = 22.
        const int d = c.speed ? 6 : 2;
        TGlyphPlacement pl = PlaceGlyphAndText(100, 30, 40, 14, 16, 16, c.l, c.margin, d, c.speed);
        EXPECT_EQ(pl.Glyph, c.glyph) << int(c.l) << " " << c.margin;
        EXPECT_EQ(pl.Text, c.text) << int(c.l) << " " << c.margin;
    }
    // without a glyph the text is not moved
    TGlyphPlacement bare = PlaceGlyphAndText(100, 30, 40, 14, 0, 0, blGlyphLeft, -1, 2, false);
    // A glyph size of 0 x 0 also drops the gap, leaving the text centred: (100 - 40) / 2 = 30 and
    // (30 - 14) / 2 = 8.
    EXPECT_EQ(bare.Text, QPoint(30, 8));
}

// GlyphFrame takes the strip, the number of frames, the wanted frame and the disabled flag. A
// strip of one frame has no disabled picture of its own, so a grey one is computed; with more
// frames the strip's own picture is used.
TEST(BitBttn, DisabledOneFrameGlyphTurnsGrey)
{
    QImage src(4, 2, QImage::Format_RGB32);
    src.fill(QColor(0, 0, 0));               // bottom-left: the transparent colour
    src.setPixelColor(1, 0, QColor(255, 255, 255));
    src.setPixelColor(2, 0, QColor(30, 60, 90));
    QPixmap pm = QPixmap::fromImage(src);
    QImage grey = GlyphFrame(pm, 1, 0, true).toImage();
    // Both greys fit 96 plus half the mean of the three parts: 96 + 255 / 2 = 223 for white, and
    // 96 + 60 / 2 = 126 for (30, 60, 90).
    EXPECT_EQ(grey.pixelColor(1, 0), QColor(223, 223, 223));
    EXPECT_EQ(grey.pixelColor(2, 0), QColor(126, 126, 126));
    EXPECT_EQ(grey.pixelColor(0, 1).alpha(), 0);
    // two frames: frame 1 unchanged
    QImage two = GlyphFrame(pm, 2, 1, true).toImage();
    // Four pixels split into two frames are 2 wide each, so frame 1 starts at source column 2 and
    // its first pixel is the coloured one.
    EXPECT_EQ(two.width(), 2);
    EXPECT_EQ(two.pixelColor(0, 0), QColor(30, 60, 90));
}

// The strip holds three frames of 16 pixels: 0 at rest, 1 disabled, 2 under the mouse. The
// disabled frame wins even though the mouse has not left.
TEST(BitBttn, FrameIndexAndFace)
{
    QWidget parent;
    TC2_BitBttn b(&parent);
    b.resize(80, 25);
    QPixmap strip(48, 16);
    strip.fill(Qt::blue);
    b.SetGlyph(strip);
    b.SetNumGlyphs(3);
    parent.show();
    EXPECT_EQ(b.GlyphFrameIndex(), 0);
    ct::Enter(&b);
    EXPECT_EQ(b.GlyphFrameIndex(), 2);
    EXPECT_EQ(b.FacePrefix(), "BTTN_4_");
    b.setEnabled(false);
    EXPECT_EQ(b.GlyphFrameIndex(), 1);
    EXPECT_EQ(b.FacePrefix(), "BTTN_4_") << "the bitmap button has no disabled face";
    b.SetNumGlyphs(1);
    // A strip with a single frame gives index 0 in every state, here while disabled.
    EXPECT_EQ(b.GlyphFrameIndex(), 0);
}

// All three buttons share one parent and group 1, so pressing one releases the others. A pressed
// button takes the large set's face although its height of 18 would otherwise select the small
// set.
TEST(SpeedBttn, DownUsesLargePressedSetUnlessFlat)
{
    QWidget parent;
    TC2_SpeedBttn a(&parent), b(&parent), c(&parent);
    for (auto* s : {&a, &b, &c}) {
        s->resize(20, 18);
        s->SetGroupIndex(1);
    }
    parent.show();
    EXPECT_EQ(a.FacePrefix(), "SBTTN_1_");
    ct::Click(&a, {5, 5});
    EXPECT_TRUE(a.Down());
    EXPECT_EQ(a.FacePrefix(), "BTTN_3_");
    ct::Click(&b, {5, 5});
    EXPECT_TRUE(b.Down());
    EXPECT_FALSE(a.Down()) << "one of a group is down";
    ct::Click(&b, {5, 5});
    EXPECT_TRUE(b.Down()) << "without AllowAllUp it stays down";
    b.SetAllowAllUp(true);
    ct::Click(&b, {5, 5});
    EXPECT_FALSE(b.Down());
    // This button is down, yet once flat it shows the normal and hover faces of the small set, not
    // the pressed one.
    c.SetDown(true);
    c.SetFlat(true);
    EXPECT_EQ(c.FacePrefix(), "SBTTN_1_");
    ct::Enter(&c);
    EXPECT_EQ(c.FacePrefix(), "SBTTN_4_");
    EXPECT_EQ(c.focusPolicy(), Qt::NoFocus);
}

// The frame order is 0 normal, 1 disabled, 2 down, 3 under the mouse. States pile up during the
// test, which fixes their rank: down beats hover, and disabled beats both.
TEST(SpeedBttn, GlyphFrames)
{
    TC2_SpeedBttn s;
    s.resize(24, 24);
    QPixmap strip(64, 16);
    strip.fill(Qt::green);
    s.SetGlyph(strip);
    s.SetNumGlyphs(4);
    EXPECT_EQ(s.GlyphFrameIndex(), 0);
    ct::Enter(&s);
    EXPECT_EQ(s.GlyphFrameIndex(), 3);
    // The group index is set before SetDown, as in the group test above.
    s.SetGroupIndex(2);
    s.SetDown(true);
    EXPECT_EQ(s.GlyphFrameIndex(), 2);
    s.setEnabled(false);
    EXPECT_EQ(s.GlyphFrameIndex(), 1);
    s.SetNumGlyphs(1);
    EXPECT_EQ(s.GlyphFrameIndex(), 0);
}

// ------------------------------------------------------------------ caption button

TEST(Text2Bttn, FlatCaptionIsCutButPlacedByFullWidth)
{
    QWidget parent;
    TC2_Text2Bttn b(&parent);
    b.resize(60, 21);
    b.SetCaption("A caption that is far too long");
    b.SetFlatButton(true);
    b.SetAlignment(taCenter);
    // The width of the whole caption, not the shortened one, is what the centring below uses.
    const int full = QFontMetrics(b.font()).horizontalAdvance(b.Caption());
    // The shown text must stay under 54 pixels, which is the button's 60 less 6.
    EXPECT_LT(QFontMetrics(b.font()).horizontalAdvance(b.ShownCaption()), 54);
    // The origin goes negative once the full text is wider than the button: a text of 160 pixels
    // would start at (60 - 160) / 2 = -50.
    EXPECT_EQ(b.CaptionOrigin().x(), (60 - full) / 2);
    QSignalSpy change(&b, &TC2_BasicControl::OnChange);
    ct::Press(&b, {5, 5});
    EXPECT_TRUE(b.Pressed());
    ct::Release(&b, {5, 5});
    EXPECT_FALSE(b.Pressed());
    EXPECT_EQ(change.count(), 1);
}

// A flat button draws a grey frame at rest. Under the mouse the frame turns dark red and a second
// rectangle appears one pixel further in, which is why row 1 is sampled as well.
TEST(Text2Bttn, FlatHoverFrameColours)
{
    QWidget parent;
    TC2_Text2Bttn b(&parent);
    b.resize(60, 21);
    b.SetFlatButton(true);
    parent.show();
    QImage img = ct::Render(&b);
    EXPECT_EQ(img.pixelColor(10, 0), QColor(82, 82, 82));
    EXPECT_NE(img.pixelColor(0, 0), QColor(82, 82, 82)) << "corners cut";
    ct::Enter(&b);
    img = ct::Render(&b);
    EXPECT_EQ(img.pixelColor(10, 0), QColor(128, 0, 0));
    EXPECT_EQ(img.pixelColor(10, 1), QColor(128, 0, 0)) << "inner rectangle";
}

// ------------------------------------------------------------------ check box

TEST(CheckBox, ClickTogglesAndFiresChange)
{
    QWidget parent;
    TC2_CheckBox cb(&parent);
    cb.resize(120, 17);
    // OnChange here reports a finished mouse action, not a new value, so the spy's count can rise
    // while the check mark stays the same.
    QSignalSpy change(&cb, &TC2_BasicControl::OnChange);
    ct::Click(&cb, {5, 5});
    EXPECT_TRUE(cb.Checked());
    ct::Click(&cb, {5, 5});
    EXPECT_FALSE(cb.Checked());
    EXPECT_EQ(change.count(), 2);
    // press, move off, release outside: unchanged but OnChange fires
    ct::Press(&cb, {5, 5});
    ct::Release(&cb, {200, 5});
    EXPECT_FALSE(cb.Checked());
    EXPECT_EQ(change.count(), 3);
    // the release on the bottom edge counts as inside
    ct::Press(&cb, {5, 5});
    // A height of 17 has rows 0 to 16, so y 17 is one past the last row and still toggles the box.
    ct::Release(&cb, {5, 17});
    EXPECT_TRUE(cb.Checked());
}

// Neither the space key nor SetChecked fires OnChange. Code that has to react to those changes
// can't rely on that signal.
TEST(CheckBox, SpaceTogglesWithoutEvent)
{
    QWidget parent;
    TC2_CheckBox cb(&parent);
    cb.SetTabStop(true);
    parent.show();
    cb.setFocus();
    QSignalSpy change(&cb, &TC2_BasicControl::OnChange);
    QTest::keyClick(&cb, Qt::Key_Space);
    EXPECT_TRUE(cb.Checked());
    EXPECT_EQ(change.count(), 0);
    cb.SetChecked(false);
    EXPECT_FALSE(cb.Checked());
    EXPECT_EQ(change.count(), 0);
}

TEST(CheckBox, DisabledDrawsInDisabledColourWithoutHover)
{
    QWidget parent;
    TC2_CheckBox cb(&parent);
    cb.resize(100, 17);
    cb.SetChecked(true);
    cb.setEnabled(false);
    // The mouse enters while the box is disabled. The hover is remembered but not drawn, so
    // enabling it below brings up the hover colour with no second Enter.
    ct::Enter(&cb);
    QImage img = ct::Render(&cb);
    EXPECT_EQ(img.pixelColor(0, 8), QColor(128, 128, 128));
    EXPECT_EQ(img.pixelColor(6, 2), QColor(128, 128, 128));
    cb.setEnabled(true);
    img = ct::Render(&cb);
    EXPECT_EQ(img.pixelColor(0, 8), QColor(128, 0, 0)) << "hover colour once enabled";
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 255, 255)) << "white box";
}

// The box is 13 pixels wide and flush with the right edge: its sides are at 100 - 13 = 87 and at
// 99.
TEST(CheckBox, RightAlignedBox)
{
    QWidget parent;
    TC2_CheckBox cb(&parent);
    cb.resize(100, 17);
    cb.SetAlignment(taRightJustify);
    QImage img = ct::Render(&cb);
    EXPECT_EQ(img.pixelColor(87, 8), QColor(82, 82, 82));
    EXPECT_EQ(img.pixelColor(99, 8), QColor(82, 82, 82));
}

// ------------------------------------------------------------------ radio buttons

TEST(RadioBttn, GroupsExcludeWithinOneParent)
{
    QWidget panel, other;
    // Exclusion depends on both parent and group index: a, b and c compete, d and e form a second
    // group, and f has the same index as the first group but another parent.
    TC2_RadioBttn a(&panel), b(&panel), c(&panel), d(&panel), e(&panel), f(&other);
    for (auto* r : {&a, &b, &c, &f})
        r->SetGroupIndex(1);
    for (auto* r : {&d, &e})
        r->SetGroupIndex(2);
    a.SetChecked(true);
    d.SetChecked(true);
    f.SetChecked(true);
    QSignalSpy change(&b, &TC2_BasicControl::OnChange);
    ct::Click(&b, {5, 5});
    EXPECT_TRUE(b.Checked());
    EXPECT_FALSE(a.Checked());
    EXPECT_FALSE(c.Checked());
    EXPECT_TRUE(d.Checked()) << "other group untouched";
    EXPECT_TRUE(f.Checked()) << "other parent untouched";
    EXPECT_EQ(change.count(), 1);
    ct::Click(&b, {5, 5});
    EXPECT_TRUE(b.Checked()) << "clicking a checked button keeps it";
    // The second click changes no state but still fires OnChange, as with the check box.
    EXPECT_EQ(change.count(), 2);
}

// Space checks the button and clears its neighbour. Both keep the default group index, so that
// default forms a group too. A second press must not uncheck it.
TEST(RadioBttn, SpaceChecks)
{
    QWidget parent;
    TC2_RadioBttn a(&parent), b(&parent);
    a.SetChecked(true);
    b.SetTabStop(true);
    parent.show();
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_TRUE(b.Checked());
    EXPECT_FALSE(a.Checked());
    QTest::keyClick(&b, Qt::Key_Space);
    EXPECT_TRUE(b.Checked());
}

} // namespace

} // namespace test_buttons_test
