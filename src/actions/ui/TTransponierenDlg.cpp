/*
 * One dialog serves three jobs: choosing an interval, choosing a key for a bar and confirming the
 * removal of a key change. The constructor builds the interval form, and one of the SetupFor
 * methods then adapts labels, scroll bar and help topic. The setups do not undo each other, so a
 * dialog should be set up once, before it is shown. Moving the scroll bar updates the second key
 * display, and FDirectKey decides whether the position means a key or an interval. After OK the
 * caller reads GetSemitones or GetScrollPosition, depending on the setup it chose.
 */
#include "actions/ui/TTransponierenDlg.h"

#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/Qor_Scroll.h"
#include "controls/TTuneGroup.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "song/TTonartListe.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr int TextCaption = 8330;
constexpr int TextKeyLabel = 8331;
constexpr int TextResultLabel = 8332;
constexpr int TextChords = 8333;
constexpr int TextTransposeKeyLabel = 8334;
constexpr int TransponierenDlgTextBar = 8335;
constexpr int TextKeyChange = 8336;
constexpr int TextKeyDelete = 8337;
const QString HelpKey = QStringLiteral("?3314_7,a3,a33");
const QString HelpTranspose = QStringLiteral("?3314_9,a3,a33");

constexpr int TransponierenDlgFormWidth = 330;
constexpr int TransponierenDlgFormHeight = 250;
constexpr int LargeStep = 6;
constexpr int ScrollerWidth = 20;
constexpr int KeyScrollerWidth = 30;
// The scroll bar's maximum for choosing a key, so there are 16 positions.
constexpr int KeyCount = 15; // key indexes 0..15
constexpr int PanelKeyX = 24;
const QColor PanelBorder{160, 157, 148}; // 0x949DA0
const QColor ScrollTrack{208, 204, 195}; // 0xC3CCD0
constexpr int StaffLines = 5;

enum : int { HelpNone = 0, HelpTransposeMode = 1, HelpKeyMode = 2 };

} // namespace

// Refers to the dialog constructed last and owns nothing.
TTransponierenDlg *TTransponierenDlg::Current = nullptr;

TTransponierenDlg::TTransponierenDlg(QWidget *owner) : QDialog(owner)
{
    DevDlg::SetupForm(this, TextCaption, TransponierenDlgFormWidth, TransponierenDlgFormHeight);
    C2_QORPanel1 = new TC2_QORPanel(this);
    C2_QORPanel1->setGeometry(8, 8, TransponierenDlgFormWidth - 16, TransponierenDlgFormHeight - 56);
    C2_QORPanel1->SetBorderColor(PanelBorder);
    TonartLabel = DevDlg::MakeLabel(C2_QORPanel1, {}, QRect(12, 8, 130, 16));
    TransposeLabel = DevDlg::MakeLabel(C2_QORPanel1, {}, QRect(160, 8, 130, 16));
    VonTune = new TTuneGroup(C2_QORPanel1);
    VonTune->setGeometry(12, 26, 140, 90);
    NachTune = new TTuneGroup(C2_QORPanel1);
    NachTune->setGeometry(160, 26, 140, 90);
    PlusMinusLabel = DevDlg::MakeLabel(C2_QORPanel1, QStringLiteral("-/+"), QRect(12, 122, 30, 18));
    TransposePanel = DevDlg::MakeLabel(C2_QORPanel1, QStringLiteral("0"), QRect(48, 120, 90, 22));
    TransposePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    TransposePanel->setAlignment(Qt::AlignCenter);
    TransposeScrollBar = new TALScrollBar(C2_QORPanel1);
    TransposeScrollBar->setGeometry(12, 150, TransponierenDlgFormWidth - 40, 17);
    // Positions 0 to 48 stand for -24 to +24 semitones, with the start at 24 for no change.
    TransposeScrollBar->SetMin(0);
    TransposeScrollBar->SetMax(Range);
    TransposeScrollBar->SetPosition(Centre);
    TransposeScrollBar->SetLargeChange(LargeStep);
    TransposeScrollBar->SetScrollerWidth(ScrollerWidth);
    TransposeScrollBar->SetBarColor(ScrollTrack);
    ChordsCheckBox = new TC2_CheckBox(C2_QORPanel1);
    ChordsCheckBox->setGeometry(160, 122, 140, 18);
    ChordsCheckBox->SetChecked(true);
    // Hidden but checked until SetupTranspose decides on it.
    ChordsCheckBox->hide();
    GlobalTransposeCheckBox = new TC2_CheckBox(C2_QORPanel1);
    GlobalTransposeCheckBox->setGeometry(12, 172, 140, 18);
    GlobalTransposeCheckBox->setEnabled(false);
    GlobalTransposeCheckBox->hide();
    const int y = TransponierenDlgFormHeight - 40;
    OkBtn = DevDlg::MakeButton(this, DevDlg::TextOk, TransponierenDlgFormWidth - 255, y, DevDlg::mrOk);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = DevDlg::MakeButton(this, DevDlg::TextCancel, TransponierenDlgFormWidth - 170, y, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, DevDlg::TextHelp, TransponierenDlgFormWidth - 85, y, 0);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TTransponierenDlg::HelpBtnClick);
    // Connected after the bar has its range and position, so building the form does not run the
    // handler.
    connect(TransposeScrollBar, &TAlCustomScrollBar::OnChange, this, [this] { TransposeScrollBarChange(); });
    SetCaptions();
    Current = this;
}

