/*
 * Lets the user choose which tracks appear as staves, in which order, and edit names and sound
 * settings of the selected one. The left list shows the staves and the right one all tracks; a
 * click in either sets FStaffSelected and FSelectedTrack, which decide what the edit fields,
 * sliders and buttons act on. SelectedTrackCopy turns that pair into an index into FWork->Tracks.
 * Handlers change the work object FWork and then repaint the lists, whose rows hold no text of
 * their own. LoadFromArrangement has to run first; without FWork the handlers do nothing to the
 * data.
 */
#include "scoreeditor/ui/TScoreOption_Arrange_Frame.h"

#include "controls/C2_Containers.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TMIDIChannel.h"
#include "controls/TQORMessageDlg.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "engine/TMidiEngine.h"
#include "engine/TrackConditions.h"
#include "scoreeditor/TScoreOptionsWork.h"
#include "scoreeditor/ui/ScoreOptionsCommon.h"

#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace ScoreOptions;

namespace {

constexpr int InfoCaption = 12150, AlreadyStaffText = 12245;
// Channels are kept from 0 and shown from 1, so this is the channel displayed as 10.
constexpr int DrumChannelIndex = 9;
constexpr int SliderMax = 127;
constexpr int NoValue = TTrackSettingsCopy::NoControllerValue;
constexpr uint8_t DrumStaffKind = 8, DrumTrackType = 1, MelodyTrackType = 2;
// This order is shared by Sliders, by the names and labels in the constructor and by the field
// table in SliderReleased; a new slider needs the same place in all of them.
enum TSlider { slVolume, slPan, slReverb, slChorus };
// An exclusive limit: 64 is the highest index SelectedTrackCopy accepts from the track list.
constexpr int MaxTrackCopyIndex = 65;

QLabel *Panel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(140);
    return l;
}

QPushButton *Button(QWidget *parent, const char *name, const QString &text = {})
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A controller without a value is shown as 0. The record keeps NoValue until the slider is
// released, which then stores a real number.
int Shown(int value) { return value == NoValue ? 0 : value; }

} // namespace

