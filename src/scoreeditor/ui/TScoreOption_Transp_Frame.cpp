/*
 * Lets the user set the song key and, for one staff at a time, its transposition, clef kind,
 * voices and note map. Selecting a row in the staff list makes that staff current and fills the
 * controls from it; from then on each handler writes its change straight into the staff or the
 * shared work, so there is no separate store step here. Filling must not look like user input, so
 * signals are blocked around widgets that report programmatic changes. The dialogs are reached
 * through replaceable function members.
 */
#include "scoreeditor/ui/TScoreOption_Transp_Frame.h"

#include "controls/C2_Containers.h"
#include "controls/TQORMessageDlg.h"
#include "controls/TTuneGroup.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"
#include "scoreeditor/ui/TSplitKeyDlg.h"
#include "scorelayout/ui/TNotenMapWahlDlg.h"
#include "shell/TClefGrid.h"
#include "song/NotationTables.h"
#include "song/ProgramGlobals.h"
#include "song/TNotenMap.h"
#include "song/TTonartListe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

using namespace ScoreOptions;

namespace {

constexpr int MaxSongKey = 14;
constexpr int KeyPageStep = 2;
// Grid buttons count from 1 and staff kinds from 0, so a button is its kind plus one: 2 and 1, 9
// and 8, 13 and 12.
constexpr int GrandButton = 2, PercussionButton = 9, AccordionButton = 13;
constexpr uint8_t GrandKind = 1, PercussionKind = 8, TabOnlyKind = 11, AccordionKind = 12;
// Used when a grand staff would otherwise be left with split key 0.
constexpr uint8_t DefaultSplitKey = 54;
// Row that is scrolled to the top of the transpose list. Selected rows 13 to 31 get this same
// scroll position, so the list does not jump between staves with common transpositions.
constexpr int TopEntry = 12;
constexpr int TopRangeFirst = 13, TopRangeLast = 31;
constexpr int AnswerNo = 7;
constexpr int QuestionCaption = 12152, KeepVoicesText = 12234, YesNoKind = 4;
// Resulting key indices for which the enharmonic box can be used.
const std::array<int, 4> EnharmonicKeys{1, 2, 7, 8};

bool EnharmonicKey(int key)
{
    return std::find(EnharmonicKeys.begin(), EnharmonicKeys.end(), key) != EnharmonicKeys.end();
}

} // namespace

