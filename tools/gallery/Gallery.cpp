// Renders every control in its states to PNG sheets at 1x and 2x, so that a
// person can look at them:
//   QT_QPA_PLATFORM=offscreen <build>/tools/gallery/mv_gallery [folder]
// (the folder defaults to controls_gallery in the working folder).  The
// behaviour of the controls is checked by the tests in tests/controls.
#include "ControlsTestUtil.h"

#include "controls/C2_BitmapBttn.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_SpinEdit.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "controls/C2_TabControl.h"
#include "controls/C2_ToolBttns.h"
#include "controls/D_ToolFormBase.h"
#include "controls/QOR_Meters.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/Qor_Scroll.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <cstdio>
#include <memory>

namespace {

// The sheet has no parent, so the caller owns it; each drawing function holds it in a unique_ptr.
// Controls are made with the sheet as parent and are deleted with it, which is why they are plain
// new without a delete.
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

// The label belongs to the sheet. adjustSize comes last because the size it takes depends on the
// text and on the font set just before it.
void Label(QWidget* sheet, int x, int y, const QString& text)
{
    auto* l = new QLabel(text, sheet);
    l->move(x, y);
    QFont f = l->font();
    // A size in pixels rather than points keeps the captions at the same height whatever the
    // screen's dpi, so they fit the gaps left above the controls.
    f.setPixelSize(10);
    l->setFont(f);
    l->adjustSize();
}

// Set once in main before the first sheet is drawn, and read by Save for every image.
QString OutDir;

// A failed write is reported on stderr and the run goes on, so the other sheets are still made.
// Paths written go to stdout.
void Save(const QImage& img, const QString& name)
{
    const QString path = OutDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!img.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

void SaveBoth(QWidget* sheet, const QString& name)
{
    sheet->show();
    QApplication::processEvents();
    Save(ct::Render(sheet, 1.0), name);
    Save(ct::Render(sheet, 2.0), name + "@2x");
}

// Draws a strip of 16 px frames side by side, each a triangle in its own colour, so that the
// picture shows which frame a button took. With frames = 4 the strip is 64 x 16 and the triangle
// of frame 2 runs from x = 36 to x = 45. The colours repeat after four frames.
QPixmap SampleGlyph(int frames)
{
    QImage img(16 * frames, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255)); // bottom-left: transparent
    QPainter p(&img); // aliased: the key colour must not bleed into the edges
    const QColor cs[4] = {QColor(72, 104, 140), QColor(150, 150, 150), QColor(154, 84, 95), QColor(40, 140, 90)};
    for (int i = 0; i < frames; ++i) {
        p.setBrush(cs[i % 4]);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygon({QPoint(16 * i + 4, 3), QPoint(16 * i + 13, 8), QPoint(16 * i + 4, 13)}));
    }
    return QPixmap::fromImage(img);
}

// One column per state, 105 px apart, with the same six buttons in each. Column 4 starts at x =
// 430 and its widest button ends at 520, inside the 560 px sheet; a further state needs a wider
// sheet.
void DrawButtons()
{
    std::unique_ptr<QWidget> s(Sheet(560, 200));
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
        // The pressed column is entered as well, since a button held down by the mouse also has
        // the pointer over it.
        if (i == 1 || i == 2)
            for (QWidget* w : all)
                ct::Enter(w);
        // The pressed look is reached in different ways: setDown for the first three, SetDown
        // within a group for the speed button, and a simulated mouse press at (5, 5) for the flat
        // one. The "Caption" button gets none of these, so in this column it shows its hover look.
        if (i == 2) {
            t->setDown(true);
            small->setDown(true);
            bit->setDown(true);
            speed->SetGroupIndex(1);
            speed->SetDown(true);
            ct::Press(flat, {5, 5});
        }
        if (i == 4)
            for (QWidget* w : all)
                w->setEnabled(false);
        // Focus is asked for while the sheet is still hidden; Qt remembers the widget and gives it
        // the focus once the window is shown and active. Only one widget of a window can hold it,
        // so the others in this column look normal.
        if (i == 3)
            t->setFocus();
    }
    SaveBoth(s.get(), "buttons");
}

