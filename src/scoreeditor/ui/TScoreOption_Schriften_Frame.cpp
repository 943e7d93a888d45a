/*
 * Shows fourteen score fonts in a list and lets the user change them one by one, nine of them
 * together, or reset them. The index into Rows links a list line, its button, a font record in the
 * print section and a block of setting ids. Record decides the source: a loaded section is used
 * first, the settings store otherwise. After a change RefreshRows rebuilds the lines from that
 * source. SetupTexts has to run before a load, since it fills the list with captions and drops
 * both sources.
 */
#include "scoreeditor/ui/TScoreOption_Schriften_Frame.h"
#include "scoreeditor/ui/ScoreTextAlign.h"

#include "base/FontSettings.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/D_FontV6.h"
#include "controls/DColor.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>

using namespace ScoreOptions;

namespace {

constexpr int FontRowColumns = 4;
constexpr int AlignmentLabelText = 1561, ColourLabelText = 1563;
constexpr std::array<int, FontRowColumns> FontRowDesignColumns{5, 160, 320, 370};
constexpr int FontRowDesignWidth = 440;
constexpr int FontRowGap = 8;

// One line of the list, tying a caption to the two places its font can live: a member of the print
// section and a block of settings.
struct TFontRow {
    int Caption;
    TSectionFont TPrintSectionFields::*Record;
    // Stored sizes are this many times the size shown: 72 with divisor 6 is listed as 12, and so
    // is 36 with divisor 3.
    int Divisor;
    // First id of the row's block: the name is at Base, the size at Base + 1 and the four style
    // flags at Base + 2 to Base + 5, so row 0 uses 3010, 3011 and 3012 to 3015.
    int32_t Base;
};

// Defaults come from the font blocks (FontSettings); the free text row is
// the text tool's font in points x 6.
const std::array<TFontRow, TScoreOption_Schriften_Frame::RowCount> Rows{{
    {1552, &TPrintSectionFields::TitleFont, 6, 3010},
    {1556, &TPrintSectionFields::CommentFont, 6, 3020},
    {1554, &TPrintSectionFields::TrackNameFont, 3, 3030},
    {1557, &TPrintSectionFields::KaraokeFont, 3, 3050},
    {1558, &TPrintSectionFields::LyricsFont, 3, 3110},
    {1553, &TPrintSectionFields::BarNumberFont, 3, 3060},
    {1559, &TPrintSectionFields::FreeTrackTextFont, 3, 3070},
    {1560, &TPrintSectionFields::FreeTextFont, 6, 3080},
    {1575, &TPrintSectionFields::PartFont, 3, 3120},
    {1555, &TPrintSectionFields::ChordFont, 3, 3040},
    {1576, &TPrintSectionFields::FingerFont, 3, 3130},
    {1579, &TPrintSectionFields::TabFont, 3, 3150},
    {1577, &TPrintSectionFields::HarmFont, 3, 3160},
    {1578, &TPrintSectionFields::AccordionFont, 3, 3140},
}};
constexpr int TextRows = 9; // rows 0..8 take the global font
// Index of the PartFont entry in Rows. This and TextRows depend on the table order and have to
// follow when entries move.
constexpr int PartRow = 8;
constexpr int ScoreOptionSchriftenFrameRowHeight = 20;
constexpr const char *DialogFontDefault = "Arial";
constexpr int DialogHeightDefault = 20;

// Packs the four flags at base + 2 to base + 5 into bits 1, 2, 4 and 8, the layout RowButtonClick
// writes. Flags set at base + 2 and base + 4, for example, give 1 + 4 = 5. frameDefault applies to
// the last flag only.
uint8_t StyleOfBlock(TConfigFile &store, int32_t base, bool frameDefault)
{
    uint8_t style = 0;
    for (int i = 0; i < 4; ++i)
        if (store.GetBoolean(base + 2 + i, i == 3 && frameDefault))
            style |= uint8_t(1u << i);
    return style;
}

// A row: caption, font name, size and style, each column as wide as its
// widest text in any row.
class TFontRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Splits the item text at # and draws the parts at the shared column positions. Before a load
    // the text is a caption alone, so just the first column is drawn; parts after the fourth are
    // ignored.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        p->save();
        const bool selected = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, selected ? QColor(0x9A, 0x54, 0x5F) : QColor(Qt::white));
        p->setPen(selected ? Qt::white : Qt::black);
        const QStringList parts = index.data().toString().split(QLatin1Char('#'));
        const std::array<int, FontRowColumns> columns = ColumnLefts(*index.model(), o.fontMetrics);
        for (int i = 0; i < parts.size() && i < FontRowColumns; ++i)
            p->drawText(o.rect.adjusted(columns[size_t(i)], 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, parts[i]);
        if (index.row() < index.model()->rowCount() - 1) {
            p->setPen(FrameColour);
            p->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
        }
        p->restore();
    }
    // Gives the same size for each row, because the columns depend on the widest text in the whole
    // model. FitListToRows relies on this and asks for the first row only.
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &index) const override
    {
        const std::array<int, FontRowColumns> columns = ColumnLefts(*index.model(), o.fontMetrics);
        int last = 0;
        for (int row = 0; row < index.model()->rowCount(); ++row)
            last = std::max(last, o.fontMetrics.horizontalAdvance(
                                      index.model()->index(row, 0).data().toString().section(QLatin1Char('#'), 3, 3)));
        return {std::max(FontRowDesignWidth, columns.back() + last + FontRowGap), ScoreOptionSchriftenFrameRowHeight};
    }