// Lays the page out in four columns: staves, move buttons, all tracks, and the three boxes for the
// selected track. The lists span the three rows that the boxes take up one by one.
TScoreOption_Arrange_Frame::TScoreOption_Arrange_Frame(QWidget *parent) : TScoreOptionsPage(parent)
{
    setObjectName(QStringLiteral("TScoreOption_Arrange_Frame"));
    auto *grid = new QGridLayout(this);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(Label(7922), this));
    PartiturNameEdit = new QLineEdit(this);
    PartiturNameEdit->setObjectName(QStringLiteral("PartiturNameEdit"));
    nameRow->addWidget(PartiturNameEdit);
    grid->addLayout(nameRow, 0, 0, 1, 3);

    TC2_QORGroupBox *staves = Box(this, Text(7923));
    auto *sv = new QVBoxLayout(staves);
    ArrangeSpurListe = new TQORScrollListBox(staves);
    ArrangeSpurListe->setObjectName(QStringLiteral("ArrangeSpurListe"));
    // Both delegates are handed FListWork, which LoadFromArrangement assigns later. The rows are
    // added with empty strings, so what they show has to come from the delegate.
    ArrangeSpurListe->setItemDelegate(new TTrackListDelegate(ArrangeSpurListe, FListWork, false, true));
    ArrangeSpurListe->setMinimumSize(230, 300);
    sv->addWidget(ArrangeSpurListe);
    grid->addWidget(staves, 1, 0, 3, 1);

    auto *moves = new QVBoxLayout;
    InsertTrackBttn = Button(this, "InsertTrackBttn", QStringLiteral("<"));
    HideTrackBttn = Button(this, "HideTrackBttn", QStringLiteral(">"));
    ExchangeTrackBttn = Button(this, "ExchangeTrackBttn", QStringLiteral("<>"));
    InsertTrackBttn->setToolTip(Text(7927));
    HideTrackBttn->setToolTip(Text(7928));
    ExchangeTrackBttn->setToolTip(Text(7929));
    moves->addStretch();
    for (QPushButton *b : {InsertTrackBttn, HideTrackBttn, ExchangeTrackBttn}) {
        b->setFixedWidth(34);
        moves->addWidget(b);
    }
    moves->addStretch();
    grid->addLayout(moves, 1, 1, 3, 1);

    TC2_QORGroupBox *all = Box(this, Text(7924));
    auto *av = new QVBoxLayout(all);
    AlleSpurenListe = new TQORScrollListBox(all);
    AlleSpurenListe->setObjectName(QStringLiteral("AlleSpurenListe"));
    AlleSpurenListe->setItemDelegate(new TTrackListDelegate(AlleSpurenListe, FListWork, true, true));
    AlleSpurenListe->setMinimumSize(230, 300);
    av->addWidget(AlleSpurenListe);
    auto *trackButtons = new QHBoxLayout;
    InsInstrBtn = Button(all, "InsInstrBtn", Text(7925));
    DelInstrBtn = Button(all, "DelInstrBtn", Text(7926));
    trackButtons->addWidget(InsInstrBtn);
    trackButtons->addWidget(DelInstrBtn);
    av->addLayout(trackButtons);
    grid->addWidget(all, 1, 2, 3, 1);

    TrackBox = Box(this, Text(7910));
    auto *tg = new QGridLayout(TrackBox);
    NameEdit = new QLineEdit(TrackBox);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    KurzNameEdit = new QLineEdit(TrackBox);
    KurzNameEdit->setObjectName(QStringLiteral("KurzNameEdit"));
    TrackNrPanel = Panel(TrackBox, "TrackNrPanel");
    tg->addWidget(new QLabel(Text(7911), TrackBox), 0, 0);
    tg->addWidget(NameEdit, 0, 1);
    tg->addWidget(new QLabel(Label(7912), TrackBox), 1, 0);
    tg->addWidget(KurzNameEdit, 1, 1);
    tg->addWidget(TrackNrPanel, 2, 0, 1, 2);
    grid->addWidget(TrackBox, 1, 3);

    SoundBox = Box(this, Text(7913));
    auto *sg = new QGridLayout(SoundBox);
    OnOffBtn = Button(SoundBox, "OnOffBtn", QStringLiteral("On"));
    // A checkable button has already switched when clicked arrives, so OnOffBtnClick can read the
    // new state from isChecked.
    OnOffBtn->setCheckable(true);
    MIDIChannelBttn = Button(SoundBox, "MIDIChannelBttn");
    ChangeInstrumentBtn = Button(SoundBox, "ChangeInstrumentBtn", Text(7916) + QStringLiteral("..."));
    InstrumentPanel = Panel(SoundBox, "InstrumentPanel");
    FamilyPanel = Panel(SoundBox, "FamilyPanel");
    OutDevicePanel = Panel(SoundBox, "OutDevicePanel");
    sg->addWidget(new QLabel(Label(7914), SoundBox), 0, 0);
    sg->addWidget(OnOffBtn, 0, 1);
    sg->addWidget(new QLabel(Label(7915), SoundBox), 1, 0);
    sg->addWidget(MIDIChannelBttn, 1, 1);
    sg->addWidget(InstrumentPanel, 2, 0, 1, 2);
    sg->addWidget(FamilyPanel, 3, 0, 1, 2);
    sg->addWidget(OutDevicePanel, 4, 0, 1, 2);
    sg->addWidget(ChangeInstrumentBtn, 5, 0, 1, 2);
    grid->addWidget(SoundBox, 2, 3);

    EffektBox = Box(this, Text(7917));
    auto *eg = new QGridLayout(EffektBox);
    const char *names[] = {"VolScroller", "PanpotScroller", "ReverbScroller", "ChorusScroller"};
    const int labels[] = {7918, 7919, 7920, 7921};
    for (int i = 0; i < 4; ++i) {
        auto *s = new TScrollComponent(EffektBox);
        s->setObjectName(QLatin1String(names[i]));
        s->SetMinValue(0);
        s->SetMaxValue(SliderMax);
        s->SetLEDVisible(true);
        s->setMinimumSize(150, 26);
        Sliders[size_t(i)] = s;
        eg->addWidget(new QLabel(Label(labels[i]), EffektBox), i, 0);
        eg->addWidget(s, i, 1);
        // The value is taken over when the mouse is released, not during the drag. The index is
        // captured by value, so each slider keeps its own.
        connect(s, &TScrollComponent::OnMouseUp, this, [this, i] { SliderReleased(i); });
    }
    grid->addWidget(EffektBox, 3, 3);
    grid->setRowStretch(3, 1);

    // The row chosen with the keyboard (arrows, Home, End) is the one the
    // page's controls act on, as a clicked one is.
    connect(ArrangeSpurListe, &QListWidget::itemClicked, this, [this] { ArrangeSpurListeClick(); });
    // This signal is silent when the row that is already current is clicked again, yet such a
    // click must bring the page back from the other list; that is what itemClicked is for. A click
    // on a new row runs the handler twice, with the same outcome.
    connect(ArrangeSpurListe, &QListWidget::currentRowChanged, this, [this] { ArrangeSpurListeClick(); });
    // A double click does the same as the arrow button: here it removes the staff, and in the
    // other list it adds the track as one.
    connect(ArrangeSpurListe, &QListWidget::itemDoubleClicked, this, [this] { HideTrackBttnClick(); });
    connect(ArrangeSpurListe, &TQORScrollListBox::OnItemMoved, this,
            [this](TQORScrollListBox *list) { ArrangeSpurListeItemMoved(list->GetFromItem(), list->GetToItem()); });
    connect(AlleSpurenListe, &QListWidget::itemClicked, this, [this] { AlleSpurenListeClick(); });
    connect(AlleSpurenListe, &QListWidget::currentRowChanged, this, [this] { AlleSpurenListeClick(); });
    connect(AlleSpurenListe, &QListWidget::itemDoubleClicked, this, [this] { InsertTrackBttnClick(); });
    connect(InsertTrackBttn, &QPushButton::clicked, this, [this] { InsertTrackBttnClick(); });
    connect(HideTrackBttn, &QPushButton::clicked, this, [this] { HideTrackBttnClick(); });
    connect(ExchangeTrackBttn, &QPushButton::clicked, this, [this] { ExchangeTrackBttnClick(); });
    connect(InsInstrBtn, &QPushButton::clicked, this, [this] { InsInstrBtnClick(); });
    connect(DelInstrBtn, &QPushButton::clicked, this, [this] { DelInstrBtnClick(); });
    // textEdited reports typing but not setText. The click handlers fill NameEdit before
    // KurzNameEdit; with textChanged, the first setText would write the new title together with
    // the previous staff's short title.
    connect(NameEdit, &QLineEdit::textEdited, this, [this] { NameEditKeyUp(); });
    connect(KurzNameEdit, &QLineEdit::textEdited, this, [this] { NameEditKeyUp(); });
    connect(OnOffBtn, &QPushButton::clicked, this, [this] { OnOffBtnClick(); });
    connect(MIDIChannelBttn, &QPushButton::clicked, this, [this] { MIDIChannelBttnClick(); });
    connect(ChangeInstrumentBtn, &QPushButton::clicked, this, [this] { ChangeInstrumentBtnClick(); });

    // The dialogs sit behind callable members, and the handlers see only their results. A chooser
    // that returns false leaves the track as it was.
    Inform = [this](int caption, int text) { ShowMessageBoxIds(this, caption, text, 0); };
    // The channel goes in as the current choice and is overwritten only when the picker is
    // accepted.
    ChooseChannel = [this](int &channel, uint16_t mask) {
        // The picker sizes itself.
        TMIDIChannel picker(this);
        picker.SetEnabledChannels(mask);
        picker.SetChannel(channel);
        picker.move(QCursor::pos() - QPoint(0, 20));
        if (picker.exec() != QDialog::Accepted)
            return false;
        channel = picker.GetChannel();
        return true;
    };
    ChooseInstrument = [this](TTrackSettingsCopy &copy, bool &drum) {
        const TInstrDef def(copy.DeviceName, copy.BankName, copy.InstrumentName);
        TPrgChgWahlDlg chooser(DeviceLibrary(), ProgramEngine(), this);
        chooser.SetupForTrack(QString::fromStdString(copy.Name), def, copy.TrackNr, copy.Channel);
        if (chooser.exec() != QDialog::Accepted)
            return false;
        const TInstrumentChoice choice = chooser.GetSelection();
        // A device and a family are required, but a member is not: without one, the instrument
        // name becomes empty. The copy is not touched before this check has passed.
        if (!choice.Device || !choice.Family)
            return false;
        copy.DeviceName = choice.Device->DevName;
        copy.BankName = choice.Family->FamName;
        copy.InstrumentName = choice.Member ? choice.Member->GetName() : std::string();
        drum = choice.Family->FamType == fkDrumSet;
        return true;
    };
}

