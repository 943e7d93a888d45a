#include "scoreeditor/ui/TScoreOption_Page_Frame.h"

#include "base/PrintPageMetrics.h"
#include "base/SettingIds.h"
#include "base/TextHelpers.h"
#include "controls/C2_Containers.h"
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

struct TPaperFormat {
    const char *Caption;
    const char *Width;
    const char *Height;
};
constexpr int UserFormat = 0;
const std::array<TPaperFormat, 6> Formats{{
    {"...", nullptr, nullptr},
    {"A3", "297.0", "420.0"},
    {"A4", "210.0", "297.0"},
    {"A5", "148.0", "210.0"},
    {"Letter", "215.9", "279.4"},
    {"Legal", "215.9", "355.6"},
}};
constexpr int DefaultFormat = 2;
constexpr std::array<int, 3> LayoutTexts{1637, 1638, 1639};
constexpr int SinglePageLayout = 1;
constexpr int PortraitText = 1630, LandscapeText = 1631, FormatText = 1632, LayoutText = 1635;
constexpr int FirstEmptyText = 1636, GroupText = 1642;
constexpr int PairLeftText = 1640, PairRightText = 1641;

QString UnitsText(int32_t units) { return QString::fromStdString(PrintUnitsToMmText(units)); }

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
        connect(edit, &QLineEdit::textEdited, this, [this, n] { EditChange(n); });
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
    grid->addWidget(new QLabel(Label(FormatText), GroupBox), row, 0);
    grid->addWidget(FormatComboBox, row++, 1);
    grid->addWidget(HochCheck, row, 0);
    grid->addWidget(QuerCheck, row++, 1);
    for (int n :
         {eWidth, eHeight, eTop, eBottom, eLeft, eRight, eHeader, eNextHeader, eFooter, eTitle, eComment, eSystem}) {
        grid->addWidget(FLabels[size_t(n)], row, 0);
        grid->addWidget(FEdits[size_t(n)], row++, 1);
    }
    grid->addWidget(new QLabel(Label(LayoutText), GroupBox), row, 0);
    grid->addWidget(LayoutComboBox, row++, 1);
    grid->addWidget(ersteSeiteLeerCheck, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    Preview = new TPrintPaper(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setMinimumSize(220, 300);
    Preview->BorderColor = 0x949DA0;
    outer->addWidget(Preview, 1);
    connect(FormatComboBox, &QComboBox::activated, this, [this] { FormatComboBoxChange(); });
    connect(LayoutComboBox, &QComboBox::activated, this, [this] { LayoutComboBoxChange(); });
    connect(HochCheck, &QRadioButton::clicked, this, [this] { OrientationClick(true); });
    connect(QuerCheck, &QRadioButton::clicked, this, [this] { OrientationClick(false); });
}

void TScoreOption_Page_Frame::SetupTexts()
{
    for (int n = 0; n < EditCount; ++n)
        FLabels[size_t(n)]->setText(Label(Edits[size_t(n)].Caption));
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
    FWork = nullptr;
    FStore = nullptr;
    FPresetRunning = false;
}

int32_t TScoreOption_Page_Frame::Units(int n) const { return MmTextToPrintUnits(Edit(n)->text().toStdString()); }

void TScoreOption_Page_Frame::SetUnits(int n, int32_t units) { Edit(n)->setText(UnitsText(units)); }

void TScoreOption_Page_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    if (!work.HasSection())
        return;
    for (int n = 0; n < EditCount; ++n) {
        const TEditDef &d = Edits[size_t(n)];
        SetUnits(n, d.Page ? work.Page.*d.Page : work.Section.get()->*d.Section);
    }
    (work.Page.Portrait ? HochCheck : QuerCheck)->setChecked(true);
    Preview->SetPageOrientation(true, false);
    if (work.Page.Layout <= 2)
        LayoutComboBox->setCurrentIndex(work.Page.Layout);
    FormatComboBox->setCurrentIndex(work.Page.PT >= 0 && work.Page.PT < int(Formats.size()) ? work.Page.PT : -1);
    ApplyPaperFormat();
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
        const TEditDef &d = Edits[size_t(n)];
        (d.Page ? FWork->Page.*d.Page : FWork->Section.get()->*d.Section) = Units(n);
    }
    FWork->Page.Portrait = HochCheck->isChecked();
    FWork->Page.PT = FormatComboBox->currentIndex();
    const int layout = LayoutComboBox->currentIndex();
    FWork->Page.Layout = uint8_t(layout == 0 || layout == 1 ? layout : 2);
    FWork->Section->FirstEmpty = ersteSeiteLeerCheck->isChecked();
}