private:
    // The design's columns, moved right where a longer text needs it.
    static std::array<int, FontRowColumns> ColumnLefts(const QAbstractItemModel &model, const QFontMetrics &fm)
    {
        std::array<int, FontRowColumns> lefts = FontRowDesignColumns;
        // Works from left to right, so a shift carries on into the following columns. With
        // captions up to 180 wide the name column starts at 5 + 180 + 8 = 193 instead of 160;
        // names up to 150 wide then move the size column to 193 + 150 + 8 = 351 instead of 320.
        for (int c = 0; c + 1 < FontRowColumns; ++c) {
            int widest = 0;
            for (int row = 0; row < model.rowCount(); ++row)
                widest = std::max(widest, fm.horizontalAdvance(
                                              model.index(row, 0).data().toString().section(QLatin1Char('#'), c, c)));
            lefts[size_t(c + 1)] = std::max(lefts[size_t(c + 1)], lefts[size_t(c)] + widest + FontRowGap);
        }
        return lefts;
    }
};

QRadioButton *ScoreOptionSchriftenFrameRadio(QWidget *parent, const char *name)
{
    auto *b = new QRadioButton(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TScoreOption_Schriften_Frame::TScoreOption_Schriften_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Schriften_Frame"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    FontsBox = Box(this, {});
    outer->addWidget(FontsBox);
    auto *grid = new QGridLayout(FontsBox);
    FontListBox = new QListWidget(FontsBox);
    FontListBox->setObjectName(QStringLiteral("FontListBox"));
    // setItemDelegate does not take ownership; the list, as parent, deletes the delegate.
    FontListBox->setItemDelegate(new TFontRowDelegate(FontListBox));
    // 14 rows of 20 plus 4 give 284, the same height as the button column with its margins of 2
    // above and below, so each button stays level with its line.
    FontListBox->setFixedHeight(RowCount * ScoreOptionSchriftenFrameRowHeight + 4);
    FontListBox->setMinimumWidth(FontRowDesignWidth);
    FontListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(FontListBox, 0, 0, 2, 1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 2, 0, 2);
    for (int row = 0; row < RowCount; ++row) {
        auto *b = new QPushButton(QStringLiteral("..."), FontsBox);
        b->setObjectName(QStringLiteral("C2_TextBttn%1").arg(row + 1));
        b->setFixedSize(26, ScoreOptionSchriftenFrameRowHeight);
        connect(b, &QPushButton::clicked, this, [this, row] { RowButtonClick(row); });
        RowButtons[size_t(row)] = b;
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 0, 1, 2, 1);
    auto *lower = new QHBoxLayout;
    GlobalFontBttn = new QPushButton(FontsBox);
    GlobalFontBttn->setObjectName(QStringLiteral("GlobalFontBttn"));
    ResetBttn = new QPushButton(FontsBox);
    ResetBttn->setObjectName(QStringLiteral("ResetBttn"));
    lower->addWidget(GlobalFontBttn);
    lower->addWidget(ResetBttn);
    lower->addStretch();
    grid->addLayout(lower, 2, 0, 1, 2);
    // Builds one of the two text boxes and hands its controls back through the pointer references,
    // so one body fills both sets of members. The alignment buttons share box as parent, which
    // makes them exclusive among themselves and independent of the other box.
    auto freeBox = [this, outer](QRadioButton *&left, QRadioButton *&centre, QRadioButton *&right, QWidget *&panel,
                                 QPushButton *&colour, QCheckBox *&frame, const char *prefix, int colourNr) {
        TC2_QORGroupBox *box = Box(this, {});
        auto *g = new QGridLayout(box);
        left = ScoreOptionSchriftenFrameRadio(box, (std::string(prefix) + "LeftBttn").c_str());
        centre = ScoreOptionSchriftenFrameRadio(box, (std::string(prefix) + "CenterBttn").c_str());
        right = ScoreOptionSchriftenFrameRadio(box, (std::string(prefix) + "RightBttn").c_str());
        panel = new QWidget(box);
        panel->setFixedSize(40, 18);
        panel->setAutoFillBackground(true);
        colour = new QPushButton(QStringLiteral("..."), box);
        colour->setObjectName(QStringLiteral("C2_TextBttn%1").arg(colourNr));
        colour->setFixedWidth(26);
        frame = new QCheckBox(box);
        frame->setObjectName(QLatin1String(prefix) + QStringLiteral("FrameCheck"));
        auto *alignment = new QLabel(box);
        FFreeTextLabels.push_back({alignment, AlignmentLabelText});
        g->addWidget(alignment, 0, 0);
        g->addWidget(left, 0, 1);
        g->addWidget(centre, 0, 2);
        g->addWidget(right, 0, 3);
        auto *colourLabel = new QLabel(box);
        FFreeTextLabels.push_back({colourLabel, ColourLabelText});
        g->addWidget(colourLabel, 1, 0);
        g->addWidget(panel, 1, 1);
        g->addWidget(colour, 1, 2);
        g->addWidget(frame, 2, 0, 1, 4);
        outer->addWidget(box);
        return box;
    };
    TrackTextBox = freeBox(LeftBttn, CenterBttn, RightBttn, TextColor, C2_TextBttn17, TextFrameCheck, "Text", 17);
    FreeTextBox = freeBox(FreeLeftBttn, FreeCenterBttn, FreeRightBttn, FreeTextColor, C2_TextBttn16, FreeTextFrameCheck,
                          "FreeText", 16);
    // The free-track-text buttons keep their form names.
    LeftBttn->setObjectName(QStringLiteral("LeftBttn"));
    CenterBttn->setObjectName(QStringLiteral("CenterBttn"));
    RightBttn->setObjectName(QStringLiteral("RightBttn"));
    FreeLeftBttn->setObjectName(QStringLiteral("FreeLeftBttn"));
    FreeCenterBttn->setObjectName(QStringLiteral("FreeCenterBttn"));
    FreeRightBttn->setObjectName(QStringLiteral("FreeRightBttn"));
    outer->addStretch();
    connect(GlobalFontBttn, &QPushButton::clicked, this, [this] { GlobalFontBttnClick(); });
    connect(ResetBttn, &QPushButton::clicked, this, [this] { ResetBttnClick(); });
    connect(C2_TextBttn17, &QPushButton::clicked, this, [this] { ColourClick(false); });
    connect(C2_TextBttn16, &QPushButton::clicked, this, [this] { ColourClick(true); });
    // The free track text's frame is the fourth style flag of its font
    // row: the row shows at once what the box says, and OK keeps both.
    connect(TextFrameCheck, &QCheckBox::clicked, this, [this](bool framed) {
        if (!FStore)
            return;
        FStore->SetBoolean(Setting::FreeTrackTextFrame.Id, framed);
        RefreshRows();
    });
    ChooseFont = [this](TFontChoice &c) { return RunFontDialog(c); };
    ChooseColour = [this](uint32_t &colour) {
        TDlg_Color dialog(this);
        dialog.SetColor(colour);
        if (dialog.exec() != QDialog::Accepted && dialog.result() != 1)
            return false;
        colour = dialog.Color();
        return true;
    };
}

// Copies the dialog's values back only after acceptance, so cancelling leaves c as it was. With
// NameOnly the size and style controls are hidden but still read back; GlobalFontBttnClick then
// uses the name alone.
bool TScoreOption_Schriften_Frame::RunFontDialog(TFontChoice &c)
{
    TFontV6Dlg dialog(this);
    dialog.FontName = c.Name;
    dialog.Size = c.Height;
    dialog.Divisor = c.Divisor;
    dialog.FettBtn->setChecked(c.Style & 1);
    dialog.KursivBtn->setChecked(c.Style & 2);
    dialog.UnterBtn->setChecked(c.Style & 4);
    dialog.FrameBtn->setChecked(c.Style & 8);
    if (c.NameOnly)
        for (QWidget *w : {static_cast<QWidget *>(dialog.ValueSpin), static_cast<QWidget *>(dialog.FettBtn),
                           static_cast<QWidget *>(dialog.KursivBtn), static_cast<QWidget *>(dialog.UnterBtn),
                           static_cast<QWidget *>(dialog.FrameBtn)})
            w->hide();
    if (dialog.exec() != 1)
        return false;
    c.Name = dialog.FontName;
    c.Height = dialog.Size;
    c.Style = FontStyleFromFlags(dialog.FettBtn->isChecked(), dialog.KursivBtn->isChecked(),
                                 dialog.UnterBtn->isChecked(), dialog.FrameBtn->isChecked());
    return true;
}

int TScoreOption_Schriften_Frame::Divisor(int row) { return Rows[size_t(row)].Divisor; }

void TScoreOption_Schriften_Frame::SetupTexts()
{
    FontsBox->setTitle(Text(1550));
    GlobalFontBttn->setText(Text(1551) + QStringLiteral("..."));
    ResetBttn->setText(Text(1600));
    TrackTextBox->setTitle(Text(1574) + QStringLiteral(": ") + Text(1559));
    FreeTextBox->setTitle(Text(1574) + QStringLiteral(": ") + Text(1560));
    for (QRadioButton *b : {LeftBttn, FreeLeftBttn})
        b->setText(Text(1564));
    for (QRadioButton *b : {CenterBttn, FreeCenterBttn})
        b->setText(Text(1565));
    for (QRadioButton *b : {RightBttn, FreeRightBttn})
        b->setText(Text(1566));
    for (QCheckBox *b : {TextFrameCheck, FreeTextFrameCheck})
        b->setText(Label(1562));
    for (const auto &[label, text] : FFreeTextLabels)
        label->setText(Label(text));
    FontListBox->clear();
    for (const TFontRow &r : Rows)
        FontListBox->addItem(Label(r.Caption));
    FitListToRows();
    // With both pointers null the click handlers write nothing until the page is loaded again.
    FWork = nullptr;
    FStore = nullptr;
}

// Gives the row's font inside the print-section copy, or null when no section is loaded. The
// pointer is writable, so changes through it land straight in that copy. The row is not
// range-checked.
TSectionFont *TScoreOption_Schriften_Frame::Record(int row) const
{
    return FWork && FWork->HasSection() ? &(FWork->Section.get()->*Rows[size_t(row)].Record) : nullptr;
}

// Without a section or a store the name stays empty and the size 0. The size shown is an integer
// division: in a row with divisor 6 both 72 and 75 appear as 12.
QString TScoreOption_Schriften_Frame::RowText(int row) const
{
    const TFontRow &r = Rows[size_t(row)];
    std::string name;
    int32_t height = 0;
    uint8_t style = 0;
    if (const TSectionFont *f = Record(row)) {
        name = f->Name;
        height = f->Size;
        style = f->Style;
    } else if (FStore) {
        const TFontBlock b = ConfigGetFontBlock(*FStore, r.Base);
        name = b.Family;
        height = b.Size;
        style = b.Style;
    }
    return Label(r.Caption) + QLatin1Char('#') + QString::fromStdString(name) + QLatin1Char('#') +
           QString::number(height / r.Divisor) + QLatin1Char('#') +
           QString::fromStdString(FontStyleLetters(style & 1, style & 2, style & 4, style & 8));
}

// Rewrites the existing items instead of rebuilding the list, so the selection stays. Before
// SetupTexts the list is empty and nothing happens. The width is fitted afterwards, since new
// names can widen the columns.
void TScoreOption_Schriften_Frame::RefreshRows()
{
    for (int row = 0; row < RowCount && row < FontListBox->count(); ++row)
        FontListBox->item(row)->setText(RowText(row));
    FitListToRows();
}

// The list as wide as its rows' columns need.
void TScoreOption_Schriften_Frame::FitListToRows()
{
    if (FontListBox->count() == 0)
        return;
    QStyleOptionViewItem option;
    option.initFrom(FontListBox->viewport());
    const QModelIndex first = FontListBox->model()->index(0, 0);
    const int rows = FontListBox->itemDelegate()->sizeHint(option, first).width();
    FontListBox->setMinimumWidth(rows + 2 * FontListBox->frameWidth());
}

// The base call comes first, because RefreshRows reads through FWork, which this class itself only
// clears.
void TScoreOption_Schriften_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    RefreshRows();
}

