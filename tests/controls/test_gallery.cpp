// Renders every control in its states to PNG sheets (build/controls_gallery)
// at 1x and 2x, so that a person can look at them.  Checks only that the
// sheets were written.
#include "ControlsTestUtil.h"

#include "controls/C2_BitmapBttn.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_SpinEdit.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The sheet has no parent, so the caller owns it. The tests hold it in a unique_ptr, and the
// controls, created as its children, are deleted with it.
QWidget* Sheet(int w, int h)
{
    auto* s = new QWidget;
    s->resize(w, h);
    QPalette pal = s->palette();
    pal.setColor(QPalette::Window, QColor(224, 222, 216));
    s->setPalette(pal);
    s->setAutoFillBackground(true);
    return s;
}

// The sheet owns the label. The font must be set before adjustSize, which takes the label's size
// from the text in the current font.
void Label(QWidget* sheet, int x, int y, const QString& text)
{
    auto* l = new QLabel(text, sheet);
    l->move(x, y);
    QFont f = l->font();
    f.setPixelSize(10);
    l->setFont(f);
    l->adjustSize();
}

void SaveBoth(QWidget* sheet, const QString& name)
{
    sheet->show();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(ct::SavePng(ct::Render(sheet, 1.0), name)));
    EXPECT_TRUE(QFile::exists(ct::SavePng(ct::Render(sheet, 2.0), name + "@2x")));
}

// Draws a strip of 16 x 16 frames side by side, so 4 frames give a 64 x 16 image. The format has
// no alpha channel, which is why a key colour has to stand for transparency.
QPixmap SampleGlyph(int frames)
{
    QImage img(16 * frames, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255)); // bottom-left: transparent
    QPainter p(&img); // aliased: the key colour must not bleed into the edges
    const QColor cs[4] = {QColor(72, 104, 140), QColor(150, 150, 150), QColor(154, 84, 95), QColor(40, 140, 90)};
    for (int i = 0; i < frames; ++i) {
        p.setBrush(cs[i % 4]);
        p.setPen(Qt::NoPen);
        // A triangle pointing right, kept inside its own frame: for i = 1 it spans x 20 to 29 in
        // the frame from 16 to 31. It leaves the corners in the key colour.
        p.drawPolygon(QPolygon({QPoint(16 * i + 4, 3), QPoint(16 * i + 13, 8), QPoint(16 * i + 4, 13)}));
    }
    return QPixmap::fromImage(img);
}

// One column per state, 105 pixels apart (x = 10, 115, 220, 325, 430), and one row per kind of
// button. A new state needs a wider sheet as well as a new name.
TEST(Gallery, Buttons)
{
    std::unique_ptr<QWidget> s(Sheet(560, 250));
    const char* states[] = {"normal", "hover", "pressed", "focus", "disabled"};
    for (int i = 0; i < 5; ++i) {
        Label(s.get(), 10 + i * 105, 4, states[i]);
        auto* t = new TC2_TextBttn("&OK", s.get());
        t->setGeometry(10 + i * 105, 20, 80, 25);
        auto* small = new TC2_TextBttn("Small", s.get());
        small->setGeometry(10 + i * 105, 52, 60, 18);
        auto* bit = new TC2_BitBttn(s.get());
        bit->setText("Play");
        bit->SetGlyph(SampleGlyph(1));
        bit->setGeometry(10 + i * 105, 78, 80, 25);
        auto* speed = new TC2_SpeedBttn(s.get());
        speed->SetGlyph(SampleGlyph(4));
        // The strip is 64 pixels wide and holds four pictures, so the button has to be told the
        // count. The bit button above gets a single picture and needs no count.
        speed->SetNumGlyphs(4);
        speed->setGeometry(10 + i * 105, 110, 24, 22);
        auto* cap = new TC2_Text2Bttn(s.get());
        cap->SetCaption("Caption");
        cap->setGeometry(10 + i * 105, 140, 90, 21);
        auto* flat = new TC2_Text2Bttn(s.get());
        flat->SetCaption("Flat");
        flat->SetFlatButton(true);
        flat->SetAlignment(taCenter);
        flat->setGeometry(10 + i * 105, 168, 90, 21);
        QList<QWidget*> all{t, small, bit, speed, cap, flat};
        // The pressed column is entered by the mouse too, since a button held down by the mouse
        // also lies under it.
        if (i == 1 || i == 2)
            for (QWidget* w : all)
                ct::Enter(w);
        if (i == 2) {
            t->setDown(true);
            small->setDown(true);
            bit->setDown(true);
            speed->SetGroupIndex(1);
            speed->SetDown(true);
            // This one is pressed by a mouse event instead of a setter. No release follows, so it
            // is still held when the sheet is rendered.
            ct::Press(flat, {5, 5});
        }
        if (i == 4)
            for (QWidget* w : all)
                w->setEnabled(false);
        // A window has one focus widget at a time, so the focus column shows it on the text button
        // alone. The sheet is not visible yet; Qt remembers the choice and applies it when the
        // window becomes active.
        if (i == 3)
            t->setFocus();
    }
    auto* minus = new TC2_TextBttn(s.get());
    minus->setGeometry(10, 200, 17, 17);
    Label(s.get(), 40, 200, "padlock, knob kinds 1-3:");
    SaveBoth(s.get(), "buttons");
}

