/*
 * Lets the user set a font's name, size and styles and shows a live sample. The opener fills
 * FontName, Size and Divisor before showing; showEvent runs PrepareShow, which turns them into a
 * list entry and a spin value with signals blocked and then updates the sample once. After that,
 * changes by the user run UpdateSample. FontName follows the list at once, while Size is written
 * back by OKBtnClick. The style buttons hold their own state, for the opener to set and read.
 */
#include "controls/D_FontV6.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/PickerDialogs.h"
#include "controls/QOR_WinCtrl.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

TFontV6Dlg *FontV6Dlg = nullptr;

namespace {

constexpr int FontV6TitleText = 7530;
constexpr int GroupText = 7531;
constexpr int SizeText = 7532;
constexpr const char *FontV6HelpTopic = "?71d,a7,a71";
constexpr const char *SampleText = "abcdefg   ABCDEFG";

// Each toggle is a group of its own that may be all up.
TC2_SpeedBttn *StyleButton(QWidget *parent, const QString &caption, int x, int group)
{
    auto *b = new TC2_SpeedBttn(parent);
    b->setText(caption);
    b->SetGroupIndex(group);
    b->SetAllowAllUp(true);
    b->setGeometry(x, 62, 24, 22);
    return b;
}

} // namespace

TFontV6Dlg::TFontV6Dlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontV6Dlg"));
    picker::PrepareDialog(*this);
    setFixedSize(400, 230);
    GroupBox1 = new TC2_QORGroupBox(this);
    GroupBox1->SetBorderColor(picker::FromColourWord(picker::GroupFrameColour));
    GroupBox1->setGeometry(8, 6, 384, 96);
    FontComboBox2 = new TFontComboBox(GroupBox1);
    FontComboBox2->setObjectName(QStringLiteral("FontComboBox2"));
    FontComboBox2->setGeometry(10, 24, 240, 24);
    auto *sizeLabel = new QLabel(picker::Text(SizeText) + QStringLiteral(":"), GroupBox1);
    sizeLabel->setGeometry(262, 28, 50, 18);
    ValueSpin = new QSpinBox(GroupBox1);
    ValueSpin->setObjectName(QStringLiteral("ValueSpin"));
    ValueSpin->setRange(TFontV6Dlg::MinPoints, TFontV6Dlg::MaxPoints);
    ValueSpin->setGeometry(314, 24, 56, 24);
    FettBtn = StyleButton(GroupBox1, QStringLiteral("F"), 10, 1);
    KursivBtn = StyleButton(GroupBox1, QStringLiteral("K"), 38, 2);
    UnterBtn = StyleButton(GroupBox1, QStringLiteral("U"), 66, 3);
    FrameBtn = StyleButton(GroupBox1, QStringLiteral("R"), 94, 4);
    Panel2 = new QWidget(this);
    Panel2->setAutoFillBackground(true);
    Panel2->setPalette(QPalette(Qt::white));
    Panel2->setGeometry(8, 110, 384, 70);
    TestText = new QLabel(QString::fromLatin1(SampleText), Panel2);
    TestText->setObjectName(QStringLiteral("TestText"));
    TestText->move(8, 8);
    OKBtn = picker::MakeButton(this, picker::OkText, 114, 194);
    OKBtn->setDefault(true);
    CancelBtn = picker::MakeButton(this, picker::CancelText, 207, 194);
    HelpBtn = picker::MakeButton(this, picker::HelpText, 300, 194);
    connect(OKBtn, &QAbstractButton::clicked, this, [this] {
        // Size and FontName must be written before done hands the result to the opener.
        OKBtnClick();
        done(picker::ResultOk);
    });
    connect(CancelBtn, &QAbstractButton::clicked, this, [this] { done(picker::ResultCancel); });
    connect(HelpBtn, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QString::fromLatin1(FontV6HelpTopic)); });
    connect(FontComboBox2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            FontName = FontComboBox2->itemText(i);
        UpdateSample();
    });
    connect(ValueSpin, &QSpinBox::valueChanged, this, &TFontV6Dlg::UpdateSample);
    for (TC2_SpeedBttn *b : {FettBtn, KursivBtn, UnterBtn, FrameBtn})
        connect(b, &QAbstractButton::clicked, this, &TFontV6Dlg::UpdateSample);
    setWindowTitle(picker::Text(FontV6TitleText));
    GroupBox1->setTitle(picker::Text(GroupText));
    FontV6Dlg = this;
}

