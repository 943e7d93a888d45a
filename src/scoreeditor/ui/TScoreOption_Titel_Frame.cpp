/*
 * Builds the page for title, comment, header and footer texts and moves its values between the
 * widgets and one of two places. LoadFromArrangement and StoreToArrangement work on the section of
 * the current arrangement, while LoadSettings and StoreSettings work on the program-wide defaults,
 * where title lines have no place and are blanked. The widgets are the only state between loading
 * and storing, and even the music font flag of the two left comments is kept as the font of their
 * edits. The constructor leaves most captions empty, so SetupTexts has to run before the page is
 * shown.
 */
#include "scoreeditor/ui/TScoreOption_Titel_Frame.h"
#include "scoreeditor/ui/ScoreTextAlign.h"

#include "base/ProgramSettings.h"
#include "base/ScoreTextDefaults.h"
#include "base/SettingIds.h"
#include "controls/C2_Containers.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TTempoEingabeDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace ScoreOptions;

namespace {


QLineEdit *NamedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// Q and S are a matching pair: both treat the std::string as UTF-8, so umlauts survive loading and
// storing.
QString Q(const std::string &s) { return QString::fromStdString(s); }

// The widest a text field grows to show what it holds.
constexpr int WidestTextField = 320;
// What a field's frame and margins take around its text.
constexpr int TextFieldFrame = 12;

// The text from its first character on, whole where the page has room: a
// default the user should read (the footer, the credit line) is not cut.
void ShowWhole(QLineEdit *edit)
{
    // setText leaves the cursor at the end, which would scroll a long text to its tail; position 0
    // shows the beginning.
    edit->setCursorPosition(0);
    // A text 200 pixels wide needs 212 and gets that as its minimum width, while one of 400 pixels
    // stops at 320. Taking the larger of the present minimum and the need means that a shorter
    // text loaded later does not shrink the field again.
    const int need = edit->fontMetrics().horizontalAdvance(edit->text()) + TextFieldFrame;
    edit->setMinimumWidth(std::min(WidestTextField, std::max(edit->minimumWidth(), need)));
}
std::string S(const QLineEdit *e) { return e->text().toStdString(); }

} // namespace

TScoreOption_Titel_Frame::TScoreOption_Titel_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Titel_Frame"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    GroupBox = Box(this, {});
    outer->addWidget(GroupBox);
    auto *grid = new QGridLayout(GroupBox);
    Linkscheck = new QRadioButton(GroupBox);
    Linkscheck->setObjectName(QStringLiteral("Linkscheck"));
    CenterCheck = new QRadioButton(GroupBox);
    CenterCheck->setObjectName(QStringLiteral("CenterCheck"));
    RechtsCheck = new QRadioButton(GroupBox);
    RechtsCheck->setObjectName(QStringLiteral("RechtsCheck"));
    Titel_1_Edit = NamedEdit(GroupBox, "Titel_1_Edit");
    Titel_2_Edit = NamedEdit(GroupBox, "Titel_2_Edit");
    Titel_3_Edit = NamedEdit(GroupBox, "Titel_3_Edit");
    Komment_1_Edit = NamedEdit(GroupBox, "Komment_1_Edit");
    Komment_2_Edit = NamedEdit(GroupBox, "Komment_2_Edit");
    Komment_3_Edit = NamedEdit(GroupBox, "Komment_3_Edit");
    Komment_4_Edit = NamedEdit(GroupBox, "Komment_4_Edit");
    KopfFolgeEdit = NamedEdit(GroupBox, "KopfFolgeEdit");
    FussEdit = NamedEdit(GroupBox, "FussEdit");
    SeiteEdit = NamedEdit(GroupBox, "SeiteEdit");
    SeitenNrCheck = new QCheckBox(GroupBox);
    SeitenNrCheck->setObjectName(QStringLiteral("SeitenNrCheck"));
    Komment1Bttn = new QPushButton(QStringLiteral("..."), GroupBox);
    Komment1Bttn->setObjectName(QStringLiteral("Komment1Bttn"));
    Komment2Bttn = new QPushButton(QStringLiteral("..."), GroupBox);
    Komment2Bttn->setObjectName(QStringLiteral("Komment2Bttn"));
    for (QPushButton *b : {Komment1Bttn, Komment2Bttn})
        b->setFixedWidth(28);
    auto *align = new QHBoxLayout;
    align->addWidget(Linkscheck);
    align->addWidget(CenterCheck);
    align->addWidget(RechtsCheck);
    align->addStretch();
    grid->addLayout(align, 0, 0, 1, 4);
    grid->addWidget(Titel_1_Edit, 1, 0, 1, 4);
    grid->addWidget(Titel_2_Edit, 2, 0, 1, 4);
    grid->addWidget(Titel_3_Edit, 3, 0, 1, 4);
    // The order in which the four labels of this box are created matters: SetupTexts finds them by
    // position, first left, right, then the ones before KopfFolgeEdit and FussEdit. A label added
    // in between would shift the captions.
    grid->addWidget(new QLabel(QStringLiteral("left"), GroupBox), 4, 0);
    grid->addWidget(new QLabel(QStringLiteral("right"), GroupBox), 4, 2);
    grid->addWidget(Komment_1_Edit, 5, 0);
    grid->addWidget(Komment1Bttn, 5, 1);
    grid->addWidget(Komment_3_Edit, 5, 2, 1, 2);
    grid->addWidget(Komment_2_Edit, 6, 0);
    grid->addWidget(Komment2Bttn, 6, 1);
    grid->addWidget(Komment_4_Edit, 6, 2, 1, 2);
    // The header of following pages and the footer each with its label in
    // front, so that the page fits a small screen.
    auto *next = new QHBoxLayout;
    next->addWidget(new QLabel(GroupBox));
    next->addWidget(KopfFolgeEdit, 1);
    grid->addLayout(next, 7, 0, 1, 4);
    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(GroupBox));
    footer->addWidget(FussEdit, 1);
    grid->addLayout(footer, 8, 0, 1, 2);
    grid->addWidget(SeitenNrCheck, 8, 2);
    grid->addWidget(SeiteEdit, 8, 3);
    connect(Komment1Bttn, &QPushButton::clicked, this, [this] { Komment1BttnClick(); });
    connect(Komment2Bttn, &QPushButton::clicked, this, [this] { Komment2BttnClick(); });
}