// Works like the button sheet, with columns 110 px apart: column 4 starts at x = 450 and its
// widest controls end at 550 of 560. The variants that need no states go into a row of their own
// below.
void DrawCheckRadioSpinCombo()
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
        // The radio buttons of all columns share one parent, and those of columns 2, 3 and 4 are
        // all checked. A group number per column, 10 to 14, keeps them from being rivals in one
        // group.
        rb->SetGroupIndex(i + 10);
        rb->setGeometry(10 + i * 110, 64, 100, 17);
        auto* spin = new TC2_SpinEdit(s.get());
        spin->setGeometry(10 + i * 110, 90, 90, 21);
        // The maximum is set before the value, so that the value already lies within the range
        // when it arrives.
        spin->SetMaxValue(127);
        spin->SetValue(64);
        auto* combo = new TC2_ComboBox(s.get());
        combo->SetItems({"Channel 10", "Channel 11"});
        combo->SetItemIndex(0);
        combo->setGeometry(10 + i * 110, 120, 100, 21);
        QList<QWidget*> all{cb, cross, rb, spin, combo};
        if (i == 1)
            for (QWidget* w : all)
                ct::Enter(w);
        // From column 2 on everything that can be checked is checked, so the focus and disabled
        // columns show those states together with the mark. Spin edit and combo box have no such
        // state and look normal in column 2.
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
    // This row starts at y = 150, just below the combo boxes, which end at 141. It shows
    // right-aligned fractions and the flat variants once each.
    auto* right = new TC2_SpinEdit(s.get());
    right->SetAlignment(taRightJustify);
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
    // The drawing functions need a painter, so they are called from a paint event. All arguments
    // are constants and nothing is kept between calls, so the 1x and the 2x rendering paint the
    // same content.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(224, 222, 216));
        DrawSkinButton(p, 10, 10, 20, 18, "s", false, false, false, true);
        DrawSkinButton(p, 34, 10, 20, 18, "m", true, false, false, true);
        DrawSkinButton(p, 58, 10, 20, 18, "b", false, false, true, true);
        DrawSkinButton(p, 82, 10, 20, 18, "-", false, false, false, true);
        DrawSkinButton(p, 106, 10, 20, 9, "", false, false, false, true);
        DrawSkinButton(p, 130, 10, 20, 9, "", true, false, false, true);
        DrawSkinButton(p, 154, 10, 20, 9, "", true, true, false, true);
        DrawLockButton(p, 180, 8, 20, 20, QColor(), false, false, false, false);
        DrawLockButton(p, 204, 8, 20, 20, QColor(), false, false, true, true);
        // k = 1, 2, 3 puts the knobs at x = 10, 60, 110 with the values 20, 60, 100, so each kind
        // is seen at a different setting.
        for (int k = 1; k <= 3; ++k) {
            DrawRotaryButton(p, 10 + (k - 1) * 50, 40, k, 20 + 40 * (k - 1), false, false, false, false, QColor(),
                             QColor(0, 255, 255));
        }
        DrawRotaryButton(p, 160, 40, 1, 127, true, true, false, false, QColor(), QColor(255, 200, 0));
        DrawRotaryButton(p, 210, 40, 2, 0, false, false, false, true, QColor(), QColor(255, 80, 80));
        DrawListItemText(p, true, QRect(270, 10, 120, 16), "Selected item", QColor(208, 204, 195), Qt::white);
        DrawListItemText(p, false, QRect(270, 26, 120, 16), "Other item", QColor(208, 204, 195), Qt::white);
        // The three numbers try a negative value, a hexadecimal one and one with five digits.
        DrawLEDNumber(p, 270, 60, QColor(0, 255, 255), Qt::black, 3, nb_zero, -5);
        DrawLEDNumber(p, 300, 60, QColor(0, 255, 255), Qt::black, 3, nb_hex, 255);
        DrawLEDNumber(p, 330, 60, QColor(255, 255, 0), Qt::black, 5, nb_zero, 12345);
        DrawDottedFrame(p, Qt::black, 270, 80, 330, 92);
    }
};

void DrawFreeDrawingFunctions()
{
    std::unique_ptr<QWidget> s(Sheet(400, 110));
    auto* d = new FreeDrawings(s.get());
    d->setGeometry(0, 0, 400, 110);
    SaveBoth(s.get(), "skin_functions");
}