void TScoreOption_Arrange_Frame::SetupTexts() {}

void TScoreOption_Arrange_Frame::FillStaffList()
{
    // Blocked so that emptying and refilling the list doesn't run ArrangeSpurListeClick halfway
    // through.
    const QSignalBlocker block(ArrangeSpurListe);
    ArrangeSpurListe->clear();
    for (int i = 0; FWork && i < FWork->StaffCount(); ++i)
        ArrangeSpurListe->addItem(QString());
}

// The base class call comes first, because FillStaffList and the click handlers work on FWork. The
// staves are selected before the tracks, so with a song that has tracks the page opens with the
// first track selected; otherwise the first staff stays selected.
void TScoreOption_Arrange_Frame::LoadFromArrangement(TScoreOptionsWork &work)
{
    TScoreOptionsPage::LoadFromArrangement(work);
    FListWork = &work;
    FillStaffList();
    // Changing the current row runs ArrangeSpurListeClick through the signal, so the fields are
    // filled here too.
    if (ArrangeSpurListe->count() > 0)
        ArrangeSpurListe->setCurrentRow(0);
    {
        const QSignalBlocker block(AlleSpurenListe);
        AlleSpurenListe->clear();
    }
    if (work.HasSong() && !work.Tracks.empty()) {
        {
            const QSignalBlocker block(AlleSpurenListe);
            for (std::size_t i = 0; i < work.Tracks.size(); ++i)
                AlleSpurenListe->addItem(QString());
        }
        PartiturNameEdit->setText(QString::fromStdString(work.Name));
        AlleSpurenListe->setCurrentRow(0);
        AlleSpurenListeClick();
    }
}

