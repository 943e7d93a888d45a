/*
 * Edits paper size, margins, header and footer heights and distances in print units, and redraws a
 * page preview after each change. The fields are driven by one table that ties each to its
 * caption, its setting and its place in the arrangement copy. Paper size governs the rest: a new
 * width or height resets the ranges of the other fields, so it has to be set before them. With a
 * settings store, changes are written as they happen; with an arrangement they wait for
 * StoreToArrangement. FPresetRunning tells sizes set by a format from sizes typed by the user.
 */
#include "scoreeditor/ui/TScoreOption_Page_Frame.h"

#include "base/PrintPageMetrics.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "controls/C2_Containers.h"
#include "controls/TNumberField.h"
#include "controls/TPrintPaper.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scorelayout/TScoreData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace ScoreOptions;

namespace {

// One row per number field. Exactly one of Page and Section is set; the code tests Page and
// otherwise uses Section without a check, so a row with neither would fail.
struct TEditDef {
    const char *Name;
    int Caption;
    TIntSetting Setting;
    int32_t TLayoutPageRecord::*Page;
    int32_t TPrintSectionFields::*Section;
};

// Defaults are the settings' own (SettingIds.h).
const std::array<TEditDef, TScoreOption_Page_Frame::EditCount> Edits{{
    {"RandObenEdit", 1620, Setting::PageTopBorder, &TLayoutPageRecord::TM, nullptr},
    {"RandUntenEdit", 1621, Setting::PageBottomBorder, &TLayoutPageRecord::BM, nullptr},
    {"RandLinksEdit", 1622, Setting::PageLeftBorder, &TLayoutPageRecord::LM, nullptr},
    {"RandRechtsEdit", 1623, Setting::PageRightBorder, &TLayoutPageRecord::RM, nullptr},
    {"BreiteEdit", 1634, Setting::PagePaperWidth, &TLayoutPageRecord::PWith, nullptr},
    {"HoeheEdit", 1633, Setting::PagePaperHeight, &TLayoutPageRecord::PHeight, nullptr},
    {"KopfEdit", 1624, Setting::PageHeader, nullptr, &TPrintSectionFields::FirstHH},
    {"KopfNextEdit", 1625, Setting::PageNextHeader, nullptr, &TPrintSectionFields::NextHH},
    {"FussEdit", 1626, Setting::PageFooter, nullptr, &TPrintSectionFields::FoodHigh},
    {"TitelAbstandEdit", 1628, Setting::HeaderSpaceTop, nullptr, &TPrintSectionFields::SpaceTop},
    {"CommentAbstandEdit", 1629, Setting::HeaderSpaceBottom, nullptr, &TPrintSectionFields::SpaceBottom},
    {"SystemAbstandEdit", 1643, Setting::PageSystemDist, nullptr, &TPrintSectionFields::yToNextSys},
}};

// Sizes are millimetre texts in portrait, width first. The row number is what gets stored as the
// paper type, so new formats belong at the end; inserting one would change the meaning of stored
// values.
struct TPaperFormat {
    const char *Caption;
    const char *Width;
    const char *Height;
};
// This row has no size texts. ApplyPaperFormat branches on it before it converts any, so the null
// pointers are not passed on.
constexpr int UserFormat = 0;
const std::array<TPaperFormat, 6> Formats{{
    {"...", nullptr, nullptr},
    {"A3", "297.0", "420.0"},
    {"A4", "210.0", "297.0"},
    {"A5", "148.0", "210.0"},
    {"Letter", "215.9", "279.4"},
    {"Legal", "215.9", "355.6"},
}};
// Used when an index lies beyond the table.
constexpr int DefaultFormat = 2;
// The paper's size first: the other fields' ranges follow from it.
constexpr std::array<int, TScoreOption_Page_Frame::EditCount> SizeFirst{
    TScoreOption_Page_Frame::eWidth,  TScoreOption_Page_Frame::eHeight,     TScoreOption_Page_Frame::eTop,
    TScoreOption_Page_Frame::eBottom, TScoreOption_Page_Frame::eLeft,       TScoreOption_Page_Frame::eRight,
    TScoreOption_Page_Frame::eHeader, TScoreOption_Page_Frame::eNextHeader, TScoreOption_Page_Frame::eFooter,
    TScoreOption_Page_Frame::eTitle,  TScoreOption_Page_Frame::eComment,    TScoreOption_Page_Frame::eSystem};
// In the order of the stored layout: index 0 to 2 in the arrangement, 1 to 3 in the settings.
constexpr std::array<int, 3> LayoutTexts{1637, 1638, 1639};
constexpr int SinglePageLayout = 1;
constexpr int PortraitText = 1630, LandscapeText = 1631, FormatText = 1632, LayoutText = 1635;
constexpr int FirstEmptyText = 1636, GroupText = 1642;
constexpr int PairLeftText = 1640, PairRightText = 1641;

} // namespace

