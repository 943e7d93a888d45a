/*
 * Shows the entries of the dialog's working hot-key table as list rows and lets the user give an
 * entry a new key, remove its key or restore the defaults. A row number is also the table index,
 * so list and table must stay in the same order. Assigning a key takes three steps that share
 * FCapture and FPending: one press of SaveHotKeyBttn starts the capture, CaptureKey passes key
 * presses to CaptureVirtualKey, and a second press writes the pending key. Edits go to the
 * dialog's copy of the table and reach the program only when the dialog commits.
 */
#include "options/TOption_KeySettings_Frame.h"

#include "base/HotKeys.h"
#include "base/ui/KeyMapping.h"
#include "options/OptionWidgets.h"
#include "options/TOptionRowDelegate.h"
#include "options/TOptionenDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int KeyInUseText = 1906;
constexpr int PressKeyText = 1901;
constexpr int ApplyText = 1902;
constexpr int ApplyCapturingText = 1907;
constexpr int NoKeyText = 1904;
constexpr int NoKeyCapturingText = 1908;
constexpr uint16_t ShiftKey = 16;
const QColor NoneRed(0xFF, 0, 0); // $0000FF
constexpr int KeyNameX = 2;
constexpr int ActionNameX = 48;
constexpr int KeyRowBaselineAbove = 2;

// Key name and action name; "None" rows in red.
std::vector<TOptionRowDelegate::TColumn> KeyRowColumns(const QString& text)
{
    // Only the first semicolon separates the columns: "F5;Play" gives "F5" and "Play". Without one
    // the whole text is the key and the action stays empty.
    const int cut = int(text.indexOf(QLatin1Char(';')));
    const QString key = cut < 0 ? text : text.left(cut);
    const QColor colour = key == QLatin1String("None") ? NoneRed : QColor();
    return {{KeyNameX, key, colour}, {ActionNameX, cut < 0 ? QString() : text.mid(cut + 1), colour}};
}