// The number holds red in the lowest byte, then green, then blue: 0x0000FF is pure red and
// 0xFF0000 pure blue. The raw number is kept as a property too, so it can be read back from the
// panel.
void TScoreOption_Schriften_Frame::SetPanelColour(QWidget *panel, uint32_t c)
{
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
    panel->setPalette(pal);
    panel->setProperty("colour", uint(c));
}

void TScoreOption_Schriften_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    RefreshRows();
    using namespace Setting;
    auto align = [](int value, QRadioButton *l, QRadioButton *c, QRadioButton *r) {
        (value == alRight ? r : value == alCentre ? c : l)->setChecked(true);
    };
    align(GetSetting(store, FreeTrackTextAlign), LeftBttn, CenterBttn, RightBttn);
    align(GetSetting(store, TextToolValue), FreeLeftBttn, FreeCenterBttn, FreeRightBttn);
    SetPanelColour(TextColor, uint32_t(GetSetting(store, FreeTrackTextColour)));
    SetPanelColour(FreeTextColor, uint32_t(GetSetting(store, TextToolColor)));
    // setChecked does not emit clicked, so loading does not run the handler that writes the flag.
    TextFrameCheck->setChecked(GetSetting(store, FreeTrackTextFrame));
    FreeTextFrameCheck->setChecked(GetSetting(store, TextToolFrameWidth) > 0);
    // Undoes an earlier HideFreeTextBoxes, as the text boxes belong to the program options.
    TrackTextBox->show();
    FreeTextBox->show();
}

