/*
 * Edits the text and paint box objects of a print page, and also bare font settings and texts
 * coded together with their font. A load method fills the controls and shows the font or the area
 * group, which lie on the same spot; StoreToObject or GetFontText reads the controls back once the
 * dialog has closed. Colour grid and scroll bars both end in SetEditedColour, which changes the
 * colour FTarget points at and then brings preview or text field and bars into line. The standard
 * button writes the current choices to the program settings instead of to an object.
 */
#include "scoreeditor/ui/TGlobalSymbDlg.h"

#include "base/PrintPageMetrics.h"
#include "base/ProgramSettings.h"
#include "base/ui/HelpPages.h"
#include "base/SettingIds.h"
#include "controls/DColor.h"
#include "controls/PickerDialogs.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TDecimalSpinBox.h"
#include "scorelayout/TFreeDrawMainObject.h"
#include "song/TStrCounter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTextCursor>

#include <array>
#include <cmath>

// Points to the dialog created last; the constructor sets it and the destructor clears it.
TGlobalSymbDlg *GlobalSymbDlg = nullptr;

namespace {

constexpr int SizeFactor = 6; // stored font sizes are points x 6
// Bits of the stored font style, combined by or: bold with underline is 5.
constexpr uint8_t BoldBit = 1, ItalicBit = 2, UnderlineBit = 4, FrameBit = 8;
constexpr int ChannelMax = 255;
constexpr int LabelDigits = 3;
constexpr int CompactGap = 12;
// Two characters, a backslash and a hash, stand for a line break in a stored text.
constexpr const char *LineBreak = "\\#";
// Fills the position and size edits while a font without a place on the page is edited; they are
// disabled then.
constexpr const char *LoadedPosition = "10";
constexpr const char *HelpTopic = "?357,a3,a35";

// Texts of the dialog.
constexpr int TitleText = 8701, FontText = 8702, RectText = 8703, FillText = 8704, GradientText = 8705;
constexpr int FrameColourButtonText = 8706, ValuesText = 8707, LeftText = 8708, TopText = 8709;
constexpr int WidthText = 8710, HeightText = 8711, FrameText = 8712, ColourText = 8713;
constexpr int BlueText = 8714, GreenText = 8715, RedText = 8716, StandardText = 8717;
constexpr int FillCaption = 8718, TextCaption = 8719, GradientCaption = 8720, FrameCaption = 8721;
constexpr int NameText = 8725;

// Pads on the left to three places, so 7 becomes two spaces and a 7, while 255 stays as it is.
QString Padded(int value) { return QString::number(value).rightJustified(LabelDigits, QLatin1Char(' ')); }

QPushButton *Toggle(QWidget *parent, const QString &text, QRect r)
{
    auto *b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setGeometry(r);
    return b;
}

// The text's millimetres as print units; none for a text without a number.
bool ParseMm(const QString &text, int32_t &units)
{
    bool ok = false;
    // The version with a dot serves the check alone, so that both "12,5" and "12.5" count as
    // numbers. On failure units is left untouched, and StoreToObject relies on this to keep the
    // object's old value.
    QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    if (ok)
        units = MmTextToPrintUnits(text.toStdString());
    return ok;
}

QString TextOf(const std::string &s) { return QString::fromStdString(s); }

// Without a settings object the value is dropped silently, so the store methods can be called at
// any time.
void PutInteger(const TIntSetting &s, int32_t v)
{
    if (ProgramSettings)
        ProgramSettings->SetInteger(s.Id, v);
}
void PutBoolean(const TBoolSetting &s, bool v)
{
    if (ProgramSettings)
        ProgramSettings->SetBoolean(s.Id, v);
}

} // namespace

TGlobalSymbDlg::TGlobalSymbDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GlobalSymbDlg"));
    picker::PrepareDialog(*this);
    resize(560, 430);
    BuildValues();
    BuildFont();
    BuildRect();
    BuildColours();
    BuildButtons();
    SetCaptions();
    // Neither group shows until a load method has decided which one fits; the name group appears
    // for named font texts alone.
    FontBox->hide();
    RectBox->hide();
    BezeichnungsBox->hide();
    GlobalSymbDlg = this;
}