TFontV6Dlg::~TFontV6Dlg()
{
    if (FontV6Dlg == this)
        FontV6Dlg = nullptr;
}

// Reads the spin box, not Size. FrameBtn triggers this too but has no effect on the sample.
void TFontV6Dlg::UpdateSample()
{
    QFont f(FontName);
    f.setPointSize(std::max(1, ValueSpin->value()));
    f.setBold(FettBtn->isChecked());
    f.setItalic(KursivBtn->isChecked());
    f.setUnderline(UnterBtn->isChecked());
    TestText->setFont(f);
    TestText->adjustSize();
    // The label starts 8 pixels into a panel 384 wide; the cap of 360 ends it at 368, and a longer
    // sample is cut off there.
    if (TestText->width() > SampleMaxWidth)
        TestText->resize(SampleMaxWidth, TestText->height());
}

// The entry of the font itself; else the last entry whose name the font's
// name holds ("Arial" for "Arial Narrow Bold"); else the font is not
// installed here ("Arial" on most Linux desktops): it gets an entry of its
// own, so that OK keeps it rather than the first family of the list.
int TFontV6Dlg::FontEntry()
{
    // MatchFixedString ignores case, while the search for a contained name below heeds it.
    if (const int exact = FontComboBox2->findText(FontName, Qt::MatchFixedString); exact >= 0)
        return exact;
    // There is no break, so the last match wins: with Arial and Arial Narrow listed in that order,
    // Arial Narrow Bold gets Arial Narrow.
    int contained = -1;
    for (int i = 0; i < FontComboBox2->count(); ++i)
        if (!FontComboBox2->itemText(i).isEmpty() && FontName.contains(FontComboBox2->itemText(i)))
            contained = i;
    // An empty name gets entry 0 and adds nothing to the list.
    if (contained >= 0 || FontName.isEmpty())
        return std::max(contained, 0);
    // Inserting at the top shifts the current index, and the signal would let the handler
    // overwrite FontName with the entry chosen before. The next call finds the new entry by its
    // exact name, so it is added once.
    const QSignalBlocker block(FontComboBox2);
    FontComboBox2->insertItem(0, FontName);
    return 0;
}

void TFontV6Dlg::PrepareShow()
{
    const int chosen = FontEntry();
    {
        // Unblocked, a merely similar entry would replace FontName here, before the user chose
        // anything.
        const QSignalBlocker block(FontComboBox2);
        FontComboBox2->setCurrentIndex(FontComboBox2->count() > 0 ? chosen : -1);
    }
    const QSignalBlocker block(ValueSpin);
    // Size 72 with divisor 6 shows 12; 75 also shows 12, and OK then stores 72. The spin box
    // clamps to 1 to 60, so a Size of 0 shows 1.
    ValueSpin->setValue(Divisor > 0 ? Size / Divisor : Size);
    UpdateSample();
    FontComboBox2->update();
}

void TFontV6Dlg::OKBtnClick()
{
    Size = ValueSpin->value() * Divisor;
    if (FontComboBox2->currentIndex() >= 0)
        FontName = FontComboBox2->currentText();
}

void TFontV6Dlg::showEvent(QShowEvent *e)
{
    PrepareShow();
    QDialog::showEvent(e);
}

void TFontV6Dlg::keyPressEvent(QKeyEvent *e)
{
    // The base class would close the dialog with result 0 here.
    if (e->key() == Qt::Key_Escape) {
        done(picker::ResultEscape);
        return;
    }
    QDialog::keyPressEvent(e);
}