TScoreOption_Transp_Frame::TScoreOption_Transp_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Transp_Frame"));
    auto *grid = new QGridLayout(this);
    TC2_QORGroupBox *listBox = Box(this, Text(7942));
    TrackListBox = MakeStaffListBox(listBox, FListWork);
    grid->addWidget(listBox, 0, 0, 3, 1);

    TC2_QORGroupBox *keys = Box(this, {});
    auto *kg = new QGridLayout(keys);
    kg->addWidget(new QLabel(Label(7936), keys), 0, 0);
    OriginTuneGroup = new TTuneGroup(keys);
    OriginTuneGroup->setObjectName(QStringLiteral("OriginTuneGroup"));
    OriginTuneGroup->setFixedSize(120, 70);
    kg->addWidget(OriginTuneGroup, 1, 0);
    OriginScrollBar = new QScrollBar(Qt::Horizontal, keys);
    OriginScrollBar->setObjectName(QStringLiteral("OriginScrollBar"));
    OriginScrollBar->setRange(0, MaxSongKey);
    OriginScrollBar->setPageStep(KeyPageStep);
    kg->addWidget(OriginScrollBar, 2, 0);
    kg->addWidget(new QLabel(Label(7937), keys), 0, 1);
    TransposeList = new QListWidget(keys);
    TransposeList->setObjectName(QStringLiteral("TransposeList"));
    TransposeList->setFixedWidth(120);
    kg->addWidget(TransposeList, 1, 1, 3, 1);
    kg->addWidget(new QLabel(Label(7938), keys), 0, 2);
    NewTuneGroup = new TTuneGroup(keys);
    NewTuneGroup->setObjectName(QStringLiteral("NewTuneGroup"));
    NewTuneGroup->setFixedSize(120, 70);
    kg->addWidget(NewTuneGroup, 1, 2);
    EnharmonicCheckBox = new QCheckBox(Text(7939), keys);
    EnharmonicCheckBox->setObjectName(QStringLiteral("EnharmonicCheckBox"));
    kg->addWidget(EnharmonicCheckBox, 2, 2);
    grid->addWidget(keys, 0, 1);

    TC2_QORGroupBox *staff = Box(this, {});
    auto *sg = new QGridLayout(staff);
    sg->addWidget(new QLabel(Label(7940), staff), 0, 0);
    KeyToolBttn = new TClefGrid(staff, 30, 1);
    sg->addWidget(KeyToolBttn, 1, 0, 1, 2);
    PolyCheck = new QCheckBox(Text(7941), staff);
    PolyCheck->setObjectName(QStringLiteral("PolyCheck"));
    sg->addWidget(PolyCheck, 2, 0);
    HarmonikaFontCheck = new QCheckBox(Text(13130), staff);
    HarmonikaFontCheck->setObjectName(QStringLiteral("HarmonikaFontCheck"));
    sg->addWidget(HarmonikaFontCheck, 3, 0);
    NotenMapCheck = new QCheckBox(Text(7944), staff);
    NotenMapCheck->setObjectName(QStringLiteral("NotenMapCheck"));
    sg->addWidget(NotenMapCheck, 4, 0);
    NotenMapBtn = new QPushButton(QStringLiteral("..."), staff);
    NotenMapBtn->setObjectName(QStringLiteral("NotenMapBtn"));
    NotenMapBtn->setFixedWidth(28);
    sg->addWidget(NotenMapBtn, 4, 1);
    sg->addWidget(new QLabel(Label(7943), staff), 5, 0);
    MapLabel = new QLabel(staff);
    MapLabel->setObjectName(QStringLiteral("MapLabel"));
    sg->addWidget(MapLabel, 5, 1);
    MapAnzeige = new TTuneGroup(staff);
    MapAnzeige->setObjectName(QStringLiteral("MapAnzeige"));
    MapAnzeige->setFixedSize(120, 70);
    sg->addWidget(MapAnzeige, 6, 0, 1, 2);
    grid->addWidget(staff, 1, 1);
    grid->setRowStretch(2, 1);

    // currentRowChanged and valueChanged also fire when code sets the value, whereas clicked fires
    // for the user only. That is why the list and the scroll bar need signal blockers when filled
    // and the check boxes do not.
    connect(TrackListBox, &QListWidget::currentRowChanged, this, [this] { TrackListBoxClick(); });
    connect(TransposeList, &QListWidget::currentRowChanged, this, [this] { TransposeListClick(); });
    connect(EnharmonicCheckBox, &QCheckBox::clicked, this, [this] { EnharmonicCheckBoxClick(); });
    connect(OriginScrollBar, &QScrollBar::valueChanged, this, [this] { OriginScrollBarChange(); });
    connect(KeyToolBttn, &TClefGrid::Clicked, this, [this](int n) { KeyToolBttnBttnChecked(n); });
    connect(PolyCheck, &QCheckBox::clicked, this, [this] {
        if (TPrintTrackObject *s = Staff())
            s->Voices = PolyCheck->isChecked() ? 1 : 0;
    });
    connect(HarmonikaFontCheck, &QCheckBox::clicked, this, [this] {
        if (TPrintTrackObject *s = Staff())
            s->WithHarmFont = HarmonikaFontCheck->isChecked();
    });
    connect(NotenMapCheck, &QCheckBox::clicked, this, [this] { NotenMapCheckClick(); });
    connect(NotenMapBtn, &QPushButton::clicked, this, [this] { NotenMapBtnClick(); });

    // Returns false on cancel and then leaves key untouched, so the caller can go on using the
    // value it passed in.
    ChooseSplitKey = [this](int &key) {
        TSplitKeyDlg dialog(this);
        dialog.SetSplitKey(key);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        key = dialog.GetSplitKey();
        return true;
    };
    // Same contract as ChooseSplitKey: index changes only when the dialog is accepted.
    ChooseMap = [this](int &index, bool drum) {
        TNotenMapWahlDlg dialog(this);
        dialog.FillMapList(index, true, !drum);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        index = dialog.GetSelectedIndex();
        return true;
    };
    AskKeepVoices = [this] { return ShowMessageBoxIds(this, QuestionCaption, KeepVoicesText, YesNoKind); };
}