TGlobalSymbDlg::~TGlobalSymbDlg()
{
    // A dialog created later may have taken over the pointer; it must not be cleared then.
    if (GlobalSymbDlg == this)
        GlobalSymbDlg = nullptr;
}

// ---- building ---------------------------------------------------------------------

void TGlobalSymbDlg::BuildValues()
{
    WerteBox = new QGroupBox(this);
    WerteBox->setGeometry(8, 6, 150, 180);
    const auto edit = [this](int y, int textId, const char *name) {
        auto *label = new QLabel(picker::Text(textId), WerteBox);
        label->setGeometry(8, y, 60, 20);
        auto *e = new QLineEdit(WerteBox);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(70, y, 70, 20);
        return e;
    };
    LeftEdit = edit(22, LeftText, "LeftEdit");
    TopEdit = edit(48, TopText, "TopEdit");
    WidthEdit = edit(74, WidthText, "WidthEdit");
    HeightEdit = edit(100, HeightText, "HeightEdit");
    auto *label = new QLabel(picker::Text(FrameText), WerteBox);
    label->setGeometry(8, 130, 60, 20);
    // Shared by both groups: it holds the frame width of a box as well as the one stored for
    // texts, and the two frame check boxes enable it.
    LineSpin = new QSpinBox(WerteBox);
    LineSpin->setObjectName(QStringLiteral("LineSpin"));
    LineSpin->setRange(0, 100);
    LineSpin->setGeometry(70, 130, 70, 22);
}

void TGlobalSymbDlg::BuildFont()
{
    FontBox = new QGroupBox(this);
    // The same rectangle as RectBox, so the load methods have to hide one when they show the
    // other.
    FontBox->setGeometry(166, 6, 386, 180);
    Schriften = new QComboBox(FontBox);
    Schriften->setObjectName(QStringLiteral("Schriften"));
    Schriften->addItems(QFontDatabase::families());
    Schriften->setGeometry(8, 20, 200, 24);
    TextSizeSpin = new TDecimalSpinBox(FontBox);
    TextSizeSpin->setObjectName(QStringLiteral("TextSizeSpin"));
    TextSizeSpin->setDecimals(1);
    TextSizeSpin->setRange(1, 500);
    TextSizeSpin->setGeometry(214, 20, 64, 24);
    FettBtn = Toggle(FontBox, QStringLiteral("B"), {284, 20, 28, 24});
    KursivBtn = Toggle(FontBox, QStringLiteral("I"), {314, 20, 28, 24});
    UnterBtn = Toggle(FontBox, QStringLiteral("U"), {344, 20, 28, 24});
    LeftBtn = Toggle(FontBox, QStringLiteral("|<"), {8, 50, 32, 22});
    CenterBtn = Toggle(FontBox, QStringLiteral("><"), {42, 50, 32, 22});
    RightBtn = Toggle(FontBox, QStringLiteral(">|"), {76, 50, 32, 22});
    // Makes the three toggles behave like radio buttons. A click on the checked button would
    // switch it off, but SetAlignment checks it again. Because clicked is not sent by setChecked,
    // the call does not come back here.
    for (QPushButton *b : {LeftBtn, CenterBtn, RightBtn})
        connect(b, &QPushButton::clicked, this, [this, b] {
            SetAlignment(b == RightBtn ? 2 : b == CenterBtn ? 1 : 0);
        });
    TextRahmenCheck = new QCheckBox(picker::Text(FrameText), FontBox);
    TextRahmenCheck->setObjectName(QStringLiteral("TextRahmenCheck"));
    TextRahmenCheck->setGeometry(120, 50, 120, 22);
    connect(TextRahmenCheck, &QCheckBox::clicked, this,
            [this] { LineSpin->setEnabled(TextRahmenCheck->isChecked()); });
    OutText = new QPlainTextEdit(FontBox);
    OutText->setObjectName(QStringLiteral("OutText"));
    OutText->setGeometry(8, 78, 370, 94);
    // The text field follows the chosen family; size and style are read from their own controls
    // when storing.
    connect(Schriften, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        QFont f = OutText->font();
        f.setFamily(name);
        OutText->setFont(f);
    });
}