void TScoreOption_Arrange_Frame::SetArrangementName(const QString &name) { PartiturNameEdit->setText(name); }
QString TScoreOption_Arrange_Frame::ArrangementName() const { return PartiturNameEdit->text(); }

void TScoreOption_Arrange_Frame::HideLayoutControls()
{
    SoundBox->HideAllControls();
    TrackBox->HideAllControls();
    EffektBox->HideAllControls();
}

// Changing FWork doesn't change the rows' own data, so the lists don't notice it. Any handler that
// alters what a row shows has to call this.
void TScoreOption_Arrange_Frame::RepaintLists()
{
    ArrangeSpurListe->viewport()->update();
    AlleSpurenListe->viewport()->update();
}

void TScoreOption_Arrange_Frame::UpdateExchange()
{
    // An exchange needs a row in both lists, whichever of them was clicked last.
    ExchangeTrackBttn->setEnabled(ArrangeSpurListe->currentRow() >= 0 && AlleSpurenListe->currentRow() >= 0);
}

// FSelectedTrack has two meanings. After a click on a staff it is a track number, which
// FindTrackRecord looks up; after a click on a track it is already the index. A staff of track
// number 5 may thus lead to a record at another index than 5. Callers still have to compare the
// result with Tracks.size().
int TScoreOption_Arrange_Frame::SelectedTrackCopy() const
{
    if (!FWork)
        return -1;
    if (FStaffSelected)
        return FWork->FindTrackRecord(FSelectedTrack);
    return FSelectedTrack >= 0 && FSelectedTrack < MaxTrackCopyIndex ? FSelectedTrack : -1;
}