// Same scheme as the button sheet, with columns 110 pixels apart: the last one starts at 450 and
// its widest controls end at 550, inside the 560 pixels of the sheet.
TEST(Gallery, CheckRadioSpinCombo)
{
    std::unique_ptr<QWidget> s(Sheet(560, 260));
    const char* states[] = {"normal", "hover", "checked", "focus", "disabled"};
    for (int i = 0; i < 5; ++i) {
        Label(s.get(), 10 + i * 110, 4, states[i]);
        auto* cb = new TC2_CheckBox(s.get());
        cb->SetCaption("Check box");
        cb->setGeometry(10 + i * 110, 20, 100, 17);
        auto* cross = new TC2_CheckBox(s.get());
        cross->SetCaption("Cross");
        cross->SetCross(true);
        cross->setGeometry(10 + i * 110, 42, 100, 17);
        auto* rb = new TC2_RadioBttn(s.get());
        rb->SetCaption("Radio");
        // A group of its own for each column, 10 to 14. The radio buttons share one parent, and in
        // a common group checking one would be expected to clear the others.
        rb->SetGroupIndex(i + 10);
        rb->setGeometry(10 + i * 110, 64, 100, 17);
        auto* spin = new TC2_SpinEdit(s.get());
        spin->setGeometry(10 + i * 110, 90, 90, 21);
        // The maximum is set before the value, so that 64 already lies under the limit when it
        // arrives.
        spin->SetMaxValue(127);
        spin->SetValue(64);
        auto* combo = new TC2_ComboBox(s.get());
        combo->SetItems({"Channel 10", "Channel 11"});
        // The items come first, because index 0 needs an entry to point to.
        combo->SetItemIndex(0);
        combo->setGeometry(10 + i * 110, 120, 100, 21);
        QList<QWidget*> all{cb, cross, rb, spin, combo};
        if (i == 1)
            for (QWidget* w : all)
                ct::Enter(w);
        // The focus and disabled columns are checked as well, so the sheet shows how the mark
        // looks in those states. Spin field and combo box have no such state and look normal in
        // column 2.
        if (i >= 2) {
            cb->SetChecked(true);
            cross->SetChecked(true);
            rb->SetChecked(true);
        }
        if (i == 3)
            cb->setFocus();
        if (i == 4)
            for (QWidget* w : all)
                w->setEnabled(false);
    }
    auto* right = new TC2_SpinEdit(s.get());
    right->SetAlignment(taRightJustify);
    // Fractions are switched on before 0.5 is given as the value.
    right->SetFloatValue(true);
    right->SetValue(0.5);
    right->setGeometry(10, 150, 90, 21);
    auto* flatSpin = new TC2_SpinEdit(s.get());
    flatSpin->SetFlatButton(true);
    flatSpin->setGeometry(120, 150, 90, 21);
    auto* flatCombo = new TC2_ComboBox(s.get());
    flatCombo->SetFlatButton(true);
    flatCombo->SetParentColor(true);
    flatCombo->SetItems({"Flat combo"});
    flatCombo->SetItemIndex(0);
    flatCombo->setGeometry(230, 150, 110, 21);
    SaveBoth(s.get(), "check_radio_spin_combo");
}