void TGlobalSymbDlg::BuildRect()
{
    RectBox = new QGroupBox(this);
    RectBox->setGeometry(166, 6, 386, 180);
    QORFarbverlauf = new TQORFarbverlauf(RectBox);
    QORFarbverlauf->setGeometry(8, 22, 370, 40);
    QORFarbverlauf->ColorGradient = true;
    FuellSpeedBttn = Toggle(RectBox, picker::Text(FillText), {8, 70, 110, 24});
    VerlaufSpeedBttn = Toggle(RectBox, picker::Text(GradientText), {124, 70, 110, 24});
    RahmenSpeedBttn = Toggle(RectBox, picker::Text(FrameColourButtonText), {240, 70, 110, 24});
    // ChooseTarget sets all three buttons, so a second click on the current one cannot leave them
    // all unchecked.
    connect(FuellSpeedBttn, &QPushButton::clicked, this, [this] { ChooseTarget(ctFill); });
    connect(VerlaufSpeedBttn, &QPushButton::clicked, this, [this] { ChooseTarget(ctGradient); });
    connect(RahmenSpeedBttn, &QPushButton::clicked, this, [this] { ChooseTarget(ctFrame); });
    FillCheck = new QCheckBox(picker::Text(FillText), RectBox);
    FillCheck->setGeometry(8, 104, 110, 22);
    VerlaufCheck = new QCheckBox(picker::Text(GradientText), RectBox);
    VerlaufCheck->setGeometry(124, 104, 110, 22);
    FrameCheck = new QCheckBox(picker::Text(FrameText), RectBox);
    FrameCheck->setGeometry(240, 104, 110, 22);
    // Ticked, the preview runs from the fill to the gradient colour; unticked, it shows the colour
    // being edited as a plain area. Neither stored colour changes, so ticking again brings the
    // same gradient back.
    connect(VerlaufCheck, &QCheckBox::clicked, this, [this] {
        if (VerlaufCheck->isChecked())
            ShowPreview(FFill, FGradient);
        else {
            const uint32_t shown = FTarget == ctGradient ? FGradient : FTarget == ctFrame ? FFrame : FFill;
            ShowPreview(shown, shown);
        }
    });
    connect(FrameCheck, &QCheckBox::clicked, this, [this] { LineSpin->setEnabled(FrameCheck->isChecked()); });
}

void TGlobalSymbDlg::BuildColours()
{
    BackColorFrame = new QGroupBox(this);
    BackColorFrame->setGeometry(8, 192, 544, 150);
    ColorGrid = new TColorGrid(BackColorFrame);
    ColorGrid->move(12, 24);
    connect(ColorGrid, &TColorGrid::CellClicked, this,
            [this](int i) { SetEditedColour(TDlg_Color::GridIndexToColour(i)); });
    // Takes the bar and value label by reference and so fills the member pointers of one colour
    // channel.
    const auto row = [this](int y, int textId, QScrollBar *&bar, QLabel *&value) {
        auto *l = new QLabel(picker::Text(textId) + QLatin1Char(':'), BackColorFrame);
        l->setGeometry(230, y, 60, 18);
        bar = new QScrollBar(Qt::Horizontal, BackColorFrame);
        bar->setRange(0, ChannelMax);
        bar->setGeometry(292, y, 200, 18);
        value = new QLabel(Padded(0), BackColorFrame);
        value->setGeometry(498, y, 34, 18);
        // Sent for changes made by code too, which is why MoveBars raises FMovingBars while it
        // works.
        connect(bar, &QScrollBar::valueChanged, this, &TGlobalSymbDlg::BarsChanged);
    };
    row(24, RedText, ScrollRed, LabelRed);
    row(52, GreenText, ScrollGreen, LabelGreen);
    row(80, BlueText, ScrollBlue, LabelBlue);
    StandardButton = new QPushButton(picker::Text(StandardText), BackColorFrame);
    StandardButton->setObjectName(QStringLiteral("StandardButton"));
    StandardButton->setGeometry(12, 110, 120, 26);
    connect(StandardButton, &QPushButton::clicked, this, [this] {
        // isHidden tells whether the group itself was hidden, whatever the state of the dialog
        // around it, so it reliably names the page in use.
        if (!FontBox->isHidden())
            StoreTextDefaults();
        else
            StoreBoxDefaults();
    });
}