// Fills the sound and effect controls from the selected record. If there is none, the controls
// keep what they showed before.
void TScoreOption_Arrange_Frame::ShowSoundSettings()
{
    const int index = SelectedTrackCopy();
    if (!FWork || !FWork->HasSong() || index < 0 || index >= int(FWork->Tracks.size()))
        return;
    const TTrackSettingsCopy &c = FWork->Tracks[size_t(index)];
    TrackNrPanel->setText(QStringLiteral(" ") + QString::number(c.TrackNr));
    InstrumentPanel->setText(QStringLiteral(" ") +
                             (c.Channel == DrumChannelIndex ? QString() : QString::fromStdString(c.InstrumentName)));
    FamilyPanel->setText(QStringLiteral(" ") + QString::fromStdString(c.BankName));
    OutDevicePanel->setText(QStringLiteral(" ") + QString::fromStdString(c.DeviceName));
    MIDIChannelBttn->setText(QString::number(c.Channel + 1));
    Sliders[slVolume]->SetValue(c.Volume);
    Sliders[slPan]->SetValue(Shown(c.PanValue));
    Sliders[slReverb]->SetValue(Shown(c.ReverbValue));
    Sliders[slChorus]->SetValue(Shown(c.ChorusValue));
    // The button is on only if neither of the two hide flags is set.
    OnOffBtn->setChecked(!(c.Condition & (NTC_Hide | NTC_SoloHide)));
}

void TScoreOption_Arrange_Frame::ArrangeSpurListeClick()
{
    const TPrintTrackObject *staff = FWork ? FWork->Staff(ArrangeSpurListe->currentRow()) : nullptr;
    // With no staff at the current row the selection is cleared to -1 and the fields keep their
    // texts. The button states are not touched either.
    if (!staff) {
        FSelectedTrack = -1;
        return;
    }
    HideTrackBttn->setEnabled(true);
    InsertTrackBttn->setEnabled(false);
    InsInstrBtn->setEnabled(false);
    DelInstrBtn->setEnabled(false);
    UpdateExchange();
    KurzNameEdit->setEnabled(true);
    // Both members must be set before ShowSoundSettings, which finds the record through them. The
    // staff's track number is kept, not its row, since rows change when staves are moved.
    FStaffSelected = true;
    FSelectedTrack = staff->TrackNr;
    NameEdit->setText(QString::fromStdString(staff->TrackTitle));
    KurzNameEdit->setText(QString::fromStdString(staff->ShortTitle));
    ShowSoundSettings();
}

void TScoreOption_Arrange_Frame::AlleSpurenListeClick()
{
    // Switched off before the checks, so that an early return for an empty selection doesn't leave
    // the button enabled from the previous track.
    DelInstrBtn->setEnabled(false);
    HideTrackBttn->setEnabled(false);
    UpdateExchange();
    const int index = AlleSpurenListe->currentRow();
    if (!FWork || !FWork->HasSong() || index < 0 || index >= int(FWork->Tracks.size()))
        return;
    FStaffSelected = false;
    FSelectedTrack = index;
    InsertTrackBttn->setEnabled(true);
    DelInstrBtn->setEnabled(FWork->CanMarkForDeletion(index));
    InsInstrBtn->setEnabled(true);
    // The short name belongs to a staff; a track record has only Name to edit here, so the field
    // is emptied and locked.
    KurzNameEdit->setEnabled(false);
    KurzNameEdit->clear();
    NameEdit->setText(QString::fromStdString(FWork->Tracks[size_t(index)].Name));
    ShowSoundSettings();
}

