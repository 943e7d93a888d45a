/*
 * Edits the staves of a print section one at a time. FCurrent remembers whose values the controls
 * show, and a change of row first stores the controls into the old staff and then fills them from
 * the new one. Some clicks and title edits write to the data at once, the rest waits for
 * StoreToArrangement. Some of the controls belong to the section and are therefore shared by all
 * staves. A click on a grouping line also updates the neighbouring staff.
 */
#include "scoreeditor/ui/TScoreOption_Spur_Frame.h"

#include "controls/C2_Containers.h"
#include "controls/TNumberField.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace ScoreOptions;

namespace {

// One distance field: object name, caption number, allowed range and the staff member it edits.
// ShowStaff and StoreToArrangement both run over the table, so an entry is loaded and stored
// without code of its own.
struct TSpacingDef {
    const char *Name;
    int Caption;
    int Min, Max;
    int32_t TPrintTrackObject::*Field;
};
constexpr std::array<TSpacingDef, TScoreOption_Spur_Frame::SpacingCount> SpacingDefs{{
    {"e4_oben", 13113, 0, 500, &TPrintTrackObject::yFirst},
    {"e4_unten", 13114, 0, 500, &TPrintTrackObject::yNext},
    {"e4_splitabstand", 13115, 0, 300, &TPrintTrackObject::ySec},
    {"e4_akkordabstand", 13116, -100, 300, &TPrintTrackObject::yChord},
    {"e4_textabstand", 13117, -300, 300, &TPrintTrackObject::yText},
}};
constexpr uint8_t GrandStaff = 1, TrebleTab = 9, BassTab = 10;
// KeyType 0 to 2 may have small notes; ShowStaff clears the flag for higher values.
constexpr uint8_t LastSmallNoteKind = 2;
// Position of the marker entry in PartLabelTypeComboBox, fixed by the order in SetupTexts.
constexpr int MarkerItem = 1;

QCheckBox *Check(QWidget *parent, const char *name, int text)
{
    auto *b = new QCheckBox(Text(text), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

TScoreOption_Spur_Frame::TScoreOption_Spur_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Spur_Frame"));
    auto *grid = new QGridLayout(this);
    TC2_QORGroupBox *listBox = Box(this, Text(13100));
    TrackListBox = MakeStaffListBox(listBox, FListWork);
    grid->addWidget(listBox, 0, 0, 4, 1);

    SpurBox = Box(this, Text(13101));
    auto *sg = new QGridLayout(SpurBox);
    SpurnameEdit = new QLineEdit(SpurBox);
    SpurnameEdit->setObjectName(QStringLiteral("SpurnameEdit"));
    SpurAbkEdit = new QLineEdit(SpurBox);
    SpurAbkEdit->setObjectName(QStringLiteral("SpurAbkEdit"));
    sg->addWidget(SpurnameEdit, 0, 0, 1, 3);
    sg->addWidget(new QLabel(Label(13129), SpurBox), 1, 0);
    sg->addWidget(SpurAbkEdit, 1, 1, 1, 2);
    sg->addWidget(ersteSeiteCheck = Check(SpurBox, "ersteSeiteCheck", 13102), 2, 0);
    sg->addWidget(weitereSeitenCheck = Check(SpurBox, "weitereSeitenCheck", 13103), 2, 1);
    sg->addWidget(immerCheck = Check(SpurBox, "immerCheck", 13104), 2, 2);
    grid->addWidget(SpurBox, 0, 1, 1, 2);

    TC2_QORGroupBox *spacing = Box(this, Text(13112));
    auto *pg = new QGridLayout(spacing);
    for (int n = 0; n < SpacingCount; ++n) {
        const TSpacingDef &d = SpacingDefs[size_t(n)];
        auto *edit = new QLineEdit(spacing);
        edit->setObjectName(QLatin1String(d.Name));
        edit->setMaximumWidth(50);
        Spacings[size_t(n)] = edit;
        TNumberField::Attach(edit, TNumberField::TKind::Integer, d.Min, d.Max, TNumberField::TTyping::DropDigits);
        pg->addWidget(new QLabel(Label(d.Caption), spacing), n, 0);
        pg->addWidget(edit, n, 1);
    }
    grid->addWidget(spacing, 1, 1);

    TC2_QORGroupBox *show = Box(this, Text(13119));
    auto *wg = new QGridLayout(show);
    wg->addWidget(SongtextCheck = Check(show, "SongtextCheck", 13120), 0, 0);
    wg->addWidget(ChordCheck = Check(show, "ChordCheck", 13121), 1, 0);
    wg->addWidget(StrophenCheck = Check(show, "StrophenCheck", 13122), 2, 0);
    wg->addWidget(PartCheck = Check(show, "PartCheck", 13123), 3, 0);
    PartLabelTypeComboBox = new QComboBox(show);
    PartLabelTypeComboBox->setObjectName(QStringLiteral("PartLabelTypeComboBox"));
    wg->addWidget(PartLabelTypeComboBox, 4, 0);
    wg->addWidget(VoltenCheck = Check(show, "VoltenCheck", 13124), 5, 0);
    wg->addWidget(GitarrenCheck = Check(show, "GitarrenCheck", 13125), 6, 0);
    wg->addWidget(HarmonikaFontCheck = Check(show, "HarmonikaFontCheck", 13130), 7, 0);
    AkkordExtBtn = new QPushButton(QStringLiteral(" ") + Text(13132), show);
    AkkordExtBtn->setObjectName(QStringLiteral("AkkordExtBtn"));
    wg->addWidget(AkkordExtBtn, 8, 0);
    grid->addWidget(show, 1, 2, 2, 1);

    TC2_QORGroupBox *notation = Box(this, Text(13135));
    auto *ng = new QVBoxLayout(notation);
    // The order gives the value of ShowNoteSymb, 0 to 2, and matches the text numbers 13126 to
    // 13128. The common parent makes the three buttons exclusive.
    const char *names[] = {"ShowNotenCheck", "HideNotenCheck", "ShowRhythmCheck"};
    for (int i = 0; i < 3; ++i) {
        NoteShow[size_t(i)] = new QRadioButton(Text(13126 + i), notation);
        NoteShow[size_t(i)]->setObjectName(QLatin1String(names[i]));
        ng->addWidget(NoteShow[size_t(i)]);
    }
    ng->addWidget(kleineNotenCheck = Check(notation, "kleineNotenCheck", 13131));
    ng->addWidget(ShowSingleNotenCheck = Check(notation, "ShowSingleNotenCheck", 13110));
    grid->addWidget(notation, 2, 1);

    // The grouping lines in two columns: where a line goes, how it looks.
    TC2_QORGroupBox *groups = Box(this, Text(13105));
    auto *gg = new QGridLayout(groups);
    gg->addWidget(vonLetzterCheck = Check(groups, "vonLetzterCheck", 13106), 0, 0);
    gg->addWidget(nachNextCheck = Check(groups, "nachNextCheck", 13107), 1, 0);
    gg->addWidget(SchweifteEndeCheck = Check(groups, "SchweifteEndeCheck", 13109), 0, 1);
    gg->addWidget(LinienEndeimmerCheck = Check(groups, "LinienEndeimmerCheck", 13111), 1, 1);
    gg->addWidget(LinienAnfangOffenCheck = Check(groups, "LinienAnfangOffenCheck", 13134), 2, 1);
    LinienAnfangOffenCheck->setEnabled(false);
    grid->addWidget(groups, 3, 1, 1, 2);

    connect(TrackListBox, &QListWidget::currentRowChanged, this, [this] { TrackListBoxClick(); });
    // textEdited comes only from typing, not from setText, so filling the field in ShowStaff does
    // not write back.
    connect(SpurnameEdit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (TPrintTrackObject *s = Staff()) {
            s->TrackTitle = t.toStdString();
            RepaintList();
        }
    });
    connect(SpurAbkEdit, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (TPrintTrackObject *s = Staff())
            s->ShortTitle = t.toStdString();
    });
    connect(kleineNotenCheck, &QCheckBox::clicked, this, [this] { kleineNotenCheckClick(); });
    connect(vonLetzterCheck, &QCheckBox::clicked, this, [this] { vonLetzterCheckClick(); });
    connect(nachNextCheck, &QCheckBox::clicked, this, [this] { nachNextCheckClick(); });
    // EndRound sits in the section, so the tick applies to all staves; Staff() serves only as the
    // test that data is loaded.
    connect(SchweifteEndeCheck, &QCheckBox::clicked, this, [this] {
        if (Staff())
            FWork->Section->EndRound = SchweifteEndeCheck->isChecked();
    });
    for (QCheckBox *b : {LinienEndeimmerCheck, LinienAnfangOffenCheck})
        connect(b, &QCheckBox::clicked, this, [this] {
            if (Staff())
                FWork->Section->EndAllays = LinienEndeimmerCheck->isChecked();
        });
    // Picking a label type switches the label on. setCurrentIndex does not emit activated, so
    // ShowStaff does not tick the box this way.
    connect(PartLabelTypeComboBox, &QComboBox::activated, this, [this] { PartCheck->setChecked(true); });
    connect(AkkordExtBtn, &QPushButton::clicked, this, [this] { AkkordDarstellungBttnChange(); });
}