void SetLabelColour(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace

TOption_KeySettings_Frame::TOption_KeySettings_Frame(QWidget* parent) : TOptionPage(parent)
{
    setObjectName(QStringLiteral("Option_KeySettings_Frame"));
    GroupBox = MakeGroup(this, "GroupBox", 8, 4, 503, 444);
    Panel1 = new QWidget(GroupBox);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(10, 22, 483, 44);
    PaintBackground(Panel1, Qt::white);
    TasteLabel = MakeLabel(Panel1, "TasteLabel", 8, 4, 200, 18);
    BeschreibungLabel = MakeLabel(Panel1, "BeschreibungLabel", 8, 22, 470, 18);
    QFont bold = TasteLabel->font();
    bold.setBold(true);
    TasteLabel->setFont(bold);
    KeyListBox = new QListWidget(GroupBox);
    KeyListBox->setObjectName(QStringLiteral("KeyListBox"));
    KeyListBox->setGeometry(10, 72, 483, 326);
    // Items hold one plain string that KeyRowColumns splits, so item texts must keep the
    // key;action form RowText builds.
    KeyListBox->setItemDelegate(new TOptionRowDelegate(RowHeight, KeyRowBaselineAbove, KeyRowColumns, KeyListBox));
    KeyListBox->setUniformItemSizes(true);
    SaveHotKeyBttn = MakeButton(GroupBox, "SaveHotKeyBttn", 10, 406, 150, 28);
    NoFuncBttn = MakeButton(GroupBox, "NoFuncBttn", 168, 406, 150, 28);
    StandardButton = MakeButton(GroupBox, "StandardButton", 343, 406, 150, 28);
    // Without a focus policy a click on a button does not take the keyboard focus, and Tab does
    // not stop there.
    for (QPushButton* b : {SaveHotKeyBttn, NoFuncBttn, StandardButton})
        b->setFocusPolicy(Qt::NoFocus);
    // This signal also fires for moves by keyboard and for setCurrentRow, which FillKeyList relies
    // on to refresh the labels.
    connect(KeyListBox, &QListWidget::currentRowChanged, this, [this] { KeyListBoxClick(); });
    connect(KeyListBox, &QListWidget::itemDoubleClicked, this, [this] { KeyListBoxDblClick(); });
    connect(SaveHotKeyBttn, &QPushButton::clicked, this, [this] { SaveHotKeyBttnClick(); });
    connect(NoFuncBttn, &QPushButton::clicked, this, [this] { NoFuncBttnClick(); });
    connect(StandardButton, &QPushButton::clicked, this, [this] { StandardButtonClick(); });
}

// Null when the page has no dialog. RowText and ShowEntry use the result untested, so their
// callers must check first.
THotKeys* TOption_KeySettings_Frame::Keys() const
{
    TOptionenDialog* dlg = Dialog();
    return dlg ? &dlg->WorkingHotKeys() : nullptr;
}

void TOption_KeySettings_Frame::ApplyLanguageTexts()
{
    GroupBox->setTitle(Lang(1900));
    StandardButton->setText(Lang(1903));
    SaveHotKeyBttn->setText(Lang(FCapture ? ApplyCapturingText : ApplyText));
    NoFuncBttn->setText(Lang(FCapture ? NoKeyCapturingText : NoKeyText));
    // An empty list has not been shown yet; ShowPage fills it later.
    if (Keys() && KeyListBox->count())
        FillKeyList();
}

QString TOption_KeySettings_Frame::RowText(int index) const
{
    const auto [action, key] = Keys()->GetEntryTexts(index);
    return QString::fromStdString(key + ";" + action);
}

void TOption_KeySettings_Frame::FillKeyList()
{
    THotKeys* keys = Keys();
    if (!keys)
        return;
    // clear() loses the current row, so it is kept here; selecting it again runs KeyListBoxClick,
    // which renews both labels and ends a running capture.
    const int row = KeyListBox->currentRow();
    KeyListBox->clear();
    for (int i = 0; i <= HotKeysLastIndex(); ++i)
        KeyListBox->addItem(RowText(i));
    if (row >= 0)
        KeyListBox->setCurrentRow(row);
}

// Also harmless when nothing is being captured. FPending has to go along with FCapture, because
// SaveHotKeyBttnClick would still write a pending key with FCapture off. Labels and the enabled
// state of NoFuncBttn are left to the callers.
void TOption_KeySettings_Frame::EndCapture()
{
    FCapture = false;
    FPending = NoKey;
    KeyListBox->setEnabled(true);
    SaveHotKeyBttn->setText(Lang(ApplyText));
    NoFuncBttn->setText(Lang(NoKeyText));
}

void TOption_KeySettings_Frame::ShowPage()
{
    FillKeyList();
    EndCapture();
}

void TOption_KeySettings_Frame::ShowEntry(int index, bool red)
{
    const auto [action, key] = Keys()->GetEntryTexts(index);
    TasteLabel->setText(QString::fromStdString(key));
    BeschreibungLabel->setText(QString::fromStdString(action));
    SetLabelColour(TasteLabel, red ? NoneRed : Qt::black);
    SetLabelColour(BeschreibungLabel, red ? NoneRed : Qt::black);
}

void TOption_KeySettings_Frame::KeyListBoxClick()
{
    const int row = KeyListBox->currentRow();
    if (row < 0 || !Keys())
        return;
    if (FCapture)
        EndCapture();
    ShowEntry(row, false);
    // Code 0 means the entry has no key, so there is nothing to remove.
    NoFuncBttn->setEnabled(Keys()->GetKey(row) != 0);
}

// The first press starts a capture, the next one ends it. With row 3 selected, a press sets
// FCapture, a free key with code 65 makes FPending 65, and the second press calls SetKey(3, 65).
void TOption_KeySettings_Frame::SaveHotKeyBttnClick()
{
    const int row = KeyListBox->currentRow();
    if (row < 0 || !Keys())
        return;
    TasteLabel->clear();
    if (FCapture || FPending != NoKey) {
        KeyListBox->setEnabled(true);
        if (FPending != NoKey) {
            // Must come before EndCapture, which resets FPending. The cast loses nothing, since a
            // pending value other than NoKey always came from a uint16_t.
            Keys()->SetKey(row, uint16_t(FPending));
            KeyListBox->item(row)->setText(RowText(row));
            ShowEntry(row, false);
        }
        EndCapture();
        NoFuncBttn->setEnabled(Keys()->GetKey(row) != 0);
        return;
    }
    BeschreibungLabel->setText(Lang(PressKeyText));
    SetLabelColour(BeschreibungLabel, NoneRed);
    // The disabled list keeps the row fixed, so the captured key goes to the entry the capture
    // began with.
    KeyListBox->setEnabled(false);
    SaveHotKeyBttn->setText(Lang(ApplyCapturingText));
    NoFuncBttn->setText(Lang(NoKeyCapturingText));
    // During a capture this button cancels, so it must work even for an entry without a key.
    NoFuncBttn->setEnabled(true);
    FCapture = true;
}

void TOption_KeySettings_Frame::CaptureVirtualKey(uint16_t key)
{
    const int row = KeyListBox->currentRow();
    if (!FCapture || key == ShiftKey || row < 0 || !Keys())
        return;
    // A free key only becomes pending, and a later free key replaces it; the table stays unchanged
    // until SaveHotKeyBttn is pressed again.
    if (Keys()->FindKey(key) == HotKeyNotFound) {
        FPending = key;
        const auto [action, name] = Keys()->GetEntryTexts(row);
        BeschreibungLabel->setText(QString::fromStdString(KeyCodeToName(key) + " - " + action));
        SetLabelColour(BeschreibungLabel, Qt::black);
    } else {
        BeschreibungLabel->setText(Lang(KeyInUseText));
        SetLabelColour(BeschreibungLabel, NoneRed);
    }
}

bool TOption_KeySettings_Frame::CaptureKey(QKeyEvent* event)
{
    if (!FCapture)
        return false;
    // A key without a virtual-key code gives 0 and is swallowed without effect.
    const uint16_t vk = QtKeyToVirtualKey(event->key());
    if (vk)
        CaptureVirtualKey(vk);
    // While capturing no key reaches a control: Enter and Escape would
    // close the dialog.
    return true;
}

// Cancels a running capture and shows the entry's stored texts again; otherwise it removes the key
// from the table at once, with no second press needed.
void TOption_KeySettings_Frame::NoFuncBttnClick()
{
    const int row = KeyListBox->currentRow();
    if (FCapture) {
        EndCapture();
        if (row >= 0)
            ShowEntry(row, false);
        return;
    }
    if (row < 0 || !Keys())
        return;
    Keys()->SetKey(row, 0);
    KeyListBox->item(row)->setText(RowText(row));
    ShowEntry(row, true);
    NoFuncBttn->setEnabled(false);
}

void TOption_KeySettings_Frame::StandardButtonClick()
{
    if (!Keys())
        return;
    Keys()->SetDefaultKeys();
    FillKeyList();
    EndCapture();
    // With no row selected FillKeyList does not touch the labels, so a red left from before is
    // cleared here.
    SetLabelColour(TasteLabel, Qt::black);
    SetLabelColour(BeschreibungLabel, Qt::black);
}

void TOption_KeySettings_Frame::KeyListBoxDblClick()
{
    // Makes the call below start a capture instead of ending one.
    FCapture = false;
    SaveHotKeyBttnClick();
}