void TScoreOption_Schriften_Frame::StoreSettings(TConfigFile &) { StoreTextAlignment(); }

// The alignment buttons and the free text's frame box have no click handler in this class, so
// their state reaches the store only here.
void TScoreOption_Schriften_Frame::StoreTextAlignment()
{
    if (!FStore)
        return;
    using namespace Setting;
    const int track = RightBttn->isChecked() ? alRight : CenterBttn->isChecked() ? alCentre : alLeft;
    FStore->SetInteger(FreeTrackTextAlign.Id, track);
    FStore->SetBoolean(FreeTrackTextFrame.Id, TextFrameCheck->isChecked());
    // The track text's alignment serves as fallback if no free text button is checked.
    int free = track;
    if (FreeRightBttn->isChecked())
        free = alRight;
    else if (FreeCenterBttn->isChecked())
        free = alCentre;
    else if (FreeLeftBttn->isChecked())
        free = alLeft;
    FStore->SetInteger(TextToolValue.Id, free);
    // A ticked box keeps the stored width and raises 0 to 1, while an unticked one writes 0. A
    // width of 3 stays 3 while ticked, but once stored unticked it comes back as 1.
    const int width = GetSetting(*FStore, TextToolFrameWidth);
    FStore->SetInteger(TextToolFrameWidth.Id, FreeTextFrameCheck->isChecked() ? std::max(width, 1) : 0);
}