void TScoreOption_Arrange_Frame::InsertTrackBttnClick()
{
    const int index = AlleSpurenListe->currentRow();
    if (!FWork || FStaffSelected || index < 0)
        return;
    // Only a refusal is reported to the user; another result that isn't Added ends the call
    // silently.
    const TAddStaffResult result = FWork->AddStaff(index);
    if (result == TAddStaffResult::Refused) {
        Inform(InfoCaption, AlreadyStaffText);
        return;
    }
    if (result != TAddStaffResult::Added)
        return;
    ArrangeSpurListe->addItem(QString());
    RepaintLists();
    // Moves on to the next track, so that pressing the button repeatedly adds one track after
    // another. With three tracks, adding index 2 finds no next row and clears the selection
    // instead.
    if (index + 1 < AlleSpurenListe->count()) {
        AlleSpurenListe->setCurrentRow(index + 1);
        AlleSpurenListeClick();
    } else {
        AlleSpurenListe->setCurrentRow(-1);
        // Needed in addition to clearing the row: AlleSpurenListeClick returns early for row -1,
        // before it reaches this button.
        InsertTrackBttn->setEnabled(false);
        FSelectedTrack = -1;
    }
}

void TScoreOption_Arrange_Frame::HideTrackBttnClick()
{
    const int index = ArrangeSpurListe->currentRow();
    if (!FWork || !FWork->RemoveStaff(index))
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here. The staff is
    // removed from FWork first, and if that fails the list stays as it is.
    delete ArrangeSpurListe->takeItem(index);
    RepaintLists();
    // The staff that moved up is selected next. Removing row 2 of three leaves two rows, so min(2,
    // 1) selects row 1; removing the only staff gives -1, which clears the selection. The handler
    // is called directly because an unchanged row number sends no signal.
    ArrangeSpurListe->setCurrentRow(std::min(index, ArrangeSpurListe->count() - 1));
    ArrangeSpurListeClick();
}

void TScoreOption_Arrange_Frame::ExchangeTrackBttnClick()
{
    if (!FWork)
        return;
    // The exchange leaves the number of staves alone, so no row is added or removed and a repaint
    // is enough.
    if (FWork->ExchangeStaff(ArrangeSpurListe->currentRow(), AlleSpurenListe->currentRow()) == TAddStaffResult::Refused)
        Inform(InfoCaption, AlreadyStaffText);
    RepaintLists();
}

void TScoreOption_Arrange_Frame::ArrangeSpurListeItemMoved(int from, int to)
{
    // FWork decides whether the move is possible; the list's rows follow only after it has agreed,
    // which keeps row and staff index equal.
    if (!FWork || !FWork->MoveStaff(from, to))
        return;
    // The row follows the staff, so the drag goes on from its new place
    // and the next step of the same drag moves it one row further instead
    // of swapping it back; the fields show the staff dragged.
    ArrangeSpurListe->MoveItems();
    ArrangeSpurListeClick();
    RepaintLists();
}

void TScoreOption_Arrange_Frame::InsInstrBtnClick()
{
    if (!FWork)
        return;
    const int index = FWork->AddNewTrack(DeviceLibrary());
    if (index < 0)
        return;
    // The new row goes to the end, while the selection uses the index from AddNewTrack. List row
    // and index in Tracks have to stay the same number, since AlleSpurenListeClick uses the row as
    // the index.
    AlleSpurenListe->addItem(QString());
    AlleSpurenListe->setCurrentRow(index);
    AlleSpurenListeClick();
}

void TScoreOption_Arrange_Frame::DelInstrBtnClick()
{
    // Works for a selection in the track list only. The track is marked rather than removed, so
    // its row stays and a repaint is enough to show the change.
    const int index = FStaffSelected ? -1 : FSelectedTrack;
    if (!FWork || !FWork->HasSong() || index < 0)
        return;
    if (!FWork->ToggleDeleteMark(index))
        Inform(InfoCaption, TrackInUseText);
    RepaintLists();
}