void DrawPanelsHeaderLedsBitmapButton()
{
    std::unique_ptr<QWidget> s(Sheet(720, 260));
    auto* box = new TC2_QORGroupBox(s.get());
    box->setTitle("Group box");
    box->SetBorderColor(QColor(160, 157, 148));
    box->setGeometry(10, 10, 200, 90);
    // The parent is the group box, not the sheet, so the position counts from the box: (12, 30)
    // inside a box at (10, 10) is (22, 40) on the sheet.
    auto* inBox = new TC2_CheckBox(box);
    inBox->SetCaption("Inside");
    inBox->setGeometry(12, 30, 100, 17);
    auto* panel = new TC2_QORPanel(s.get());
    panel->SetBorderColor(QColor(160, 157, 148));
    panel->setGeometry(220, 10, 150, 90);
    auto* header = new TC2_ListBoxHeader(s.get());
    header->setGeometry(10, 110, 700, 16);
    // These are plain fields, not setters, so assigning them starts nothing by itself.
    // LayoutCaptions is called after the geometry and the fields are in place.
    header->LineColor = QColor(160, 157, 148);
    header->BandColor = QColor(224, 222, 216);
    header->ArrowColor = QColor(154, 84, 95);
    header->HotColor = QColor(181, 118, 122);
    header->HotColumn = 2;
    header->LayoutCaptions();
    auto* led = new TLEDNumComponent(s.get());
    led->setGeometry(390, 10, 30, 19);
    led->SetValue(64);
    // A second number beside the first, differing in value and in having the focus, so that the
    // focus look can be compared with the plain one.
    auto* ledFocus = new TLEDNumComponent(s.get());
    ledFocus->setGeometry(430, 10, 30, 19);
    ledFocus->SetValue(127);
    ledFocus->setFocus();
    auto* bar = new TLEDComponent(s.get());
    bar->setGeometry(390, 40, 120, 14);
    bar->RaiseLevel(110);
    auto* vbar = new TLEDComponent(s.get());
    vbar->SetKind(gkVerticalLED);
    vbar->setGeometry(520, 10, 14, 90);
    vbar->RaiseLevel(60);
    QImage strip(256, 64, QImage::Format_RGB32);
    {
        // The block ends the painter before the strip is turned into a pixmap below. The same is
        // done for the two tool images further down.
        QPainter p(&strip);
        const QColor cs[4] = {QColor(241, 240, 236), QColor(231, 229, 224), QColor(211, 206, 199),
                              QColor(248, 243, 241)};
        for (int i = 0; i < 4; ++i) {
            p.fillRect(i * 64, 0, 64, 64, cs[i]);
            p.setPen(QColor(160, 157, 148));
            // A one pixel outline of width 63 covers 64 pixels, so it stays inside its frame:
            // frame 1 is outlined from x = 64 to x = 127.
            p.drawRect(i * 64, 0, 63, 63);
            p.drawText(QRect(i * 64, 0, 64, 64), Qt::AlignCenter, QString("frame %1").arg(i));
        }
    }
    // Two buttons with the same strip, one left alone and one entered. The number painted in each
    // frame tells which one a state picked.
    auto* big = new TC2_BitmapBttn(s.get());
    big->SetBitmap(QPixmap::fromImage(strip));
    big->move(560, 10);
    auto* bigOver = new TC2_BitmapBttn(s.get());
    bigOver->SetBitmap(QPixmap::fromImage(strip));
    bigOver->move(630, 10);
    ct::Enter(bigOver);
    SaveBoth(s.get(), "panels_header_leds");
}

void DrawMessageBoxes()
{
    // Supplies German captions for four text ids, which are longer than "OK" and so test the
    // button widths; any other id keeps the default text passed in.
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
        dlg.SetMessage("Melvado",
                       kind == 1 ? "Aufnahmestart ist nicht bestimmt !#Takt bei Aufnahmestart selektieren."
                                 : "Song wurde verändert. Speichern?",
                       kind);
        SaveBoth(&dlg, QString("message_kind_%1").arg(kind));
    }
    // The text source outlives this function, so an empty one is set to take the replaced captions
    // away again.
    SetMessageTextSource({});
}