void TScoreOption_Schriften_Frame::HideLayoutControls()
{
    FontsBox->HideAllControls();
    TrackTextBox->HideAllControls();
    FreeTextBox->HideAllControls();
}

void TScoreOption_Schriften_Frame::HideFreeTextBoxes()
{
    TrackTextBox->hide();
    FreeTextBox->hide();
}

// Edits one row and writes the result to the place it was read from, section or store. Each branch
// returns on cancel before its first write, and without a source the picker is not opened.
void TScoreOption_Schriften_Frame::RowButtonClick(int row)
{
    const TFontRow &r = Rows[size_t(row)];
    TFontChoice choice;
    choice.Divisor = r.Divisor;
    if (TSectionFont *f = Record(row)) {
        choice.Name = QString::fromStdString(f->Name);
        choice.Height = f->Size;
        choice.Style = f->Style;
        if (!ChooseFont(choice))
            return;
        f->Name = choice.Name.toStdString();
        f->Size = choice.Height;
        f->Style = choice.Style;
    } else if (FStore) {
        const TFontBlock b = ConfigGetFontSetting(*FStore, r.Base, DialogFontDefault, DialogHeightDefault);
        choice.Name = QString::fromStdString(b.Family);
        choice.Height = b.Size;
        choice.Style = b.Style;
        if (!ChooseFont(choice))
            return;
        // The whole block is written, including values the user left alone, so defaults shown in
        // the dialog become stored settings too.
        FStore->SetString(r.Base, choice.Name.toStdString());
        FStore->SetInteger(r.Base + 1, choice.Height);
        for (int i = 0; i < 4; ++i)
            FStore->SetBoolean(r.Base + 2 + i, choice.Style & (1u << i));
    } else {
        return;
    }
    RefreshRows();
}