void TScoreOption_Spur_Frame::SetupTexts()
{
    PartLabelTypeComboBox->clear();
    PartLabelTypeComboBox->addItem(Text(13123) + QStringLiteral(" (Part)"));
    PartLabelTypeComboBox->addItem(Text(13123) + QStringLiteral(" (Marker)"));
}

// Takes over a new work and shows its first staff. FCurrent is set to -1 before the list is
// touched, so controls that still hold the former staff's values are not stored into the new data.
void TScoreOption_Spur_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    FListWork = &work;
    FCurrent = -1;
    FStoreOnSwitch = true;
    FillTrackList();
    if (TrackListBox->count() > 0)
        SelectStaffRow(TrackListBox, 0);
    // Called directly too, because currentRowChanged is not emitted when the row was already
    // current. If the signal did run, this stores and shows the same staff once more.
    TrackListBoxClick();
}

TPrintTrackObject *TScoreOption_Spur_Frame::Staff() const { return FWork ? FWork->Staff(FCurrent) : nullptr; }

void TScoreOption_Spur_Frame::RepaintList() { TrackListBox->viewport()->update(); }

// Fills the rows and sets what depends on the number of staves. Small notes need at least two
// staves, and LinienAnfangOffenCheck is for a single staff whose KeyType is not 1, 9 or 10.
void TScoreOption_Spur_Frame::FillTrackList()
{
    FillStaffRows(TrackListBox, FWork);
    const int count = TrackListBox->count();
    if (count == 1) {
        const uint8_t kind = FWork->Staff(0)->KeyType;
        LinienAnfangOffenCheck->setEnabled(kind != GrandStaff && kind != TrebleTab && kind != BassTab);
        kleineNotenCheck->setChecked(false);
        kleineNotenCheck->setEnabled(false);
    } else {
        LinienAnfangOffenCheck->setEnabled(false);
        // ShowStaff narrows this by KeyType: with three staves the box is enabled here, but
        // disabled for a staff of KeyType 5.
        kleineNotenCheck->setEnabled(true);
    }
}