void TGlobalSymbDlg::BuildButtons()
{
    BezeichnungsBox = new QGroupBox(this);
    BezeichnungsBox->setGeometry(166, 6, 386, 56);
    auto *label = new QLabel(picker::Text(NameText) + QLatin1Char(':'), BezeichnungsBox);
    label->setGeometry(8, 24, 80, 20);
    BezeichnungsEdit = new QLineEdit(BezeichnungsBox);
    BezeichnungsEdit->setObjectName(QStringLiteral("BezeichnungsEdit"));
    BezeichnungsEdit->setGeometry(90, 22, 286, 24);
    OKBtn = new QPushButton(picker::Text(picker::OkText), this);
    CancelBtn = new QPushButton(picker::Text(picker::CancelText), this);
    HelpBtn = new QPushButton(picker::Text(picker::HelpText), this);
    OKBtn->setDefault(true);
    // The buttons start at 260, 358 and 456. The compact layouts move them later.
    int x = 260;
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn}) {
        b->setGeometry(x, 352, 90, 28);
        x += 98;
    }
    // Closes with the picker's result codes; nothing is written to the object here, that is the
    // caller's step after an OK.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(picker::ResultOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(picker::ResultCancel); });
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(QLatin1String(HelpTopic)); });
}

void TGlobalSymbDlg::SetCaptions()
{
    setWindowTitle(picker::Text(TitleText));
    FontBox->setTitle(picker::Text(FontText));
    RectBox->setTitle(picker::Text(RectText));
    WerteBox->setTitle(picker::Text(ValuesText));
    // A start value: LoadText, LoadBox and ChooseTarget replace it with the name of the colour
    // being edited.
    BackColorFrame->setTitle(picker::Text(ColourText));
    BezeichnungsBox->setTitle(picker::Text(NameText));
}

void TGlobalSymbDlg::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (FontBox->isHidden())
        return;
    // Puts the caret at the end of the first line, so that typing continues there.
    QTextCursor c = OutText->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::EndOfBlock);
    OutText->setTextCursor(c);
    OutText->setFocus();
}

// ---- page objects -------------------------------------------------------------------

void TGlobalSymbDlg::LoadFromObject(const TFreeDrawMainObject &object)
{
    LeftEdit->setText(TextOf(PrintUnitsToMmText(object.x)));
    TopEdit->setText(TextOf(PrintUnitsToMmText(object.y)));
    // Remembered as text so that StoreToObject can tell an untouched width from an edited one.
    FWidthText = PrintUnitsToMmText(object.w);
    WidthEdit->setText(TextOf(FWidthText));
    HeightEdit->setText(TextOf(PrintUnitsToMmText(object.h)));
    // The object's class picks the group. For another class neither branch runs, and position and
    // size are what gets loaded.
    if (const auto *text = dynamic_cast<const TFreeDrawTextObject *>(&object)) {
        LoadText(*text);
        // LoadText leaves the alignment alone, so each of its callers sets it afterwards.
        SetAlignment(text->Alignment());
        // The frame of a page text cannot be changed here; StoreToObject carries its style bit
        // over from the object.
        TextRahmenCheck->hide();
    } else if (const auto *box = dynamic_cast<const TFreeDrawPaintBoxObject *>(&object)) {
        LoadBox(*box);
    }
}