void TScoreOption_Titel_Frame::SetupTexts()
{
    GroupBox->setTitle(Text(1646));
    Linkscheck->setText(Text(1647));
    CenterCheck->setText(Text(1648));
    RechtsCheck->setText(Text(1649));
    // Only direct children are searched, and they come in creation order, so indices 0 to 3 are
    // left, right, following header and footer. With fewer than four labels the captions are left
    // alone instead of indexing past the end.
    auto labels = GroupBox->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    if (labels.size() >= 4) {
        labels[0]->setText(Label(1650));
        labels[1]->setText(Label(1651));
        labels[2]->setText(Label(1654));
        labels[3]->setText(Label(1652));
    }
    SeitenNrCheck->setText(Text(1653));
}

int TScoreOption_Titel_Frame::Alignment() const
{
    // Left is the fallback, also when no button is checked.
    return RechtsCheck->isChecked() ? alRight : CenterCheck->isChecked() ? alCentre : alLeft;
}

// Any value other than alRight or alCentre selects left. Checking one radio button unchecks its
// siblings, so the other two need no reset.
void TScoreOption_Titel_Frame::SetAlignment(int value)
{
    (value == alRight ? RechtsCheck : value == alCentre ? CenterCheck : Linkscheck)->setChecked(true);
}

// The family name of the edit's font doubles as the stored flag, so changing the font of a comment
// edit elsewhere would change what is saved.
bool TScoreOption_Titel_Frame::HasMusicFont(const QLineEdit *edit)
{
    return edit->font().family() == QLatin1String(TempoMarkFontName);
}

// Switching off resets the font only if the music font is set; an edit with another font keeps it.
void TScoreOption_Titel_Frame::SetMusicFont(QLineEdit *edit, bool on)
{
    if (on)
        edit->setFont(QFont(QLatin1String(TempoMarkFontName)));
    else if (HasMusicFont(edit))
        edit->setFont(QFont());
}

// Switching off also empties the edits, so no title of a tune stays visible while defaults are
// edited. Switching on only enables them; the caller fills in the texts.
void TScoreOption_Titel_Frame::EnableTitleEdits(bool on)
{
    for (QLineEdit *e : {Titel_1_Edit, Titel_2_Edit, Titel_3_Edit, KopfFolgeEdit}) {
        if (!on)
            e->clear();
        e->setEnabled(on);
    }
}

void TScoreOption_Titel_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    if (!work.HasSection())
        return;
    const TPrintSectionData &s = *work.Section;
    // The same page may have been used for the settings before, which leaves these edits disabled.
    EnableTitleEdits(true);
    SetAlignment(s.TitelAllign);
    Titel_1_Edit->setText(Q(s.Ti1));
    Titel_2_Edit->setText(Q(s.Ti2));
    Titel_3_Edit->setText(Q(s.Ti3));
    KopfFolgeEdit->setText(Q(s.TiNext));
    Komment_1_Edit->setText(Q(s.TeL1));
    Komment_2_Edit->setText(Q(s.TeL2));
    // This text, the footer and the page word pass through helpers that also get the program
    // settings, so the edit may show something other than the raw section value.
    // StoreToArrangement writes back what the edit shows.
    Komment_3_Edit->setText(Q(HeaderRightShown(ProgramSettings.get(), s.TeR1)));
    Komment_4_Edit->setText(Q(s.TeR2));
    // The fonts have to be set before ShowTextsWhole, which measures each text with the font of
    // its edit.
    SetMusicFont(Komment_1_Edit, s.TeL1QORF);
    SetMusicFont(Komment_2_Edit, s.TeL2QORF);
    FussEdit->setText(Q(FooterLineShown(ProgramSettings.get(), s.Fooder)));
    SeiteEdit->setText(Q(PageWordShown(ProgramSettings.get(), s.PageString)));
    SeitenNrCheck->setChecked(s.PageNumOn);
    ShowTextsWhole();
}