// A widget that paints the free drawing functions.
class FreeDrawings : public QWidget {
public:
    using QWidget::QWidget;
    // The functions need nothing but a painter, so this widget exists to give them one. Positions
    // are fixed and fit the 400 x 110 area that the test below gives it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(224, 222, 216));
        // Seven buttons, 24 pixels apart and 20 wide, which leaves gaps of 4. The first four carry
        // a caption and are 18 high, the last three are empty and 9 high; the flags differ to show
        // the states.
        DrawSkinButton(p, 10, 10, 20, 18, "s", false, false, false, true);
        DrawSkinButton(p, 34, 10, 20, 18, "m", true, false, false, true);
        DrawSkinButton(p, 58, 10, 20, 18, "b", false, false, true, true);
        DrawSkinButton(p, 82, 10, 20, 18, "-", false, false, false, true);
        DrawSkinButton(p, 106, 10, 20, 9, "", false, false, false, true);
        DrawSkinButton(p, 130, 10, 20, 9, "", true, false, false, true);
        DrawSkinButton(p, 154, 10, 20, 9, "", true, true, false, true);
        DrawLockButton(p, 180, 8, 20, 20, QColor(), false, false, false, false);
        DrawLockButton(p, 204, 8, 20, 20, QColor(), false, false, true, true);
        // Kind, place and value change together: kind 1 at x 10 with 20, kind 2 at x 60 with 60,
        // kind 3 at x 110 with 100. The two knobs after the loop show the values 127 and 0.
        for (int k = 1; k <= 3; ++k) {
            DrawRotaryButton(p, 10 + (k - 1) * 50, 40, k, 20 + 40 * (k - 1), false, false, false, false, QColor(),
                             QColor(0, 255, 255));
        }
        DrawRotaryButton(p, 160, 40, 1, 127, true, true, false, false, QColor(), QColor(255, 200, 0));
        DrawRotaryButton(p, 210, 40, 2, 0, false, false, false, true, QColor(), QColor(255, 80, 80));
        // Both rows get the same two colours and touch at y 26, so the selection flag is the one
        // thing that makes them differ.
        DrawListItemText(p, true, QRect(270, 10, 120, 16), "Selected item", QColor(208, 204, 195), Qt::white);
        DrawListItemText(p, false, QRect(270, 26, 120, 16), "Other item", QColor(208, 204, 195), Qt::white);
        // The numbers cover a negative value, a hexadecimal one and one with exactly as many
        // digits as the 5 passed before it.
        DrawLEDNumber(p, 270, 60, QColor(0, 255, 255), Qt::black, 3, nb_zero, -5);
        DrawLEDNumber(p, 300, 60, QColor(0, 255, 255), Qt::black, 3, nb_hex, 255);
        DrawLEDNumber(p, 330, 60, QColor(255, 255, 0), Qt::black, 5, nb_zero, 12345);
        DrawDottedFrame(p, Qt::black, 270, 80, 330, 92);
    }
};

TEST(Gallery, FreeDrawingFunctions)
{
    std::unique_ptr<QWidget> s(Sheet(400, 110));
    auto* d = new FreeDrawings(s.get());
    // The child covers the whole sheet and fills it with the same grey, so the sheet itself does
    // not show.
    d->setGeometry(0, 0, 400, 110);
    SaveBoth(s.get(), "skin_functions");
}