TScoreOption_Page_Frame::TScoreOption_Page_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Page_Frame"));
    auto *outer = new QHBoxLayout(this);
    GroupBox = Box(this, {});
    outer->addWidget(GroupBox);
    auto *grid = new QGridLayout(GroupBox);
    for (int n = 0; n < EditCount; ++n) {
        FLabels[size_t(n)] = new QLabel(GroupBox);
        auto *edit = new QLineEdit(GroupBox);
        edit->setObjectName(QLatin1String(Edits[size_t(n)].Name));
        edit->setMaximumWidth(70);
        FEdits[size_t(n)] = edit;
        // A wide first range; UpdateRanges narrows it once a paper size is known.
        FFields[size_t(n)] = TNumberField::Attach(edit, TNumberField::TKind::Millimetres, 0, MaxPageSide);
        connect(FFields[size_t(n)], &TNumberField::Edited, this, [this, n] { EditChange(n); });
    }
    HochCheck = new QRadioButton(GroupBox);
    HochCheck->setObjectName(QStringLiteral("HochCheck"));
    QuerCheck = new QRadioButton(GroupBox);
    QuerCheck->setObjectName(QStringLiteral("QuerCheck"));
    FormatComboBox = new QComboBox(GroupBox);
    FormatComboBox->setObjectName(QStringLiteral("FormatComboBox"));
    LayoutComboBox = new QComboBox(GroupBox);
    LayoutComboBox->setObjectName(QStringLiteral("LayoutComboBox"));
    ersteSeiteLeerCheck = new QCheckBox(GroupBox);
    ersteSeiteLeerCheck->setObjectName(QStringLiteral("ersteSeiteLeerCheck"));
    int row = 0;
    FFormatLabel = new QLabel(GroupBox);
    // The row counter moves on in the call that adds the second widget of a row, so the two calls
    // have to stay in this order.
    grid->addWidget(FFormatLabel, row, 0);
    grid->addWidget(FormatComboBox, row++, 1);
    grid->addWidget(HochCheck, row, 0);
    grid->addWidget(QuerCheck, row++, 1);
    for (int n :
         {eWidth, eHeight, eTop, eBottom, eLeft, eRight, eHeader, eNextHeader, eFooter, eTitle, eComment, eSystem}) {
        grid->addWidget(FLabels[size_t(n)], row, 0);
        grid->addWidget(FEdits[size_t(n)], row++, 1);
    }
    FLayoutLabel = new QLabel(GroupBox);
    grid->addWidget(FLayoutLabel, row, 0);
    grid->addWidget(LayoutComboBox, row++, 1);
    grid->addWidget(ersteSeiteLeerCheck, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    Preview = new TPrintPaper(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setMinimumSize(220, 300);
    Preview->BorderColor = 0x949DA0;
    outer->addWidget(Preview, 1);
    // Both activated and clicked report only what the user does. The load methods can therefore
    // set combo boxes and radios without starting these handlers, and have to call
    // ApplyPaperFormat and UpdatePreview themselves.
    connect(FormatComboBox, &QComboBox::activated, this, [this] { FormatComboBoxChange(); });
    connect(LayoutComboBox, &QComboBox::activated, this, [this] { LayoutComboBoxChange(); });
    connect(HochCheck, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
    connect(QuerCheck, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
}

void TScoreOption_Page_Frame::SetupTexts()
{
    for (int n = 0; n < EditCount; ++n)
        FLabels[size_t(n)]->setText(Label(Edits[size_t(n)].Caption));
    FFormatLabel->setText(Label(FormatText));
    FLayoutLabel->setText(Label(LayoutText));
    HochCheck->setText(Text(PortraitText));
    QuerCheck->setText(Text(LandscapeText));
    GroupBox->setTitle(Text(GroupText));
    ersteSeiteLeerCheck->setText(Text(FirstEmptyText));
    FormatComboBox->clear();
    for (const TPaperFormat &f : Formats)
        FormatComboBox->addItem(QLatin1String(f.Caption));
    FormatComboBox->setCurrentIndex(1);
    LayoutComboBox->clear();
    for (int id : LayoutTexts)
        LayoutComboBox->addItem(Text(id));
    LayoutComboBox->setCurrentIndex(1);
    // Detaches the page from its former data: until a load method runs, changes go to neither a
    // store nor an arrangement. Calling SetupTexts after a load would lose that connection.
    FWork = nullptr;
    FStore = nullptr;
    FPresetRunning = false;
}

int32_t TScoreOption_Page_Frame::Units(int n) const { return FFields[size_t(n)]->Value(); }

// Setting a side of the paper also renews the ranges that depend on it, so callers need not call
// UpdateRanges.
void TScoreOption_Page_Frame::SetUnits(int n, int32_t units)
{
    FFields[size_t(n)]->SetValue(units);
    if (n == eWidth || n == eHeight)
        UpdateRanges();
}

// A page that already has the format's size to the tenth of a millimetre
// keeps its own print units: a length in millimetres is not exact in them,
// and the format the page was saved with must not change it.
void TScoreOption_Page_Frame::SetLength(int n, int32_t units)
{
    if (Edit(n)->text() != FFields[size_t(n)]->TextOf(units))
        SetUnits(n, units);
}

// The paper's size sets how far margins, headers and distances may reach.
void TScoreOption_Page_Frame::UpdateRanges()
{
    const int32_t width = Units(eWidth), height = Units(eHeight);
    FFields[eWidth]->SetRange(MinPageSide, MaxPageSide);
    FFields[eHeight]->SetRange(MinPageSide, MaxPageSide);
    // Left and right margins are bounded by the width; the other margins and the header group by
    // the height. The system distance has a fixed limit.
    for (int n : {eLeft, eRight})
        FFields[size_t(n)]->SetRange(0, MaxMarginOf(width));
    for (int n : {eTop, eBottom})
        FFields[size_t(n)]->SetRange(0, MaxMarginOf(height));
    for (int n : {eHeader, eNextHeader, eFooter, eTitle, eComment})
        FFields[size_t(n)]->SetRange(0, MaxHeaderOf(height));
    FFields[eSystem]->SetRange(0, MaxSystemDistance);
}

// After a new paper size the fields the user is not in show their values
// within the new ranges (and the program options host stores them).
void TScoreOption_Page_Frame::ShowValidValues()
{
    // The field with the focus is skipped so that its text does not change under the user's hands.
    for (int n = 0; n < EditCount; ++n)
        if (!Edit(n)->hasFocus())
            FFields[size_t(n)]->SetValue(Units(n));
    StoreAllValues();
}

// Does nothing for an arrangement, so shared code can call it in both modes.
void TScoreOption_Page_Frame::StoreAllValues()
{
    if (!FStore)
        return;
    for (int n = 0; n < EditCount; ++n)
        FStore->SetInteger(Edits[size_t(n)].Setting.Id, Units(n));
}

void TScoreOption_Page_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    if (!work.HasSection())
        return;
    // Width and height lead in SizeFirst, so margins and headers are set against the ranges of
    // this paper and not of the one shown before.
    for (int n : SizeFirst) {
        const TEditDef &d = Edits[size_t(n)];
        SetUnits(n, d.Page ? work.Page.*d.Page : work.Section.get()->*d.Section);
    }
    (work.Page.Portrait ? HochCheck : QuerCheck)->setChecked(true);
    Preview->SetPageOrientation(true, false);
    // A larger value has no entry; the combo box then keeps its present choice.
    if (work.Page.Layout <= 2)
        LayoutComboBox->setCurrentIndex(work.Page.Layout);
    FormatComboBox->setCurrentIndex(work.Page.PT >= 0 && work.Page.PT < int(Formats.size()) ? work.Page.PT : -1);
    // Needs the orientation radio and the format index set above: it turns a listed format by the
    // one and picks the size by the other.
    ApplyPaperFormat();
    // Shown again because LoadSettings hides it; the flag belongs to the section and is not among
    // the settings.
    ersteSeiteLeerCheck->setVisible(true);
    ersteSeiteLeerCheck->setChecked(work.Section->FirstEmpty);
    SetMarginCaptions(LayoutComboBox->currentIndex());
    UpdatePreview();
}

void TScoreOption_Page_Frame::StoreToArrangement()
{
    if (!FWork || !FWork->HasSection())
        return;
    for (int n = 0; n < EditCount; ++n) {
        // Both sides of the conditional are int32_t lvalues, so the expression can be assigned to
        // and writes into the page record or the section, as the table says.
        const TEditDef &d = Edits[size_t(n)];
        (d.Page ? FWork->Page.*d.Page : FWork->Section.get()->*d.Section) = Units(n);
    }
    FWork->Page.Portrait = HochCheck->isChecked();
    FWork->Page.PT = FormatComboBox->currentIndex();
    const int layout = LayoutComboBox->currentIndex();
    // No selection (-1) is stored as 2 here.
    FWork->Page.Layout = uint8_t(layout == 0 || layout == 1 ? layout : 2);
    FWork->Section->FirstEmpty = ersteSeiteLeerCheck->isChecked();
}

void TScoreOption_Page_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    // Keeps EditChange from taking the loaded sizes for typed ones and switching the format to the
    // user's own.
    FPresetRunning = true; // loading writes nothing back
    for (int n : SizeFirst)
        SetUnits(n, GetSetting(store, Edits[size_t(n)].Setting));
    (GetSetting(store, Setting::PagePortrait) ? HochCheck : QuerCheck)->setChecked(true);
    Preview->SetPageOrientation(true, false);
    const int format = GetSetting(store, Setting::PagePaperType);
    FormatComboBox->setCurrentIndex(format >= 0 && format < int(Formats.size()) ? format : -1);
    FPresetRunning = false;
    ApplyPaperFormat();
    // The setting counts from 1 and the combo box from 0: 3 gives index 2. A value outside 1 to 3
    // falls back to index 1, the single page.
    const int layout = GetSetting(store, Setting::PageLineLayout) - 1;
    LayoutComboBox->setCurrentIndex(layout >= 0 && layout <= 2 ? layout : 1);
    ersteSeiteLeerCheck->setVisible(false);
    SetMarginCaptions(LayoutComboBox->currentIndex());
    UpdatePreview();
}

// Nothing is left to write: the handlers for fields, format, orientation and layout put their
// changes into FStore at once.
void TScoreOption_Page_Frame::StoreSettings(TConfigFile &) {}

void TScoreOption_Page_Frame::HideLayoutControls() { GroupBox->HideAllControls(); }

// Handles a change in field n. A side of the paper affects the ranges of other fields, so all
// lengths are stored; any other field stores only itself.
void TScoreOption_Page_Frame::EditChange(int n)
{
    if (n == eWidth || n == eHeight) {
        UpdateRanges();
        StoreAllValues();
        // A size the user typed is a paper of its own: the store must say
        // so too, or the next opening lays the chosen format over it.
        if (!FPresetRunning) {
            // Setting the index from code does not emit activated, so ApplyPaperFormat does not
            // run and replace the size just typed with the stored one.
            FormatComboBox->setCurrentIndex(UserFormat);
            if (FStore)
                FStore->SetInteger(Setting::PagePaperType.Id, UserFormat);
        }
    } else if (FStore) {
        FStore->SetInteger(Edits[size_t(n)].Setting.Id, Units(n));
    }
    UpdatePreview();
}

// Gives the fields the size of the chosen format, turned to the chosen orientation. For A4 in
// landscape, 210.0 by 297.0 is entered first and then swapped to 297.0 by 210.0.
void TScoreOption_Page_Frame::ApplyPaperFormat()
{
    // Marks the size changes below as coming from a format; otherwise EditChange would set the
    // choice back to the user format.
    FPresetRunning = true;
    int index = FormatComboBox->currentIndex();
    if (index < 0)
        index = 1;
    // The user format has no size of its own, so it returns to the one held in the arrangement
    // copy or the store. That size is taken as it stands, without a swap for orientation.
    if (index == UserFormat) {
        if (FWork) {
            SetUnits(eWidth, FWork->Page.PWith);
            SetUnits(eHeight, FWork->Page.PHeight);
        } else if (FStore) {
            SetUnits(eWidth, GetSetting(*FStore, Setting::PagePaperWidth));
            SetUnits(eHeight, GetSetting(*FStore, Setting::PagePaperHeight));
        }
    } else {
        const TPaperFormat &f = Formats[size_t(index < int(Formats.size()) ? index : DefaultFormat)];
        SetLength(eWidth, MmTextToPrintUnits(f.Width));
        SetLength(eHeight, MmTextToPrintUnits(f.Height));
        SwapSizeFor(HochCheck->isChecked());
    }
    if (FStore)
        FStore->SetInteger(Setting::PagePaperType.Id, index);
    // Has to follow the size changes, as it brings the other fields into the new ranges and stores
    // the results.
    ShowValidValues();
    FPresetRunning = false;
}

// Swaps the sides only if they contradict the orientation, so a second call changes nothing and
// square paper stays as it is.
void TScoreOption_Page_Frame::SwapSizeFor(bool portrait)
{
    // Both sides are read before either is written. They share one range, so neither is cut off in
    // the swap.
    const int32_t w = Units(eWidth), h = Units(eHeight);
    if ((portrait && h < w) || (!portrait && h > w)) {
        SetUnits(eWidth, h);
        SetUnits(eHeight, w);
    }
}

void TScoreOption_Page_Frame::FormatComboBoxChange()
{
    ApplyPaperFormat();
    UpdatePreview();
}

void TScoreOption_Page_Frame::OrientationClick(bool portrait)
{
    // Turning the paper changes both sides, which must not count as choosing another format, so
    // the index is noted here and put back below.
    const int format = FormatComboBox->currentIndex();
    SwapSizeFor(portrait);
    Preview->SetPageOrientation(portrait, true);
    FormatComboBox->setCurrentIndex(format);
    if (FStore)
        FStore->SetBoolean(Setting::PagePortrait.Id, portrait);
    // The limits for horizontal and vertical margins have changed places with the sides, so the
    // fields are shown and stored anew.
    ShowValidValues();
    UpdatePreview();
}

// Stores index + 1, the counterpart of the subtraction in LoadSettings, and renames the side
// margins to suit the layout.
void TScoreOption_Page_Frame::LayoutComboBoxChange()
{
    const int index = LayoutComboBox->currentIndex();
    if (FStore)
        FStore->SetInteger(Setting::PageLineLayout.Id, index + 1);
    SetMarginCaptions(index);
    UpdatePreview();
}

// Only the captions change. The same two fields serve as left and right margins of a single page
// and, for the other layouts, as the margins named by the pair texts.
void TScoreOption_Page_Frame::SetMarginCaptions(int layoutIndex)
{
    const bool single = layoutIndex == SinglePageLayout;
    FLabels[eLeft]->setText(Label(single ? Edits[eLeft].Caption : PairLeftText));
    FLabels[eRight]->setText(Label(single ? Edits[eRight].Caption : PairRightText));
}

// Passes the current state of all controls to the preview, so it has to come last in a handler,
// once ranges, sizes and choices are settled.
void TScoreOption_Page_Frame::UpdatePreview()
{
    // The lengths are positional and of one type, in an order unlike that of the table, so two
    // exchanged arguments would still compile. The last one tells whether the user format is
    // chosen.
    Preview->SetAllValues(HochCheck->isChecked(), Units(eTop), Units(eBottom), Units(eLeft), Units(eRight),
                          Units(eSystem), Units(eHeader), Units(eNextHeader), Units(eFooter), Units(eWidth),
                          Units(eHeight), LayoutComboBox->currentIndex(), 1, true,
                          FormatComboBox->currentIndex() == UserFormat);
}