void TGlobalSymbDlg::StoreToObject(TFreeDrawMainObject &object) const
{
    ParseMm(LeftEdit->text(), object.x);
    ParseMm(TopEdit->text(), object.y);
    // An untouched width is not written, so the object keeps its exact units instead of a value
    // converted to millimetre text and back.
    if (WidthEdit->text().toStdString() != FWidthText)
        ParseMm(WidthEdit->text(), object.w);
    ParseMm(HeightEdit->text(), object.h);
    if (auto *text = dynamic_cast<TFreeDrawTextObject *>(&object)) {
        const uint8_t style = uint8_t((FettBtn->isChecked() ? BoldBit : 0) | (KursivBtn->isChecked() ? ItalicBit : 0) |
                                      (UnterBtn->isChecked() ? UnderlineBit : 0));
        // The size goes back to sixths of a point, so 12.5 is stored as 75. The frame bit comes
        // from the object because its check box is hidden, and the colour from the bars, which
        // hold the text colour being edited.
        text->SetFont(Schriften->currentText().toStdString(), int32_t(std::lround(TextSizeSpin->value() * SizeFactor)),
                      uint8_t((text->Font.Style & FrameBit) | style), BarsColour());
        text->Font.Flag1 = uint8_t(Alignment());
        // Reverse of the replacement in LoadText, which turns each stored mark into a line break
        // again.
        text->Name = OutText->toPlainText().replace(QLatin1Char('\n'), QLatin1String(LineBreak)).toStdString();
    } else if (auto *box = dynamic_cast<TFreeDrawPaintBoxObject *>(&object)) {
        // Two equal colours mean no gradient and a line width of 0 means no frame; LoadBox reads
        // both back in this way.
        box->SetStyle(FFill, VerlaufCheck->isChecked() ? FGradient : FFill,
                      FrameCheck->isChecked() ? LineSpin->value() : 0, FFrame, FillCheck->isChecked());
    }
    // Called last, when position and size have their new values.
    object.NormalizeRect();
}

void TGlobalSymbDlg::LoadText(const TFreeDrawTextObject &text)
{
    FontBox->show();
    RectBox->hide();
    // From here on colour choices go to the text field's palette and no longer to one of the box
    // colours.
    FTarget = ctText;
    BackColorFrame->setTitle(picker::Text(TextCaption));
    // A font this system lacks stays the object's: OK must not swap it for
    // the first one of the list.
    const QString family = TextOf(text.Font.Name);
    if (!family.isEmpty() && Schriften->findText(family) < 0)
        Schriften->insertItem(0, family);
    // Searched again because the insertion above may have changed the index. An empty family is
    // not found and selects the first entry.
    const int found = Schriften->findText(family);
    Schriften->setCurrentIndex(found >= 0 ? found : 0);
    // Sixths of a point become points: 72 is shown as 12.0.
    TextSizeSpin->setValue(double(text.Font.Size) / SizeFactor);
    FettBtn->setChecked(text.Font.Style & BoldBit);
    KursivBtn->setChecked(text.Font.Style & ItalicBit);
    UnterBtn->setChecked(text.Font.Style & UnderlineBit);
    TextRahmenCheck->setChecked(text.Font.Style & FrameBit);
    QPalette pal = OutText->palette();
    pal.setColor(QPalette::Text, picker::FromColourWord(text.Font.Colour));
    OutText->setPalette(pal);
    // Shows the colour without counting as an edit. The bars then serve as the store of the text
    // colour.
    MoveBars(text.Font.Colour);
    OutText->setPlainText(TextOf(text.Name).replace(QLatin1String(LineBreak), QLatin1String("\n")));
}

void TGlobalSymbDlg::LoadBox(const TFreeDrawPaintBoxObject &box)
{
    RectBox->move(FontBox->x(), RectBox->y());
    RectBox->show();
    FontBox->hide();
    FTarget = ctFill;
    FuellSpeedBttn->setChecked(true);
    BackColorFrame->setTitle(picker::Text(FillCaption));
    FFill = box.FillC;
    FGradient = box.FillC2;
    FFrame = box.FrameC;
    ShowPreview(FFill, FGradient);
    // Setting a tick by code does not send clicked, so the handlers from BuildRect do not run
    // here. That is why the preview is set above and the width field is enabled below by hand.
    VerlaufCheck->setChecked(FFill != FGradient);
    FillCheck->setChecked(box.FillBox);
    FrameCheck->setChecked(box.FrameLine >= 1);
    LineSpin->setEnabled(box.FrameLine >= 1);
    LineSpin->setValue(box.FrameLine);
    // The bars start on the fill colour, matching the target chosen above.
    MoveBars(FFill);
}