TEST(Gallery, PanelsHeaderLedsBitmapButton)
{
    std::unique_ptr<QWidget> s(Sheet(720, 260));
    auto* box = new TC2_QORGroupBox(s.get());
    box->setTitle("Group box");
    box->SetBorderColor(QColor(160, 157, 148));
    box->setGeometry(10, 10, 200, 90);
    // The check box is a child of the group box, not of the sheet, so its position counts from the
    // box: (12, 30) there is (22, 40) on the sheet.
    auto* inBox = new TC2_CheckBox(box);
    inBox->SetCaption("Inside");
    inBox->setGeometry(12, 30, 100, 17);
    auto* panel = new TC2_QORPanel(s.get());
    panel->SetBorderColor(QColor(160, 157, 148));
    panel->setGeometry(220, 10, 150, 90);
    auto* header = new TC2_ListBoxHeader(s.get());
    header->setGeometry(10, 110, 700, 16);
    header->LineColor = QColor(160, 157, 148);
    header->BandColor = QColor(224, 222, 216);
    header->ArrowColor = QColor(154, 84, 95);
    header->HotColor = QColor(181, 118, 122);
    // The hot column is set directly, so no mouse event is needed to show it.
    header->HotColumn = 2;
    // Called last, when the header has its size and colours.
    header->LayoutCaptions();
    auto* led = new TLEDNumComponent(s.get());
    led->setGeometry(390, 10, 30, 19);
    led->SetValue(64);
    auto* ledFocus = new TLEDNumComponent(s.get());
    ledFocus->setGeometry(430, 10, 30, 19);
    ledFocus->SetValue(127);
    // Two number fields stand side by side so that the one with the focus can be compared with the
    // one without.
    ledFocus->setFocus();
    auto* bar = new TLEDComponent(s.get());
    bar->setGeometry(390, 40, 120, 14);
    // No maximum is set on either bar, so the levels 110 and 60 are drawn against the default
    // scale.
    bar->RaiseLevel(110);
    auto* vbar = new TLEDComponent(s.get());
    vbar->SetKind(gkVerticalLED);
    vbar->setGeometry(520, 10, 14, 90);
    vbar->RaiseLevel(60);
    // Four frames of 64 x 64 in one row make the 256 x 64 strip that both bitmap buttons below
    // receive.
    QImage strip(256, 64, QImage::Format_RGB32);
    {
        // The painter lives in this inner block so that it has finished with the image before the
        // image is turned into a pixmap.
        QPainter p(&strip);
        const QColor cs[4] = {QColor(241, 240, 236), QColor(231, 229, 224), QColor(211, 206, 199),
                              QColor(248, 243, 241)};
        for (int i = 0; i < 4; ++i) {
            p.fillRect(i * 64, 0, 64, 64, cs[i]);
            p.setPen(QColor(160, 157, 148));
            // An outline drawn with a one pixel pen covers one pixel more than the given size, so
            // 63 fills the frame exactly: frame 1 runs from x 64 to 127.
            p.drawRect(i * 64, 0, 63, 63);
            p.drawText(QRect(i * 64, 0, 64, 64), Qt::AlignCenter, QString("frame %1").arg(i));
        }
    }
    auto* big = new TC2_BitmapBttn(s.get());
    big->SetBitmap(QPixmap::fromImage(strip));
    // The button is moved but gets no size here. The second one stands 70 pixels further right,
    // which leaves room for a frame of 64.
    big->move(560, 10);
    auto* bigOver = new TC2_BitmapBttn(s.get());
    bigOver->SetBitmap(QPixmap::fromImage(strip));
    bigOver->move(630, 10);
    ct::Enter(bigOver);
    SaveBoth(s.get(), "panels_header_leds");
}

TEST(Gallery, MessageBoxes)
{
    // Replaces the texts for the whole program, not for one box. Ids without a case here return
    // the default handed in.
    SetMessageTextSource([](int id, const QString& d) {
        switch (id) {
        case 12160: return QString("OK");
        case 12161: return QString("Nein");
        case 12162: return QString("Abbrechen");
        case 12163: return QString("Ja");
        default: return d;
        }
    });
    for (int kind : {0, 1, 3, 4, 127, 255}) {
        TQORMessageDlg dlg;
        // Kind 1 gets a text with a "#", which splits it into two lines; the other kinds show a
        // single line.
        dlg.SetMessage("Melvado",
                       kind == 1 ? "Aufnahmestart ist nicht bestimmt !#Takt bei Aufnahmestart selektieren."
                                 : "Song wurde verändert. Speichern?",
                       kind);
        // The box is shown like a sheet, without a modal loop, so nobody has to press a button.
        SaveBoth(&dlg, QString("message_kind_%1").arg(kind));
    }
    // Takes the text source away again, so that tests running later in the same program do not get
    // German captions.
    SetMessageTextSource({});
}

} // namespace
