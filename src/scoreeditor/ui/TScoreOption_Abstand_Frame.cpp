/*
 * Shows the spacing values as a list of rows beside four mode buttons and one number field.
 * Loading fills the working copy FValues and the list; choosing a row puts its value into the
 * field, and typing there writes back to FValues and to that row's text. Storing walks the same
 * rows and writes each value under its setting id. Rows, setting ids and places in FValues are
 * three different numberings, joined by RowDefs and SlotOfRow, so a change to one has to be
 * checked against the other two.
 */
#include "scoreeditor/ui/TScoreOption_Abstand_Frame.h"

#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "controls/C2_Containers.h"
#include "controls/TNumberField.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <string>

using namespace ScoreOptions;

namespace {

// Each row's name is a language text; the English ones are the layout's
// own names of the values.
struct TRowDef {
    int Text;
    int32_t Setting;
};
constexpr int FirstRowText = 16540;
// The order here is the order of the list. The text ids run on without a gap, but the setting ids
// do not: row 3 has 2531 between 2502 and 2503. A row number therefore can't be turned into a
// setting id or a value index by adding an offset.
const std::array<TRowDef, TScoreOption_Abstand_Frame::RowCount> RowDefs{{
    {FirstRowText + 0, 2501},  // Dot 1
    {FirstRowText + 1, 2502},  // 1
    {FirstRowText + 2, 2531},  // DoubleDot 2
    {FirstRowText + 3, 2503},  // Dot 2
    {FirstRowText + 4, 2504},  // 2
    {FirstRowText + 5, 2532},  // DoubleDot 4
    {FirstRowText + 6, 2505},  // Dot 4
    {FirstRowText + 7, 2506},  // Triplet 2
    {FirstRowText + 8, 2507},  // 4
    {FirstRowText + 9, 2508},  // 5_4
    {FirstRowText + 10, 2509}, // Dot 8
    {FirstRowText + 11, 2510}, // Triplet 4
    {FirstRowText + 12, 2511}, // 7_4
    {FirstRowText + 13, 2512}, // 8
    {FirstRowText + 14, 2513}, // 9_4
    {FirstRowText + 15, 2514}, // 10_4
    {FirstRowText + 16, 2515}, // Dot 16
    {FirstRowText + 17, 2516}, // 11_4
    {FirstRowText + 18, 2517}, // Triplet 8
    {FirstRowText + 19, 2518}, // 16
    {FirstRowText + 20, 2519}, // Dot 32
    {FirstRowText + 21, 2520}, // Triplet 16
    {FirstRowText + 22, 2521}, // 32
    {FirstRowText + 23, 2522}, // 64
    {FirstRowText + 24, 2523}, // 128
    {FirstRowText + 25, 2524}, // MultiRest
    {FirstRowText + 26, 2525}, // minPreSign1
    {FirstRowText + 27, 2526}, // minPreSign2
    {FirstRowText + 28, 2527}, // minPreSign3
    {FirstRowText + 29, 2528}, // Smallest Point
    {FirstRowText + 30, 2530}, // HeadShift
    {FirstRowText + 31, 2600}, // ShortHeaderLength
    {FirstRowText + 32, 2601}, // KeyChangeLength
    {FirstRowText + 33, 2602}, // BarChangeLength
    {FirstRowText + 34, 2603}, // ShortFooderLength
    {FirstRowText + 35, 2604}, // LongFooderLength
    {FirstRowText + 36, 2605}, // TuneChangeLength
}};
// The index of the last mode button, and also the number stored for that mode.
constexpr int UserMode = 3;
// The upper limit has to stay within 255, because the widths are kept as uint8_t.
constexpr int ValueMin = 1, ValueMax = 250;
// Between the mode buttons and the value field.
constexpr int ValueGap = 12;
constexpr int RowHeight = 18;

// The width index (0..30) or, for the line lengths, 100 + length index.
int SlotOfRow(int row)
{
    // Rows count from 1 and are not checked here, so callers must pass 1 to RowCount.
    const int32_t id = RowDefs[size_t(row - 1)].Setting;
    // The length ids are consecutive, so the offset from the first one is the index. The 100 added
    // keeps these slots apart from the widths, whose indexes end at 30.
    if (id >= Setting::SpacingLengthFirst)
        return 100 + (id - Setting::SpacingLengthFirst);
    // Width ids don't follow the index order, so the index is found by comparing ids. An id that
    // matches none gives slot 0, the first width.
    for (int i = 0; i < NoteWidthCount; ++i)
        if (SpacingWidthSettingId(i) == id)
            return i;
    return 0;
}

// Draws a row whose text is "value;name" in two columns with a line below it. For "24;Dot 1" it
// writes 24 at the left edge and "= Dot 1" from pixel 40 on.
class TSpacingRow : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        p->save();
        const bool enabled = o.state & QStyle::State_Enabled;
        const bool selected = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, selected ? QColor(0x9A, 0x54, 0x5F) : QColor(Qt::white));
        p->setPen(selected ? QColor(Qt::white) : enabled ? QColor(Qt::black) : QColor(152, 149, 139));
        // The semicolon is the separator FillList and AbstandwertChange put in; a name holding one
        // itself would be cut off there. A missing part is drawn as empty text.
        const QStringList parts = index.data().toString().split(QLatin1Char(';'));
        p->drawText(o.rect.left() + 2, o.rect.bottom() - 4, parts.value(0));
        p->drawText(o.rect.left() + 40, o.rect.bottom() - 4, QStringLiteral("= ") + parts.value(1));
        p->setPen(Qt::black);
        p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {220, RowHeight}; }
};

} // namespace