// Shows the current staff again from the data, discarding what the controls hold. Storing is
// switched off meanwhile, since it would overwrite the data with the old control values.
void TScoreOption_Spur_Frame::ReselectEntry()
{
    if (FCurrent < 0 || FCurrent >= TrackListBox->count())
        return;
    FStoreOnSwitch = false;
    const int index = FCurrent;
    FCurrent = -1;
    {
        // Signals are blocked so that TrackListBoxClick runs once, by the call below, and not also
        // through currentRowChanged.
        const QSignalBlocker block(TrackListBox);
        TrackListBox->setCurrentRow(index);
    }
    TrackListBoxClick();
    FStoreOnSwitch = true;
}

// The old staff is stored while FCurrent still points to it: going from row 0 to row 2 writes the
// controls to staff 0, sets FCurrent to 2 and then loads staff 2. In the reverse order staff 2
// would receive the values of staff 0.
void TScoreOption_Spur_Frame::TrackListBoxClick()
{
    if (!FWork || !FWork->HasSection())
        return;
    if (Staff() && FStoreOnSwitch)
        StoreToArrangement();
    const int index = TrackListBox->currentRow();
    if (index < 0 || index >= FWork->StaffCount())
        return;
    FCurrent = index;
    ShowStaff();
}

// Staff() must not be null here. setChecked emits no clicked, so the click handlers stay quiet
// while the controls are filled.
void TScoreOption_Spur_Frame::ShowStaff()
{
    TPrintTrackObject &s = *Staff();
    const TPrintSectionData &sec = *FWork->Section;
    SpurnameEdit->setText(QString::fromStdString(s.TrackTitle));
    SpurAbkEdit->setText(QString::fromStdString(s.ShortTitle));
    ersteSeiteCheck->setChecked(sec.TFirstPage);
    weitereSeitenCheck->setChecked(sec.TNextPage);
    immerCheck->setChecked(sec.TAllways);
    for (int n = 0; n < SpacingCount; ++n)
        TNumberField::Of(Spacings[size_t(n)])->SetValue(s.*SpacingDefs[size_t(n)].Field);
    SongtextCheck->setChecked(s.Lyrics);
    ChordCheck->setChecked(s.Chords);
    StrophenCheck->setChecked(s.Strophen);
    PartCheck->setChecked(s.GlobSymb);
    PartLabelTypeComboBox->setCurrentIndex(s.FromMeta ? MarkerItem : 0);
    VoltenCheck->setChecked(s.Volten);
    GitarrenCheck->setChecked(s.GitCH);
    HarmonikaFontCheck->setChecked(s.WithHarmFont);
    ShowSingleNotenCheck->setChecked(s.SingleNote);
    // This changes the data and not just the display: a staff of KeyType 3 or higher loses its
    // SmallNote flag as soon as it is shown.
    if (s.KeyType > LastSmallNoteKind) {
        kleineNotenCheck->setEnabled(false);
        s.SmallNote = false;
        kleineNotenCheck->setChecked(false);
    } else {
        kleineNotenCheck->setEnabled(FWork->StaffCount() != 1);
        kleineNotenCheck->setChecked(s.SmallNote);
    }
    // A value above 2 selects the first button, and the next store then writes 0.
    NoteShow[s.ShowNoteSymb <= 2 ? s.ShowNoteSymb : 0]->setChecked(true);
    vonLetzterCheck->setChecked(s.FromLast);
    nachNextCheck->setChecked(s.ToNext);
    SchweifteEndeCheck->setChecked(sec.EndRound);
    LinienEndeimmerCheck->setChecked(sec.EndAllays);
    LinienAnfangOffenCheck->setChecked(sec.StartOpen);
}