// Shared by the four state rows and the vertical bar. The dialog bar sets colours of its own, so a
// change here does not reach it.
void EditorColours(TALScrollBar* b)
{
    b->SetBarColor(QColor(215, 214, 210));
    b->SetArrowColor(QColor(85, 85, 85));
    b->SetBorderShadowColor(QColor(196, 192, 189));
    b->SetBorderHighLightColor(QColor(255, 251, 240));
}

// Four scroll bars, one row per state and 26 px apart, come first; then single samples of the
// other bars, sliders, the piano and the meters are placed around them at fixed positions.
void DrawScrollBarsSlidersMeters()
{
    std::unique_ptr<QWidget> s(Sheet(640, 300));
    const char* states[] = {"normal", "hover arrow", "hover scroller", "disabled"};
    for (int i = 0; i < 4; ++i) {
        Label(s.get(), 10, 8 + i * 26, states[i]);
        auto* b = new TALScrollBar(s.get());
        b->setGeometry(100, 6 + i * 26, 220, 18);
        EditorColours(b);
        b->SetScrollerWidth(40);
        b->SetPosition(30);
        if (i == 1)
            ct::Move(b, {5, 5});
        // The bar is asked where its scroller is instead of using a fixed point, so the width and
        // position must already be set. The arrow row can use (5, 5) because that lies at the
        // bar's left end.
        if (i == 2)
            ct::Move(b, {b->AreaRect(saScroller).center()});
        if (i == 3)
            b->SetEnabled(false);
    }
    auto* dlgBar = new TALScrollBar(s.get());
    dlgBar->setGeometry(100, 112, 150, 18);
    dlgBar->SetBarColor(QColor(190, 188, 182));
    dlgBar->SetArrowColor(QColor(85, 85, 85));
    dlgBar->SetBorderShadowColor(QColor(85, 85, 85));
    dlgBar->SetBorderHighLightColor(QColor(228, 227, 224));
    dlgBar->SetMax(24);
    dlgBar->SetPosition(12);
    auto* vbar = new TALScrollBar(s.get());
    vbar->setGeometry(340, 6, 18, 160);
    vbar->SetKind(sbVertical);
    EditorColours(vbar);
    vbar->SetScrollerWidth(40);
    vbar->SetPosition(60);

    auto* h3 = new TScrollComponent(s.get());
    h3->setGeometry(10, 150, 200, 19);
    h3->SetValue(64);
    // A slider with a 14-bit range: its values need up to five digits, against three for the one
    // above, so it is made 20 px wider. The maximum comes before the value, 8192 being about the
    // middle.
    auto* h5 = new TScrollComponent(s.get());
    h5->setGeometry(10, 176, 220, 19);
    h5->SetMaxValue(16383);
    h5->SetValue(8192);
    auto* noLed = new TScrollComponent(s.get());
    noLed->setGeometry(10, 202, 160, 19);
    noLed->SetLEDVisible(false);
    noLed->SetValue(100);
    auto* v = new TScrollComponent(s.get());
    v->SetScrollKind(gkVerticalBar);
    v->setGeometry(380, 6, 23, 160);
    v->SetValue(100);
    auto* round = new TScrollComponent(s.get());
    round->SetScrollKind(gkHorizontalRound);
    round->setGeometry(10, 230, 160, 16);
    round->SetValue(40);

    auto* piano = new TTestPiano(s.get());
    piano->move(250, 200);

    // A local class is enough because this is its only use; like the free drawings, the meter
    // functions need a painter. Coordinates count from the widget's own corner.
    class MeterSheet : public QWidget {
    public:
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(224, 222, 216));
            // The previous level handed to the raise functions. It goes back to 0 before each
            // meter, so that none starts from the level of the one before, and being local it also
            // starts afresh for each rendering.
            int prev = 0;
            DrawMeterFrame(p, 0, 0, 19, 27);
            HorzMeterRaise(p, 0, 0, true, 127, prev);
            DrawFader(p, 27, 0, QColor(208, 204, 195), false, true, 90, 19, 63);
            prev = 0;
            DrawMeterFrame(p, 0, 24, 19, 27);
            HorzMeterRaise(p, 0, 24, false, 80, prev);
            DrawFader(p, 27, 24, QColor(208, 204, 195), false, true, 20, 19, 63);
            VertMeterClear(p, 100, 0);
            prev = 0;
            VertMeterRaise(p, 100, 0, true, 110, prev);
            DrawFader(p, 112, 0, QColor(208, 204, 195), true, false, 100, 53, 18);
        }
    };
    auto* meters = new MeterSheet(s.get());
    meters->setGeometry(430, 6, 140, 60);
    SaveBoth(s.get(), "scrollbars_sliders_meters");
}