// ---- font settings and coded texts ------------------------------------------------------

void TGlobalSymbDlg::LoadFontSetting(const TFontSetting &font, bool compact)
{
    for (QLineEdit *e : {LeftEdit, TopEdit, WidthEdit, HeightEdit}) {
        e->setText(QLatin1String(LoadedPosition));
        e->setEnabled(false);
    }
    // A temporary text object lets LoadText serve bare fonts too. It has to carry the text already
    // in the field, since LoadText writes the name back and would empty the field otherwise.
    TFreeDrawTextObject carrier;
    carrier.Font = font;
    carrier.Name = OutText->toPlainText().toStdString();
    LoadText(carrier);
    SetAlignment(font.Flag1);
    // The full form keeps the values, disabled, and the colours; the compact one drops both and
    // closes the gap.
    if (!compact)
        return;
    HideForFontOnly();
    int x = FontBox->x();
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn}) {
        // The buttons move up to where the hidden colour group began, one after the other with 8
        // pixels between them.
        b->move(x, BackColorFrame->y());
        x += b->width() + 8;
    }
    resize(width(), OKBtn->geometry().bottom() + style()->pixelMetric(QStyle::PM_TitleBarHeight) + CompactGap);
}

void TGlobalSymbDlg::HideForFontOnly()
{
    WerteBox->hide();
    StandardButton->hide();
    BackColorFrame->hide();
    // The font part takes the room of the values it no longer shows.
    FontBox->move(WerteBox->x(), FontBox->y());
    // Leaves the same margin on both sides. With the built sizes the font group covers 8 to 393,
    // and the width becomes 393 + 8 + 1 = 402.
    resize(FontBox->geometry().right() + WerteBox->x() + 1, height());
}

void TGlobalSymbDlg::LoadNamedFontText(const std::string &codedText, const std::string &name)
{
    const TFontText decoded = DecodeFontText(codedText);
    TFontSetting font;
    font.Name = decoded.FontName;
    // The coded text holds points and the font setting sixths: 12 becomes 72, which LoadText
    // divides back.
    font.Size = decoded.Size * SizeFactor;
    // Each decoded flag turns into its style bit; Flag1 and Flag3 together give 5.
    font.Style = uint8_t((decoded.Flag1 ? BoldBit : 0) | (decoded.Flag2 ? ItalicBit : 0) |
                         (decoded.Flag3 ? UnderlineBit : 0) | (decoded.Flag4 ? FrameBit : 0));
    font.Flag1 = uint8_t(decoded.Alignment);
    // Has to precede LoadFontSetting, which picks the text up from this field.
    OutText->setPlainText(TextOf(decoded.Plain));
    OutText->selectAll();
    // Not compact, because the name group has to be fitted in first and this method then places
    // font group and buttons itself.
    LoadFontSetting(font, false);
    HideForFontOnly();
    // Stacked from the top, each step using the geometry of the one before. The name group goes to
    // y 6 and ends at 61, the font group starts at 65 and ends at 244, and the buttons follow at
    // 249.
    BezeichnungsBox->move(FontBox->x(), WerteBox->y());
    BezeichnungsBox->show();
    BezeichnungsEdit->setText(TextOf(name));
    FontBox->move(FontBox->x(), BezeichnungsBox->geometry().bottom() + 4);
    int x = FontBox->x();
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn}) {
        b->move(x, FontBox->geometry().bottom() + 5);
        x += b->width() + 8;
    }
    resize(width(), OKBtn->geometry().bottom() + style()->pixelMetric(QStyle::PM_TitleBarHeight) + CompactGap);
}