void TScoreOption_Transp_Frame::SetupTexts()
{
    std::vector<std::string> entries;
    FillTransposeInstrumentList(entries);
    // Clearing and refilling moves the current row, which would otherwise run TransposeListClick
    // and overwrite the transposition of the current staff.
    const QSignalBlocker block(TransposeList);
    TransposeList->clear();
    for (const std::string &e : entries)
        TransposeList->addItem(QString::fromStdString(e));
    // Row 12 exists only if the list has at least 13 entries.
    if (TransposeList->count() > TopEntry)
        TransposeList->scrollToItem(TransposeList->item(TopEntry), QAbstractItemView::PositionAtTop);
}

void TScoreOption_Transp_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    FListWork = &work;
    // Forgets the staff of the previous work before the list is refilled, as its index may not
    // exist in the new one.
    FCurrent = -1;
    FillTrackList();
    if (TrackListBox->count() > 0)
        SelectStaffRow(TrackListBox, 0);
    // Called directly because the list sends no signal when the row does not change. With an empty
    // list it returns early and FCurrent stays -1.
    TrackListBoxClick();
}

TPrintTrackObject *TScoreOption_Transp_Frame::Staff() const { return FWork ? FWork->Staff(FCurrent) : nullptr; }

void TScoreOption_Transp_Frame::RepaintList() { TrackListBox->viewport()->update(); }

void TScoreOption_Transp_Frame::FillTrackList() { FillStaffRows(TrackListBox, FWork); }

// Shows the remembered staff again, but only if its index still fits the list.
void TScoreOption_Transp_Frame::ReselectEntry()
{
    if (FCurrent < 0 || FCurrent >= TrackListBox->count())
        return;
    SelectStaffRow(TrackListBox, FCurrent);
    TrackListBoxClick();
}

// The controls are disabled, not hidden, so the layout of the page stays the same.
void TScoreOption_Transp_Frame::HideLayoutControls()
{
    for (QWidget *w : std::initializer_list<QWidget *>{PolyCheck, HarmonikaFontCheck, NotenMapCheck, NotenMapBtn})
        w->setEnabled(false);
}

// List rows run against the transposition: the row NoTransposeEntry means 0, the row above it +1
// and the row below it -1. Without a work the song key counts as 0.
int TScoreOption_Transp_Frame::NewKeyForListIndex(int index) const
{
    const int songKey = FWork ? FWork->SongKey : 0;
    return TransposeKeyIndex(uint8_t(songKey), NoTransposeEntry - index, EnharmonicCheckBox->isChecked());
}

void TScoreOption_Transp_Frame::ShowNewKey()
{
    // With no row selected currentRow is -1, which is treated as the first row.
    const int key = NewKeyForListIndex(std::max(TransposeList->currentRow(), 0));
    NewTuneGroup->SetAllValues(key, false, true, 0, 5, 0);
    NewTuneGroup->update();
    // The box depends on the key that results, not on the song key: a result of 1, 2, 7 or 8
    // enables it, 3 disables it. Its check mark is kept while disabled and still enters the
    // calculation.
    EnharmonicCheckBox->setEnabled(EnharmonicKey(key));
}

void TScoreOption_Transp_Frame::EnableMapControls(bool on)
{
    NotenMapCheck->setEnabled(on);
    NotenMapBtn->setEnabled(on);
}