void DrawToolWindowTabsToolButtonsLists()
{
    std::unique_ptr<QWidget> s(Sheet(640, 420));
    auto* tabs = new TC2_QORTabControl(s.get());
    tabs->setGeometry(10, 10, 400, 22);
    tabs->SetTabs({"Seite 1", "Seite 2", "Seite 3", "Seite 4"});
    tabs->TabWidth = 90;
    tabs->SetActivTab(2);
    auto* tabs3d = new TC2_QORTabControl(s.get());
    tabs3d->setGeometry(10, 40, 400, 22);
    tabs3d->SetTabs({"Spur 1", "Spur 2", "Spur 3"});
    tabs3d->TabWidth = 90;
    tabs3d->Tab3D = true;
    tabs3d->TabPosition = tpBottom;
    auto* hoverTabs = new TC2_QORTabControl(s.get());
    hoverTabs->setGeometry(10, 70, 400, 22);
    hoverTabs->SetTabs({"Intro", "Main A", "Fill"});
    hoverTabs->TabWidth = 90;
    ct::Enter(hoverTabs);
    // The x is 120 with tabs 90 px wide, which lies past the first tab and on the second, "Main
    // A". The enter comes first, as it would with a real pointer.
    ct::Move(hoverTabs, {10 + 90 + 20, 10});

    auto* bar = new TQORFarbverlauf(s.get());
    bar->setGeometry(10, 100, 250, 18);
    bar->SetCaption("Sequenzer (flat, active)");
    bar->SetColor(QColor(154, 84, 95));
    bar->SetColor2(QColor(160, 157, 148));
    bar->SetGrafic(true);
    bar->SetRoundet(true);
    auto* bar2 = new TQORFarbverlauf(s.get());
    bar2->setGeometry(270, 100, 250, 18);
    bar2->SetCaption("Gradient, inactive");
    bar2->SetActive(false);
    auto* bar3 = new TQORFarbverlauf(s.get());
    bar3->setGeometry(10, 122, 250, 18);
    bar3->SetCaption("Gradient, active");

    // Six 24 px icons in a row, matching the button count given to both tool controls below. Each
    // is a note head, and all but the first have a stem.
    QImage tools(24 * 6, 24, QImage::Format_RGB32);
    tools.fill(QColor(192, 192, 192));
    {
        QPainter p(&tools);
        for (int i = 0; i < 6; ++i) {
            p.setPen(QColor(40, 40, 40));
            p.setBrush(QColor(40, 40, 40));
            p.drawEllipse(QPoint(24 * i + 10, 15), 4, 3);
            if (i > 0)
                p.drawLine(24 * i + 14, 15, 24 * i + 14, 4);
        }
    }
    // Three button backgrounds stacked in 24 px cells, the middle one with a red border so that it
    // stands out.
    QImage bg(24, 72, QImage::Format_RGB32);
    {
        QPainter p(&bg);
        const QColor cs[3] = {QColor(241, 240, 236), QColor(248, 243, 241), QColor(211, 206, 199)};
        for (int i = 0; i < 3; ++i) {
            p.fillRect(0, i * 24, 24, 24, QColor(192, 192, 192));
            p.setPen(i == 1 ? QColor(154, 84, 95) : QColor(160, 157, 148));
            p.setBrush(cs[i]);
            // The half pixel offset and the size of 23 keep the outline within its cell: cell 1 is
            // drawn from y = 24.5 to y = 47.5 and does not touch its neighbours.
            p.drawRoundedRect(QRectF(0.5, i * 24 + 0.5, 23, 23), 3, 3);
        }
    }
    auto* multi = new TC2_MultiToolBttn(s.get());
    multi->move(10, 150);
    multi->SetToolBttnKind(bkCheckBttn);
    multi->SetBttnBitmap(QPixmap::fromImage(bg));
    multi->SetBitmap(QPixmap::fromImage(tools));
    multi->SetnBttn(6);
    multi->SetnColl(3);
    // Called by hand once both bitmaps and the counts are set; the checked button is chosen after
    // it.
    multi->Loaded();
    multi->SetCheckedBttn(2);
    // In 24 px cells this point is the third across and the second down, so the hover look appears
    // apart from the checked button.
    ct::Move(multi, {60, 30});
    auto* single = new TC2_SingleToolBttn(s.get());
    single->move(100, 150);
    single->SetToolBttnKind(bkCheckBttn);
    single->SetBttnBitmap(QPixmap::fromImage(bg));
    single->SetBitmap(QPixmap::fromImage(tools));
    single->SetnBttn(6);
    single->SetnColl(2);
    single->Loaded();
    single->SetCheckedBttn(4);

    auto* list = new TQORScrollListBox(s.get());
    list->setGeometry(140, 150, 120, 100);
    list->addItems({"Bass", "Drums", "Piano", "Strings", "Guitar"});
    // Rows count from 0, so this selects "Piano"; the items have to be there first.
    list->setCurrentRow(2);
    auto* fonts = new TFontComboBox(s.get());
    fonts->setGeometry(140, 260, 160, 22);

    auto* hostPanel = new QWidget(s.get());
    hostPanel->setGeometry(330, 150, 200, 250);
    // Without a parent the tool form is a window of its own and gets its own images instead of a
    // place on the sheet. The owner declared below deletes it when the function ends.
    auto* tool = new TToolFormBaseDlg(nullptr);
    tool->setWindowTitle("Modus");
    const char* names[] = {"Modus", "Darstellung", "Daten"};
    // The boxes start at y = 0, 70, 140 and are 60, 70, 80 high, so they touch or nearly touch.
    // TakeOpenSize follows setGeometry, and both it and ClosedSize come before CloseTool, which
    // folds the middle box so that open and closed ones are seen together.
    for (int i = 0; i < 3; ++i) {
        auto* box = new TQORMenuToolBox(tool->LeftPanel);
        box->SetPanelType(ptTopMoveHeader);
        box->setGeometry(0, i * 70, 93, 60 + 10 * i);
        box->TakeOpenSize();
        box->ClosedSize = 20;
        box->Caption = names[i];
        box->BorderColor = QColor(168, 163, 157);
        box->HeaderColor = QColor(154, 84, 95);
        if (i == 1)
            box->CloseTool();
    }
    // Called by hand after all boxes are in the left panel and in their open or closed state, so
    // that the form sets itself up with the complete set.
    tool->FormCreate();
    tool->MenuMoved();
    std::unique_ptr<TToolFormBaseDlg> owner(tool);
    tool->show();
    QApplication::processEvents();
    Save(ct::Render(tool, 1.0), "tool_window");
    Save(ct::Render(tool, 2.0), "tool_window@2x");

    // Back on the sheet, which has not been rendered yet: the two remaining panel types, one with
    // a header at the left and one with just a line.
    auto* left = new TQORMenuToolBox(s.get());
    left->SetPanelType(ptLeftMoveHeader);
    left->setGeometry(10, 300, 200, 60);
    left->Caption = "Noten";
    left->BorderColor = QColor(168, 163, 157);
    left->HeaderColor = QColor(154, 84, 95);
    auto* line = new TQORMenuToolBox(s.get());
    line->SetPanelType(ptTopMoveLine);
    line->setGeometry(220, 300, 100, 60);
    line->BorderColor = QColor(168, 163, 157);
    SaveBoth(s.get(), "tabs_toolbuttons_lists");
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt needs the application object before any widget or pixmap is made, so it comes first and
    // lives until main returns.
    QApplication app(argc, argv);
    OutDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("controls_gallery");
    // mkpath makes missing parent folders too and also succeeds when the folder exists already, so
    // repeated runs write over the earlier images.
    if (!QDir().mkpath(OutDir)) {
        std::fprintf(stderr, "cannot make the folder %s\n", qPrintable(OutDir));
        return 1;
    }
    // The order is free: each function builds its own widgets and releases them before it returns.
    // A new sheet needs its own name, or it would replace another one's images.
    DrawButtons();
    DrawCheckRadioSpinCombo();
    DrawFreeDrawingFunctions();
    DrawPanelsHeaderLedsBitmapButton();
    DrawMessageBoxes();
    DrawScrollBarsSlidersMeters();
    DrawToolWindowTabsToolButtonsLists();
    return 0;
}