// Writes the controls back, also those whose clicks have written already. The section fields go
// along with each staff. Without a current staff nothing is stored.
void TScoreOption_Spur_Frame::StoreToArrangement()
{
    TPrintTrackObject *staff = Staff();
    if (!staff)
        return;
    TPrintTrackObject &s = *staff;
    TPrintSectionData &sec = *FWork->Section;
    s.TrackTitle = SpurnameEdit->text().toStdString();
    s.ShortTitle = SpurAbkEdit->text().toStdString();
    sec.TFirstPage = ersteSeiteCheck->isChecked();
    sec.TNextPage = weitereSeitenCheck->isChecked();
    sec.TAllways = immerCheck->isChecked();
    for (int n = 0; n < SpacingCount; ++n)
        s.*SpacingDefs[size_t(n)].Field = TNumberField::Of(Spacings[size_t(n)])->Value();
    s.Lyrics = SongtextCheck->isChecked();
    s.Chords = ChordCheck->isChecked();
    s.Strophen = StrophenCheck->isChecked();
    s.GlobSymb = PartCheck->isChecked();
    s.FromMeta = PartLabelTypeComboBox->currentIndex() == MarkerItem;
    s.Volten = VoltenCheck->isChecked();
    s.GitCH = GitarrenCheck->isChecked();
    s.WithHarmFont = HarmonikaFontCheck->isChecked();
    s.SmallNote = kleineNotenCheck->isChecked();
    s.SingleNote = ShowSingleNotenCheck->isChecked();
    s.ShowNoteSymb = NoteShow[1]->isChecked() ? 1 : NoteShow[2]->isChecked() ? 2 : 0;
    s.FromLast = vonLetzterCheck->isChecked();
    s.ToNext = nachNextCheck->isChecked();
    sec.EndRound = SchweifteEndeCheck->isChecked();
    sec.EndAllays = LinienEndeimmerCheck->isChecked();
    sec.StartOpen = LinienAnfangOffenCheck->isChecked();
}