void TScoreOption_Transp_Frame::TrackListBoxClick()
{
    if (!FWork || !FWork->HasSection())
        return;
    const int index = TrackListBox->currentRow();
    if (index < 0 || index >= FWork->StaffCount())
        return;
    FCurrent = index;
    TPrintTrackObject &s = *Staff();
    // Has to be set before ShowNewKey, which reads this box for the resulting key.
    EnharmonicCheckBox->setChecked(s.Enharm);
    OriginTuneGroup->SetAllValues(FWork->SongKey, false, true, 0, 5, 0);
    {
        const QSignalBlocker block(OriginScrollBar);
        OriginScrollBar->setValue(FWork->SongKey);
    }
    const int entry = ListIndexForTranspose(s.Transpose);
    {
        // Without the blocker, selecting the row would run TransposeListClick and write back to
        // the staff that is only being displayed.
        const QSignalBlocker block(TransposeList);
        TransposeList->setCurrentRow(entry);
    }
    if (entry >= TopRangeFirst && entry <= TopRangeLast)
        TransposeList->scrollToItem(TransposeList->item(TopEntry), QAbstractItemView::PositionAtTop);
    ShowNewKey();
    KeyToolBttn->SetChecked(s.KeyType + 1);
    // Percussion and accordion staves do not let the user switch the map here, and line score mode
    // locks it for every kind.
    EnableMapControls(s.KeyType != PercussionKind && s.KeyType != AccordionKind && !FWork->LineScoreMode);
    PolyCheck->setChecked(s.Voices == 1);
    // A grand staff is set to voices when it is chosen, so the box is locked for it.
    PolyCheck->setEnabled(s.KeyType != GrandKind && !FWork->LineScoreMode);
    HarmonikaFontCheck->setChecked(s.WithHarmFont);
    ShowNoteMap();
}

// Besides refreshing the display, this copies line count and sign from the map into the staff. The
// line count must be set first, since the preview is drawn with it.
void TScoreOption_Transp_Frame::ShowNoteMap()
{
    TPrintTrackObject *s = Staff();
    if (s && s->NoteMap) {
        NotenMapCheck->setChecked(true);
        MapAnzeige->show();
        s->nMapLine = s->NoteMap->nLines;
        s->NoSign = s->NoteMap->Sign;
        MapLabel->setText(QString::fromStdString(s->NoteMap->MapName));
        MapAnzeige->SetAllValues(0, false, false, 0, s->nMapLine, s->KeyType);
        MapAnzeige->update();
    } else {
        NotenMapCheck->setChecked(false);
        MapAnzeige->hide();
        MapLabel->clear();
    }
}

void TScoreOption_Transp_Frame::TransposeListClick()
{
    TPrintTrackObject *s = Staff();
    if (!s)
        return;
    s->Transpose = NoTransposeEntry - TransposeList->currentRow();
    ShowNewKey();
    RepaintList();
}

void TScoreOption_Transp_Frame::EnharmonicCheckBoxClick()
{
    TPrintTrackObject *s = Staff();
    if (!s)
        return;
    s->Enharm = EnharmonicCheckBox->isChecked();
    ShowNewKey();
    RepaintList();
}

// The song key belongs to the work and not to a staff, so this works without a current staff and
// the new key applies to all of them.
void TScoreOption_Transp_Frame::OriginScrollBarChange()
{
    if (!FWork)
        return;
    FWork->SongKey = OriginScrollBar->value();
    OriginTuneGroup->SetAllValues(FWork->SongKey, false, true, 0, 5, 0);
    OriginTuneGroup->update();
    ShowNewKey();
    RepaintList();
}