TTransponierenDlg::~TTransponierenDlg()
{
    // A newer dialog may have taken over the reference; destroying the older one must not clear
    // it.
    if (Current == this)
        Current = nullptr;
}

// Sets the general texts. The setups replace several of them, so calling this afterwards would put
// the general title and labels back.
void TTransponierenDlg::SetCaptions()
{
    setWindowTitle(DevDlg::Text(TextCaption));
    TonartLabel->setText(DevDlg::Text(TextKeyLabel));
    TransposeLabel->setText(DevDlg::Text(TextResultLabel));
    ChordsCheckBox->SetCaption(DevDlg::Text(TextChords));
}

// Both key displays go through here, so they can differ in nothing but the key.
void TTransponierenDlg::ShowKey(TTuneGroup *tune, int key)
{
    tune->SetAllValues(key, false, true, 0, StaffLines, 0);
    tune->update();
}

// Common part of the two interval setups. It leaves the scroll bar untouched and relies on the
// constructor's range and centre position, which the "0" in the panel has to match. Both displays
// start with the same key.
void TTransponierenDlg::SetupTranspose(uint8_t key, bool chordOption)
{
    FStartKey = key;
    FDirectKey = false;
    ChordsCheckBox->setVisible(chordOption);
    ShowKey(VonTune, key);
    ShowKey(NachTune, key);
    TransposePanel->setText(QStringLiteral("0"));
    TransposeLabel->setText(DevDlg::Text(TextResultLabel));
    TonartLabel->setText(DevDlg::Text(TextTransposeKeyLabel));
    setWindowTitle(DevDlg::Text(TextCaption));
    FHelpMode = HelpTransposeMode;
}

void TTransponierenDlg::SetupForSongTranspose(uint8_t key) { SetupTranspose(key, true); }
void TTransponierenDlg::SetupForKey(uint8_t key) { SetupTranspose(key, false); }

void TTransponierenDlg::SetupForKeyChange(uint8_t key, int32_t bar)
{
    FStartKey = key;
    // Set before the scroll bar is changed: if the bar reports a change meanwhile, the handler
    // must read the position as a key and leave the panel's text alone.
    FDirectKey = true;
    PlusMinusLabel->hide();
    TransposeScrollBar->SetMax(KeyCount);
    TransposeScrollBar->SetScrollerWidth(KeyScrollerWidth);
    // The bar starts on the present key, so confirming without moving it returns that same key.
    TransposeScrollBar->SetPosition(key);
    // The -/+ label is gone, so the panel moves left, from 48 to 24.
    TransposePanel->move(PanelKeyX, TransposePanel->y());
    TransposePanel->setText(DevDlg::Text(TransponierenDlgTextBar) + QLatin1Char(' ') + QString::number(bar));
    ShowKey(VonTune, key);
    ShowKey(NachTune, key);
    TransposeLabel->setText(DevDlg::Text(TextKeyChange));
    TonartLabel->setText(DevDlg::Text(TextKeyLabel));
    setWindowTitle(DevDlg::Text(TextKeyChange));
    FHelpMode = HelpKeyMode;
}

void TTransponierenDlg::SetupForKeyDelete(uint8_t formerKey, uint8_t key, int32_t bar)
{
    FStartKey = formerKey;
    PlusMinusLabel->hide();
    // There is nothing to choose here; the displays show the two keys and the answer is just OK or
    // Cancel.
    TransposeScrollBar->SetEnabled(false);
    ShowKey(VonTune, formerKey);
    ShowKey(NachTune, key);
    TransposePanel->setText(DevDlg::Text(TransponierenDlgTextBar) + QLatin1Char(' ') + QString::number(bar));
    TransposeLabel->setText(DevDlg::Text(TextKeyDelete));
    TonartLabel->setText(DevDlg::Text(TextKeyLabel));
    setWindowTitle(DevDlg::Text(TextKeyDelete));
    FHelpMode = HelpKeyMode;
}

// Meaningful after an interval setup: position 31 gives 7, position 0 gives -24. After
// SetupForKeyChange the position itself is the key index, and GetScrollPosition is the one to
// read.
int TTransponierenDlg::GetSemitones() const { return TransposeScrollBar->Position() - Centre; }
int TTransponierenDlg::GetScrollPosition() const { return TransposeScrollBar->Position(); }

void TTransponierenDlg::TransposeScrollBarChange()
{
    const int position = TransposeScrollBar->Position();
    // The panel holds the bar number in this mode and must not be overwritten.
    if (FDirectKey) {
        ShowKey(NachTune, position);
        return;
    }
    // The result is worked out from the starting key each time, so dragging back and forth does
    // not add up. Position 26 means +2 and shows "2".
    ShowKey(NachTune, TransposeKeyIndex(FStartKey, position - Centre, false));
    TransposePanel->setText(QString::number(position - Centre));
}

// Before any setup the mode is HelpNone and the button does nothing.
void TTransponierenDlg::HelpBtnClick()
{
    if (FHelpMode == HelpKeyMode)
        ShowHelpTopic(HelpKey);
    else if (FHelpMode == HelpTransposeMode)
        ShowHelpTopic(HelpTranspose);
}

// Escape ends with the same code as the Cancel button; other keys keep QDialog's handling.
void TTransponierenDlg::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        done(DevDlg::mrCancel);
        return;
    }
    QDialog::keyPressEvent(e);
}