void TGlobalSymbDlg::LoadFontText(const std::string &codedText)
{
    const TFontText decoded = DecodeFontText(codedText);
    TFontSetting font;
    font.Name = decoded.FontName;
    font.Size = decoded.Size * SizeFactor;
    font.Style = uint8_t((decoded.Flag1 ? BoldBit : 0) | (decoded.Flag2 ? ItalicBit : 0) |
                         (decoded.Flag3 ? UnderlineBit : 0) | (decoded.Flag4 ? FrameBit : 0));
    font.Flag1 = uint8_t(decoded.Alignment);
    OutText->setPlainText(TextOf(decoded.Plain));
    OutText->selectAll();
    // Works like LoadNamedFontText but without a name, so the compact layout does all the
    // arranging.
    LoadFontSetting(font, true);
}

std::string TGlobalSymbDlg::GetFontText() const
{
    // Counterpart of LoadFontText and LoadNamedFontText. The size is passed in points, not in
    // sixths, and the colour is not part of the coded text.
    return EncodeFontText(OutText->toPlainText().toStdString(), Alignment(), FettBtn->isChecked(),
                          KursivBtn->isChecked(), UnterBtn->isChecked(), TextRahmenCheck->isChecked(),
                          TextSizeSpin->value(), Schriften->currentText().toStdString());
}

std::string TGlobalSymbDlg::Name() const { return BezeichnungsEdit->text().toStdString(); }

// 0 is left, 1 centred and 2 right; with no button checked the answer is left.
int TGlobalSymbDlg::Alignment() const { return RightBtn->isChecked() ? 2 : CenterBtn->isChecked() ? 1 : 0; }

void TGlobalSymbDlg::SetAlignment(int alignment)
{
    // Any value other than 1 and 2 counts as left, so one button is checked whatever was stored.
    LeftBtn->setChecked(alignment != 1 && alignment != 2);
    CenterBtn->setChecked(alignment == 1);
    RightBtn->setChecked(alignment == 2);
}

// ---- defaults ----------------------------------------------------------------------------

void TGlobalSymbDlg::StoreTextDefaults() const
{
    if (ProgramSettings)
        ProgramSettings->SetString(Setting::TextToolFontName.Id, Schriften->currentText().toStdString());
    PutInteger(Setting::TextToolFontSize, int32_t(std::lround(TextSizeSpin->value() * SizeFactor)));
    PutInteger(Setting::TextToolColor, int32_t(BarsColour()));
    PutBoolean(Setting::TextToolBold, FettBtn->isChecked());
    PutBoolean(Setting::TextToolItalic, KursivBtn->isChecked());
    PutBoolean(Setting::TextToolUnderline, UnterBtn->isChecked());
    // The width carries the tick as well: 0 stands for no frame.
    PutInteger(Setting::TextToolFrameWidth, TextRahmenCheck->isChecked() ? LineSpin->value() : 0);
}

// Differs from StoreTextDefaults in keeping the frame as a yes or no without its width, and in
// storing the alignment too.
void TGlobalSymbDlg::StoreFontDefaults() const
{
    if (ProgramSettings)
        ProgramSettings->SetString(Setting::TextToolFontName.Id, Schriften->currentText().toStdString());
    PutInteger(Setting::TextToolColor, int32_t(BarsColour()));
    PutInteger(Setting::TextToolFontSize, int32_t(std::lround(TextSizeSpin->value() * SizeFactor)));
    PutBoolean(Setting::TextToolBold, FettBtn->isChecked());
    PutBoolean(Setting::TextToolItalic, KursivBtn->isChecked());
    PutBoolean(Setting::TextToolUnderline, UnterBtn->isChecked());
    PutBoolean(Setting::TextToolFrame, TextRahmenCheck->isChecked());
    PutInteger(Setting::TextToolValue, Alignment());
}

void TGlobalSymbDlg::StoreBoxDefaults() const
{
    PutInteger(Setting::AreaFirstColour, int32_t(FFill));
    // Without a gradient the fill colour is stored twice, the same convention as in StoreToObject.
    PutInteger(Setting::AreaSecondColour, int32_t(VerlaufCheck->isChecked() ? FGradient : FFill));
    PutBoolean(Setting::AreaFilled, FillCheck->isChecked());
    PutInteger(Setting::AreaFrameColour, int32_t(FFrame));
    PutInteger(Setting::AreaFrameWidth, FrameCheck->isChecked() ? LineSpin->value() : 0);
}