// Serves both name fields. With a staff selected it writes the staff's title and short title and
// leaves the track's name alone; with a track selected it writes just the track's name.
void TScoreOption_Arrange_Frame::NameEditKeyUp()
{
    if (!FWork)
        return;
    if (FStaffSelected) {
        if (TPrintTrackObject *staff = FWork->Staff(ArrangeSpurListe->currentRow())) {
            staff->TrackTitle = NameEdit->text().toStdString();
            staff->ShortTitle = KurzNameEdit->text().toStdString();
        }
    } else if (FWork->HasSong() && FSelectedTrack >= 0 && FSelectedTrack < int(FWork->Tracks.size())) {
        FWork->Tracks[size_t(FSelectedTrack)].Name = NameEdit->text().toStdString();
    }
    RepaintLists();
}

void TScoreOption_Arrange_Frame::OnOffBtnClick()
{
    const int index = SelectedTrackCopy();
    if (!FWork || index < 0 || index >= int(FWork->Tracks.size()))
        return;
    // Replaces the whole condition instead of changing one bit: switching on clears NTC_SoloHide
    // along with NTC_Hide, and switching off leaves NTC_Hide alone set.
    FWork->Tracks[size_t(index)].Condition = OnOffBtn->isChecked() ? 0 : NTC_Hide;
    RepaintLists();
}

void TScoreOption_Arrange_Frame::SliderReleased(int slider)
{
    const int index = SelectedTrackCopy();
    if (!FWork || index < 0 || index >= int(FWork->Tracks.size()))
        return;
    TTrackSettingsCopy &c = FWork->Tracks[size_t(index)];
    // Indexed by the slider number, so the order must be that of TSlider: slider 2 writes
    // ReverbValue.
    int *fields[] = {&c.Volume, &c.PanValue, &c.ReverbValue, &c.ChorusValue};
    *fields[slider] = Sliders[size_t(slider)]->GetValue();
}

void TScoreOption_Arrange_Frame::MIDIChannelBttnClick()
{
    const int index = SelectedTrackCopy();
    if (!FWork || index < 0 || index >= int(FWork->Tracks.size()))
        return;
    TTrackSettingsCopy &c = FWork->Tracks[size_t(index)];
    // All sixteen channels are offered unless a device library is there to narrow them down for
    // the track's instrument.
    uint16_t mask = 0xFFFF;
    if (const TInstrLib *library = DeviceLibrary())
        mask = library->GetChannelMaskForInstrDef(TInstrDef(c.DeviceName, c.BankName, c.InstrumentName));
    // The picker works on a local number, so a cancelled choice doesn't reach the record.
    int channel = c.Channel;
    if (!ChooseChannel(channel, mask))
        return;
    c.Channel = channel;
    MIDIChannelBttn->setText(QString::number(channel + 1));
    ShowSoundSettings();
    RepaintLists();
}

void TScoreOption_Arrange_Frame::ChangeInstrumentBtnClick()
{
    const int index = SelectedTrackCopy();
    if (!FWork || index < 0 || index >= int(FWork->Tracks.size()))
        return;
    TTrackSettingsCopy &c = FWork->Tracks[size_t(index)];
    // The chooser gets a copy, and only the three names are taken over from it, so nothing else it
    // might change there can reach the track.
    TTrackSettingsCopy chosen = c;
    bool drum = false;
    if (!ChooseInstrument(chosen, drum))
        return;
    c.DeviceName = chosen.DeviceName;
    c.BankName = chosen.BankName;
    c.InstrumentName = chosen.InstrumentName;
    // A drum set forces staff kind 8 and track type 1. Any other choice undoes just those two
    // values, 8 to 0 and 1 to 2; a track with staff kind 3 keeps it when its instrument changes.
    if (drum) {
        c.StaffKind = DrumStaffKind;
        c.TrackType = DrumTrackType;
    } else {
        if (c.StaffKind == DrumStaffKind)
            c.StaffKind = 0;
        if (c.TrackType == DrumTrackType)
            c.TrackType = MelodyTrackType;
    }
    ShowSoundSettings();
    RepaintLists();
}