// Gives rows 0 to 8 one common font name while their sizes and styles stay as they are; the rows
// from 9 on are left alone. Row 0 supplies the starting name.
void TScoreOption_Schriften_Frame::GlobalFontBttnClick()
{
    TFontChoice choice;
    choice.NameOnly = true;
    if (const TSectionFont *f = Record(0))
        choice.Name = QString::fromStdString(f->Name);
    else if (FStore)
        choice.Name = QString::fromStdString(FStore->GetString(Rows[0].Base, DialogFontDefault));
    else
        return;
    // Choosing the name row 0 already has counts as no change, and the other rows are not touched
    // then.
    const QString before = choice.Name;
    if (!ChooseFont(choice) || choice.Name == before)
        return;
    const std::string name = choice.Name.toStdString();
    // A section keeps the common name in MFonts as well; in the program options the global
    // DefaultTextFontName takes that part.
    if (FWork) {
        FWork->Section->MFonts = name;
        for (int row = 0; row < TextRows; ++row)
            Record(row)->Name = name;
    } else {
        DefaultTextFontName = name;
        for (int row = 0; row < TextRows; ++row)
            FStore->SetString(Rows[size_t(row)].Base, name);
    }
    RefreshRows();
}

// What a reset means depends on the source. In the program options the store's font settings are
// reset, while a score takes over the fonts from the program settings, with the built-in font of
// each row as fallback.
void TScoreOption_Schriften_Frame::ResetBttnClick()
{
    if (FStore) {
        ResetFontSettings(*FStore);
    } else if (FWork && ProgramSettings) {
        TConfigFile &settings = *ProgramSettings;
        for (int row = 0; row < RowCount; ++row) {
            const TFontBlock def = DefaultFontBlock(Rows[size_t(row)].Base);
            const TFontBlock b = ConfigGetFontSetting(settings, Rows[size_t(row)].Base, def.Family, def.Size);
            TSectionFont &f = *Record(row);
            f.Name = b.Family;
            f.Size = b.Size;
            // The style is read flag by flag, and only PartRow has its frame on by default.
            f.Style = StyleOfBlock(settings, Rows[size_t(row)].Base, row == PartRow);
        }
    }
    RefreshRows();
}

// Works on the store only, as the two text colours are settings and not part of a row's font.
// Cancelling changes neither the store nor the panel.
void TScoreOption_Schriften_Frame::ColourClick(bool freeText)
{
    if (!FStore)
        return;
    const TIntSetting &setting = freeText ? Setting::TextToolColor : Setting::FreeTrackTextColour;
    uint32_t colour = uint32_t(GetSetting(*FStore, setting));
    if (!ChooseColour(colour))
        return;
    FStore->SetInteger(setting.Id, int32_t(colour));
    SetPanelColour(freeText ? FreeTextColor : TextColor, colour);
}