// ---- colours -------------------------------------------------------------------------------

void TGlobalSymbDlg::ChooseTarget(int target)
{
    // Indexed by the target, so ctFill, ctGradient and ctFrame have to be 0, 1 and 2. ctText has
    // no entry and must not be passed in.
    static constexpr std::array<int, 3> Captions{FillCaption, GradientCaption, FrameCaption};
    FTarget = target;
    FuellSpeedBttn->setChecked(target == ctFill);
    VerlaufSpeedBttn->setChecked(target == ctGradient);
    RahmenSpeedBttn->setChecked(target == ctFrame);
    BackColorFrame->setTitle(picker::Text(Captions[std::size_t(target)]));
    // The bars jump to the colour of the new target; the guard in MoveBars keeps this from being
    // taken as an edit.
    MoveBars(target == ctGradient ? FGradient : target == ctFrame ? FFrame : FFill);
}

void TGlobalSymbDlg::SetEditedColour(uint32_t colour)
{
    // Keeps the three colour bytes and drops whatever stands above them.
    colour &= 0xFFFFFF;
    const bool gradient = VerlaufCheck->isChecked();
    switch (FTarget) {
    case ctFill:
        FFill = colour;
        // Without a gradient both ends get the new fill colour, so the preview is a plain area.
        ShowPreview(colour, gradient ? FGradient : FFill);
        break;
    case ctGradient:
        FGradient = colour;
        // Without a gradient the second colour is previewed alone; it is remembered, though
        // storing uses the fill colour until the gradient is ticked.
        ShowPreview(gradient ? FFill : FGradient, colour);
        break;
    case ctFrame:
        FFrame = colour;
        ShowPreview(colour, colour);
        break;
    // No member keeps the text colour: the palette shows it and the bars, moved below, hold it for
    // storing.
    case ctText: {
        QPalette pal = OutText->palette();
        pal.setColor(QPalette::Text, picker::FromColourWord(colour));
        OutText->setPalette(pal);
        break;
    }
    default: ShowPreview(colour, colour); break;
    }
    // Needed after a click in the grid. After a change at the bars they already have these values,
    // so nothing moves.
    MoveBars(colour);
}

void TGlobalSymbDlg::ShowPreview(uint32_t start, uint32_t end)
{
    QORFarbverlauf->SetColor(picker::FromColourWord(start));
    QORFarbverlauf->SetColor2(picker::FromColourWord(end));
}

void TGlobalSymbDlg::MoveBars(uint32_t colour)
{
    // Each setValue can call BarsChanged at once. Without this flag the new red would be joined
    // with the old green and blue and stored as an edited colour.
    FMovingBars = true;
    // Red is the lowest byte: 0x8040FF gives red 255, green 64 and blue 128.
    ScrollRed->setValue(int(colour & 0xFF));
    ScrollGreen->setValue(int((colour >> 8) & 0xFF));
    ScrollBlue->setValue(int((colour >> 16) & 0xFF));
    FMovingBars = false;
    LabelRed->setText(Padded(ScrollRed->value()));
    LabelGreen->setText(Padded(ScrollGreen->value()));
    LabelBlue->setText(Padded(ScrollBlue->value()));
}

void TGlobalSymbDlg::BarsChanged()
{
    LabelRed->setText(Padded(ScrollRed->value()));
    LabelGreen->setText(Padded(ScrollGreen->value()));
    LabelBlue->setText(Padded(ScrollBlue->value()));
    // A move by the user is an edit; one made by MoveBars just refreshes the numbers.
    if (!FMovingBars)
        SetEditedColour(BarsColour());
}

uint32_t TGlobalSymbDlg::BarsColour() const
{
    // Reverse of the split in MoveBars: 255, 64 and 128 give 0x8040FF. The bars' range of 0 to 255
    // keeps the channels from running into each other.
    return uint32_t(ScrollRed->value()) | uint32_t(ScrollGreen->value()) << 8 | uint32_t(ScrollBlue->value()) << 16;
}