void TScoreOption_Titel_Frame::ShowTextsWhole()
{
    for (QLineEdit *e : {Titel_1_Edit, Titel_2_Edit, Titel_3_Edit, Komment_1_Edit, Komment_2_Edit, Komment_3_Edit,
                         Komment_4_Edit, KopfFolgeEdit, FussEdit, SeiteEdit})
        ShowWhole(e);
}

// Writes every field back without comparing, and does nothing when there is no work or no section.
void TScoreOption_Titel_Frame::StoreToArrangement()
{
    if (!FWork || !FWork->HasSection())
        return;
    TPrintSectionData &s = *FWork->Section;
    s.TitelAllign = uint8_t(Alignment());
    s.Ti1 = S(Titel_1_Edit);
    s.Ti2 = S(Titel_2_Edit);
    s.Ti3 = S(Titel_3_Edit);
    s.TiNext = S(KopfFolgeEdit);
    s.TeL1 = S(Komment_1_Edit);
    s.TeL2 = S(Komment_2_Edit);
    s.TeR1 = S(Komment_3_Edit);
    s.TeR2 = S(Komment_4_Edit);
    s.TeL1QORF = HasMusicFont(Komment_1_Edit);
    s.TeL2QORF = HasMusicFont(Komment_2_Edit);
    s.Fooder = S(FussEdit);
    s.PageString = S(SeiteEdit);
    s.PageNumOn = SeitenNrCheck->isChecked();
}

void TScoreOption_Titel_Frame::LoadSettings(TConfigFile &store)
{
    TScoreOptionsPage::LoadSettings(store);
    using namespace Setting;
    SetAlignment(GetSetting(store, TitleAlign));
    // The four title and header edits have no default setting, so they are emptied and locked here
    // and StoreSettings leaves them out.
    EnableTitleEdits(false);
    Komment_1_Edit->setText(Q(GetSetting(store, HeaderLeft1)));
    Komment_2_Edit->setText(Q(GetSetting(store, HeaderLeft2)));
    Komment_3_Edit->setText(Q(HeaderRightText(store)));
    Komment_4_Edit->setText(Q(GetSetting(store, HeaderRight2)));
    SetMusicFont(Komment_1_Edit, GetSetting(store, HeaderLeft1MusicFont));
    SetMusicFont(Komment_2_Edit, GetSetting(store, HeaderLeft2MusicFont));
    FussEdit->setText(Q(FooterLineText(store)));
    SeiteEdit->setText(Q(PageWordText(store)));
    SeitenNrCheck->setChecked(GetSetting(store, PageNumber));
    ShowTextsWhole();
}

void TScoreOption_Titel_Frame::StoreSettings(TConfigFile &store)
{
    using namespace Setting;
    store.SetInteger(TitleAlign.Id, Alignment());
    store.SetString(HeaderLeft1.Id, S(Komment_1_Edit));
    store.SetString(HeaderLeft2.Id, S(Komment_2_Edit));
    store.SetBoolean(HeaderLeft1MusicFont.Id, HasMusicFont(Komment_1_Edit));
    store.SetBoolean(HeaderLeft2MusicFont.Id, HasMusicFont(Komment_2_Edit));
    // The first right comment, the footer and the page word are stored through the counterparts of
    // the helpers that LoadSettings reads them with, not by a plain SetString; keep each pair
    // together.
    StoreHeaderRightText(store, S(Komment_3_Edit));
    store.SetString(HeaderRight2.Id, S(Komment_4_Edit));
    // The default footer is shown, so its edits are kept too.
    StoreFooterLineText(store, S(FussEdit));
    store.SetBoolean(PageNumber.Id, SeitenNrCheck->isChecked());
    StorePageWordText(store, S(SeiteEdit));
}

void TScoreOption_Titel_Frame::HideLayoutControls() { GroupBox->HideAllControls(); }

// Serves both left comments. The dialog starts with the edit's text and font family, and
// cancelling leaves both as they were.
void TScoreOption_Titel_Frame::EditTempoMark(QLineEdit *edit)
{
    TTempoEingabeDlg dialog(this);
    dialog.Setup(edit->text(), edit->font().family());
    if (dialog.exec() != QDialog::Accepted)
        return;
    edit->setText(dialog.GetText());
    // Any font name other than the music font counts as off and brings back the default font, so
    // the edit ends in one of the two states that the stored flag can express.
    SetMusicFont(edit, dialog.GetFontName() == QLatin1String(TempoMarkFontName));
}

void TScoreOption_Titel_Frame::Komment1BttnClick() { EditTempoMark(Komment_1_Edit); }
void TScoreOption_Titel_Frame::Komment2BttnClick() { EditTempoMark(Komment_2_Edit); }