void TScoreOption_Page_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    FPresetRunning = true; // loading writes nothing back
    for (int n = 0; n < EditCount; ++n)
        SetUnits(n, GetSetting(store, Edits[size_t(n)].Setting));
    (GetSetting(store, Setting::PagePortrait) ? HochCheck : QuerCheck)->setChecked(true);
    Preview->SetPageOrientation(true, false);
    const int format = GetSetting(store, Setting::PagePaperType);
    FormatComboBox->setCurrentIndex(format >= 0 && format < int(Formats.size()) ? format : -1);
    FPresetRunning = false;
    ApplyPaperFormat();
    const int layout = GetSetting(store, Setting::PageLineLayout) - 1;
    LayoutComboBox->setCurrentIndex(layout >= 0 && layout <= 2 ? layout : 1);
    ersteSeiteLeerCheck->setVisible(false);
    SetMarginCaptions(LayoutComboBox->currentIndex());
    UpdatePreview();
}

void TScoreOption_Page_Frame::StoreSettings(TConfigFile &) {}

void TScoreOption_Page_Frame::HideLayoutControls() { GroupBox->HideAllControls(); }

void TScoreOption_Page_Frame::EditChange(int n)
{
    QLineEdit *edit = Edit(n);
    const int caret = edit->cursorPosition();
    const QString cleaned = QString::fromStdString(FilterDecimalText(edit->text().toStdString()));
    if (cleaned != edit->text()) {
        edit->setText(cleaned);
        edit->setCursorPosition(std::min(caret, int(cleaned.size())));
    }
    if (FStore)
        FStore->SetInteger(Edits[size_t(n)].Setting.Id, Units(n));
    if ((n == eWidth || n == eHeight) && !FPresetRunning)
        FormatComboBox->setCurrentIndex(UserFormat);
    UpdatePreview();
}

void TScoreOption_Page_Frame::ApplyPaperFormat()
{
    FPresetRunning = true;
    int index = FormatComboBox->currentIndex();
    if (index < 0)
        index = 1;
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
        SetUnits(eWidth, MmTextToPrintUnits(f.Width));
        SetUnits(eHeight, MmTextToPrintUnits(f.Height));
        SwapSizeFor(HochCheck->isChecked());
    }
    if (FStore) {
        FStore->SetInteger(Setting::PagePaperType.Id, index);
        FStore->SetInteger(Setting::PagePaperWidth.Id, Units(eWidth));
        FStore->SetInteger(Setting::PagePaperHeight.Id, Units(eHeight));
    }
    FPresetRunning = false;
}

void TScoreOption_Page_Frame::SwapSizeFor(bool portrait)
{
    const int32_t w = Units(eWidth), h = Units(eHeight);
    if ((portrait && h < w) || (!portrait && h > w)) {
        const QString width = Edit(eWidth)->text();
        Edit(eWidth)->setText(Edit(eHeight)->text());
        Edit(eHeight)->setText(width);
    }
}

void TScoreOption_Page_Frame::FormatComboBoxChange()
{
    ApplyPaperFormat();
    UpdatePreview();
}

void TScoreOption_Page_Frame::OrientationClick(bool portrait)
{
    const int format = FormatComboBox->currentIndex();
    SwapSizeFor(portrait);
    Preview->SetPageOrientation(portrait, true);
    FormatComboBox->setCurrentIndex(format);
    if (FStore) {
        FStore->SetBoolean(Setting::PagePortrait.Id, portrait);
        FStore->SetInteger(Setting::PagePaperWidth.Id, Units(eWidth));
        FStore->SetInteger(Setting::PagePaperHeight.Id, Units(eHeight));
    }
    UpdatePreview();
}

void TScoreOption_Page_Frame::LayoutComboBoxChange()
{
    const int index = LayoutComboBox->currentIndex();
    if (FStore)
        FStore->SetInteger(Setting::PageLineLayout.Id, index + 1);
    SetMarginCaptions(index);
    UpdatePreview();
}

void TScoreOption_Page_Frame::SetMarginCaptions(int layoutIndex)
{
    const bool single = layoutIndex == SinglePageLayout;
    FLabels[eLeft]->setText(Label(single ? Edits[eLeft].Caption : PairLeftText));
    FLabels[eRight]->setText(Label(single ? Edits[eRight].Caption : PairRightText));
}

void TScoreOption_Page_Frame::UpdatePreview()
{
    Preview->SetAllValues(HochCheck->isChecked(), Units(eTop), Units(eBottom), Units(eLeft), Units(eRight),
                          Units(eSystem), Units(eHeader), Units(eNextHeader), Units(eFooter), Units(eWidth),
                          Units(eHeight), LayoutComboBox->currentIndex(), 1, true,
                          FormatComboBox->currentIndex() == UserFormat);
}