TScoreOption_Abstand_Frame::TScoreOption_Abstand_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Abstand_Frame"));
    auto *grid = new QGridLayout(this);
    SpaceGroupBox = Box(this, {});
    auto *sg = new QGridLayout(SpaceGroupBox);
    // The mode buttons, then the value of the chosen row right under its
    // caption; the list beside them.
    auto *column = new QVBoxLayout;
    const char *modes[] = {"EngRadioButton", "StandardRadioButton", "WeiteRadioButton", "UserRadioButton"};
    for (int i = 0; i < 4; ++i) {
        ModeButtons[size_t(i)] = new QRadioButton(SpaceGroupBox);
        ModeButtons[size_t(i)]->setObjectName(QLatin1String(modes[i]));
        column->addWidget(ModeButtons[size_t(i)]);
        // A radio button's clicked signal comes from the user and not from setChecked, which is
        // why SetMode has to call EnableUserControls itself.
        connect(ModeButtons[size_t(i)], &QRadioButton::clicked, this, [this] { ModeClick(); });
    }
    column->addSpacing(ValueGap);
    WertLabel = new QLabel(SpaceGroupBox);
    WertLabel->setObjectName(QStringLiteral("WertLabel"));
    column->addWidget(WertLabel);
    Abstandwert = new QLineEdit(SpaceGroupBox);
    Abstandwert->setObjectName(QStringLiteral("Abstandwert"));
    Abstandwert->setMaximumWidth(60);
    // The number field must be attached before TNumberField::Of is asked for it further down.
    TNumberField::Attach(Abstandwert, TNumberField::TKind::Integer, ValueMin, ValueMax,
                         TNumberField::TTyping::TypedLimit);
    column->addWidget(Abstandwert);
    column->addStretch();
    sg->addLayout(column, 0, 0);
    AbstandListBox = new QListWidget(SpaceGroupBox);
    AbstandListBox->setObjectName(QStringLiteral("AbstandListBox"));
    AbstandListBox->setItemDelegate(new TSpacingRow(AbstandListBox));
    AbstandListBox->setMinimumSize(240, 300);
    sg->addWidget(AbstandListBox, 0, 1);
    grid->addWidget(SpaceGroupBox, 0, 0);
    WerteGroupBox = Box(this, {});
    auto *wg = new QHBoxLayout(WerteGroupBox);
    const char *reloads[] = {"ReloadEng", "ReloadNormal", "ReloadWeit"};
    for (int i = 0; i < 3; ++i) {
        ReloadButtons[size_t(i)] = new QPushButton(WerteGroupBox);
        ReloadButtons[size_t(i)]->setObjectName(QLatin1String(reloads[i]));
        wg->addWidget(ReloadButtons[size_t(i)]);
        connect(ReloadButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { Reload(i); });
    }
    grid->addWidget(WerteGroupBox, 1, 0);
    grid->setRowStretch(2, 1);
    connect(AbstandListBox, &QListWidget::currentRowChanged, this, [this] { AbstandListBoxClick(); });
    connect(TNumberField::Of(Abstandwert), &TNumberField::Edited, this, [this] { AbstandwertChange(); });
    // Gives the page values and a mode before any store is loaded. The list itself stays empty
    // until SetupTexts or a load fills it.
    FValues = NoteWidths();
    SetMode(1);
}