// Only SpurBox goes through HideAllControls; the controls in the list are merely disabled, and
// ShowStaff does not enable them again.
void TScoreOption_Spur_Frame::HideLayoutControls()
{
    SpurBox->HideAllControls();
    for (QWidget *w : std::initializer_list<QWidget *>{VoltenCheck, PartCheck, PartLabelTypeComboBox, StrophenCheck,
                                                       HarmonikaFontCheck, SchweifteEndeCheck, LinienEndeimmerCheck})
        w->setEnabled(false);
}

// Applies the field's typing rule only; the value reaches the staff with the next
// StoreToArrangement.
void TScoreOption_Spur_Frame::SpacingChange(int n)
{
    TNumberField::Of(Spacings[size_t(n)])->ApplyTypingRule();
}

// Switching small notes on also unticks the line to the next staff. setChecked emits no clicked,
// so ToNext takes that change at the next store.
void TScoreOption_Spur_Frame::kleineNotenCheckClick()
{
    if (TPrintTrackObject *s = Staff()) {
        s->SmallNote = kleineNotenCheck->isChecked();
        if (s->SmallNote)
            nachNextCheck->setChecked(false);
        RepaintList();
    }
}

// A line between two staves is held twice, as FromLast of the lower and ToNext of the upper staff,
// so both are set together. Ticking it on staff 2 also sets ToNext of staff 1; staff 0 has no
// neighbour above.
void TScoreOption_Spur_Frame::vonLetzterCheckClick()
{
    TPrintTrackObject *s = Staff();
    if (!s)
        return;
    s->FromLast = vonLetzterCheck->isChecked();
    if (FCurrent > 0)
        FWork->Staff(FCurrent - 1)->ToNext = s->FromLast;
    RepaintList();
}

// Mirror of vonLetzterCheckClick: ToNext of this staff is copied to FromLast of the next one. With
// three staves, staff 2 is the last and has no partner.
void TScoreOption_Spur_Frame::nachNextCheckClick()
{
    TPrintTrackObject *s = Staff();
    if (!s)
        return;
    s->ToNext = nachNextCheck->isChecked();
    if (FCurrent < FWork->StaffCount() - 1)
        FWork->Staff(FCurrent + 1)->FromLast = s->ToNext;
    RepaintList();
}

// EditChordOptions is tested before the call, as it may be unset. The work is marked as changed
// only if it returns true.
void TScoreOption_Spur_Frame::AkkordDarstellungBttnChange()
{
    if (FWork && EditChordOptions && EditChordOptions())
        FWork->ExtendedChanged = true;
}