void TScoreOption_Transp_Frame::KeyToolBttnBttnChecked(int n)
{
    TPrintTrackObject *s = Staff();
    if (!s)
        return;
    // Remembered because the branches below change the kind, and the question about voices depends
    // on leaving a grand staff.
    const uint8_t before = s->KeyType;
    const bool lineScore = FWork->LineScoreMode;
    EnableMapControls(n != PercussionButton && n != AccordionButton && !lineScore);
    PolyCheck->setEnabled(n != GrandButton && !lineScore);
    if (n == GrandButton) {
        // Cancelling does not stop the change to a grand staff; it only keeps the old split key. A
        // staff with 60 keeps 60, one with 0 gets 54.
        int key = s->SplitKey;
        if (ChooseSplitKey(key))
            s->SplitKey = uint8_t(key);
        if (s->SplitKey == 0)
            s->SplitKey = DefaultSplitKey;
        s->KeyType = GrandKind;
        PolyCheck->setChecked(true);
        s->Voices = 1;
    } else if (n == PercussionButton) {
        // The kind is not set here: ChooseNoteMap takes it from the checked grid button, and only
        // once a map has been found.
        ChooseNoteMap(true);
        EnableMapControls(false);
    } else {
        s->KeyType = uint8_t(n - 1);
    }
    // A cancelled map keeps the kind; the grid shows it again.
    KeyToolBttn->SetChecked(s->KeyType + 1);
    // The question comes last in the condition, so it appears only when a grand staff really
    // became another kind with voices still on. Any answer but No keeps the voices.
    if (before == GrandKind && s->KeyType != GrandKind && PolyCheck->isChecked() && !lineScore &&
        AskKeepVoices() == AnswerNo) {
        PolyCheck->setChecked(false);
        s->Voices = 0;
    }
    RepaintList();
}

// Unchecking drops the staff's map; checking asks for one only if the staff has none.
void TScoreOption_Transp_Frame::NotenMapCheckClick()
{
    TPrintTrackObject *s = Staff();
    if (!s || s->KeyType == PercussionKind || s->KeyType == TabOnlyKind || s->KeyType == AccordionKind)
        return;
    if (!NotenMapCheck->isChecked()) {
        s->NoteMap.reset();
        s->MapTyp = mtNone;
    } else if (!s->NoteMap) {
        ChooseNoteMap(false);
    }
    // Sets the box from the staff again, so a cancelled choice takes the check mark back.
    ShowNoteMap();
}

// Unlike the check box, this opens the choice even when the staff already has a map, so that it
// can be replaced.
void TScoreOption_Transp_Frame::NotenMapBtnClick()
{
    TPrintTrackObject *s = Staff();
    if (s && s->KeyType != PercussionKind && s->KeyType != TabOnlyKind && s->KeyType != AccordionKind)
        ChooseNoteMap(false);
}

// Shared by the percussion button and the two map controls. drumMaps selects which group of maps
// the index counts in, so the dialog and the lookup must get the same value.
void TScoreOption_Transp_Frame::ChooseNoteMap(bool drumMaps)
{
    TPrintTrackObject *s = Staff();
    if (!s)
        return;
    int index = s->OldMapIndex;
    if (ChooseMap(index, drumMaps)) {
        // The old layout and map are released before the lookup, so an accepted index without a
        // matching map leaves the staff with none.
        s->HarmonicaLayout.reset();
        s->NoteMap.reset();
        s->OldMapIndex = index;
        const TNotenMapList *list = ProgramGlobals().NoteMapList.get();
        if (const TNotenMap *map = list ? list->GetNthByDrumSound(index, drumMaps) : nullptr) {
            // The staff gets its own copy, independent of the entry in the program-wide list.
            s->NoteMap = TNotenMap::CreateCopy(*map);
            s->MapTyp = map->Kind;
            s->nMapLine = map->nLines;
            // The kind follows the grid: button 9 gives kind 8. With no button checked the staff
            // keeps its kind.
            const int button = KeyToolBttn->Checked();
            if (button > 0)
                s->KeyType = uint8_t(button - 1);
        }
    }
    // Runs after a cancel too, bringing the controls back in line with the staff.
    ShowNoteMap();
}