// The three reload buttons carry the same texts as the first three modes. The list is rebuilt as
// well, because its row names are language texts.
void TScoreOption_Abstand_Frame::SetupTexts()
{
    for (int i = 0; i < 4; ++i)
        ModeButtons[size_t(i)]->setText(Text(1800 + i));
    for (int i = 0; i < 3; ++i)
        ReloadButtons[size_t(i)]->setText(Text(1800 + i));
    WertLabel->setText(Text(1804));
    WerteGroupBox->setTitle(Text(1805));
    FillList();
}

int TScoreOption_Abstand_Frame::Value(int row) const
{
    const int slot = SlotOfRow(row);
    return slot >= 100 ? FValues.Lengths[size_t(slot - 100)] : FValues.Widths[size_t(slot)];
}

void TScoreOption_Abstand_Frame::FillList()
{
    const int current = AbstandListBox->currentRow();
    // Clearing the list drops the current row. With signals blocked, neither that nor restoring
    // the row runs AbstandListBoxClick. If no row was chosen, current is -1 and none is chosen
    // afterwards.
    const QSignalBlocker block(AbstandListBox);
    AbstandListBox->clear();
    for (int row = 1; row <= RowCount; ++row)
        AbstandListBox->addItem(QString::number(Value(row)) + QLatin1Char(';') + Text(RowDefs[size_t(row - 1)].Text));
    AbstandListBox->setCurrentRow(current);
}

int TScoreOption_Abstand_Frame::Mode() const
{
    for (int i = 0; i < 4; ++i)
        if (ModeButtons[size_t(i)]->isChecked())
            return i;
    return 1;
}

void TScoreOption_Abstand_Frame::SetMode(int mode)
{
    // A number outside 0 to 3 falls back to 1, the same mode that Mode() reports when no button is
    // checked; a stored 7 thus selects the second button. The buttons share a parent, so checking
    // one unchecks the others.
    ModeButtons[size_t(mode >= 0 && mode <= UserMode ? mode : 1)]->setChecked(true);
    EnableUserControls(Mode() == UserMode);
}

void TScoreOption_Abstand_Frame::EnableUserControls(bool on)
{
    AbstandListBox->setEnabled(on);
    for (QPushButton *b : ReloadButtons)
        b->setEnabled(on);
}

void TScoreOption_Abstand_Frame::ModeClick() { EnableUserControls(Mode() == UserMode); }

void TScoreOption_Abstand_Frame::LoadSettingsWithMode(TConfigFile &store, bool withMode)
{
    TScoreOptionsPage::LoadSettings(store);
    // Overwrites the working copy first, so edits that were not stored are dropped before the
    // store's values are read over it.
    FValues = NoteWidths();
    ReadSpacingTable(store, FValues);
    FillList();
    if (withMode)
        SetMode(GetSetting(store, Setting::NoteSpacingMode));
}

// Without withMode, the stored mode is left alone and only the values are written.
void TScoreOption_Abstand_Frame::StoreSettingsWithMode(TConfigFile &store, bool withMode)
{
    if (withMode)
        store.SetInteger(Setting::NoteSpacingMode.Id, Mode());
    // All 37 values are kept, the six line lengths too.
    for (int row = 1; row <= RowCount; ++row)
        store.SetInteger(RowDefs[size_t(row - 1)].Setting, Value(row));
    // Has to follow the loop, since it reads the spacing values just written to the store.
    LoadSpacingTable(store);
}

// With no row chosen the field is emptied rather than left with the last row's value.
void TScoreOption_Abstand_Frame::AbstandListBoxClick()
{
    const int row = AbstandListBox->currentRow();
    Abstandwert->setText(row >= 0 ? QString::number(Value(row + 1)) : QString());
}

void TScoreOption_Abstand_Frame::AbstandwertChange()
{
    const int row = AbstandListBox->currentRow();
    if (row < 0)
        return;
    const int value = TNumberField::Of(Abstandwert)->Value();
    const int slot = SlotOfRow(row + 1);
    if (slot >= 100)
        FValues.Lengths[size_t(slot - 100)] = value;
    else
        FValues.Widths[size_t(slot)] = uint8_t(value);
    // Changes just this row's text instead of refilling the list. The list counts rows from 0 and
    // SlotOfRow from 1, so list row 31 is row 32, the first line length.
    AbstandListBox->item(row)->setText(QString::number(value) + QLatin1Char(';') + Text(RowDefs[size_t(row)].Text));
}

// The index matches the first three modes. The mode buttons are not touched, so the page stays in
// the user mode in which these buttons are enabled.
void TScoreOption_Abstand_Frame::Reload(int mode)
{
    // Only the working values: the program's table and the store follow
    // when the host stores the page.
    FValues = NoteWidthTableFor(mode, FStore);
    FillList();
    AbstandListBox->viewport()->update();
}
