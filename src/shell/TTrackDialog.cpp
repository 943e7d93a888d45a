/*
 * Edits one track's settings on copies held in the dialog. LoadTrack fills the names, the channel
 * and the controls from a track header, BitBtn1Click lets the instrument chooser replace the
 * instrument, and StoreTrack writes the result into a header. The name strings and InstrumentKind
 * are the working state, which ShowNames mirrors into the panels, while the track name, volume,
 * clef and channel are read back from their controls. LoadTrack has to run first, because the
 * chooser needs Track and StoreTrack falls back on FKeyType.
 */
#include "shell/TTrackDialog.h"
#include "shell/TClefGrid.h"

#include "base/LanguageTexts.h"
#include "base/NotationCodes.h"
#include "base/ui/CaptionTexts.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TMIDIChannel.h"
#include "controls/qor_scl.h"
#include "devices/TInstrLib.h"
#include "devices/ui/TPrgChgWahlDlg.h"
#include "song/TTrackHeader.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int DialogCaption = 7330;
constexpr int NameGroupCaption = 7331;
constexpr int NameLabelText = 7332;
constexpr int NumberLabelText = 7333;
constexpr int InstrumentGroupCaption = 7334;
constexpr int ChangeText = 7335;
constexpr int VolumeText = 7336;
constexpr int ChannelText = 7337;
constexpr int ClefText = 7338;
constexpr int TrackLabelGap = 4;
constexpr int OkText = 7100;
constexpr int CancelText = 7101;
constexpr int HelpText = 7106;
const char* const TrackDialogHelpTopic = "?451,a4,a45";
const char* const NewTrackName = "Instr ";
constexpr int ClefCell = 28;
constexpr int ClefGroup = 2;
constexpr uint8_t DrumFlag = 1;
constexpr uint8_t InstrumentFlag = 2;
constexpr int KindInstrument = 1;
constexpr int KindDrumSet = 2;
// Clef codes count from 0 and the grid's buttons from 1, so a button number is the code plus 1.
constexpr int DrumClefButton = ck_Drums + 1;
const QColor TrackDialogBackground(224, 222, 216);
const QColor GroupFrame(160, 157, 148);

QString Lang(int id, const char* def) { return QString::fromStdString(GetLangText(id, def)); }

QLabel* Panel(QWidget* parent, const char* name, QRect r)
{
    auto* p = new QLabel(parent);
    p->setObjectName(QLatin1String(name));
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setGeometry(r);
    return p;
}

// Sets only the position; the size follows from adjustSize once the constructor has set the text.
QLabel* TrackDialogLabel(QWidget* parent, const char* name, QPoint at)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->move(at);
    return l;
}

TC2_TextBttn* TrackDialogButton(QWidget* parent, const char* name, QRect r)
{
    auto* b = new TC2_TextBttn(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    return b;
}

} // namespace

TTrackDialog::TTrackDialog(TInstrLib* library, TMidiEngine* engine, QWidget* owner)
    : QDialog(owner), FLibrary(library), FEngine(engine)
{
    setObjectName(QStringLiteral("TrackDialog"));
    setFixedSize(400, 392);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, TrackDialogBackground);
    setPalette(p);

    SpurGroupBox = new TC2_QORGroupBox(this);
    SpurGroupBox->setObjectName(QStringLiteral("SpurGroupBox"));
    SpurGroupBox->setGeometry(8, 6, 384, 58);
    Label1 = TrackDialogLabel(SpurGroupBox, "Label1", {12, 27});
    TrackNameEdit = new QLineEdit(SpurGroupBox);
    TrackNameEdit->setObjectName(QStringLiteral("TrackNameEdit"));
    TrackNameEdit->setGeometry(70, 24, 214, 22);
    Label2 = TrackDialogLabel(SpurGroupBox, "Label2", {296, 27});
    TrackNumPanel = Panel(SpurGroupBox, "TrackNumPanel", {344, 24, 30, 22});
    TrackNumPanel->setAlignment(Qt::AlignCenter);

    InstrGroupBox = new TC2_QORGroupBox(this);
    InstrGroupBox->setObjectName(QStringLiteral("InstrGroupBox"));
    InstrGroupBox->setGeometry(8, 70, 384, 100);
    BitBtn1 = TrackDialogButton(InstrGroupBox, "BitBtn1", {12, 22, 100, 25});
    OutDevicePanel = Panel(InstrGroupBox, "OutDevicePanel", {124, 20, 250, 22});
    FamilyPanel = Panel(InstrGroupBox, "FamilyPanel", {124, 45, 250, 22});
    InstrumentPanel = Panel(InstrGroupBox, "InstrumentPanel", {124, 70, 250, 22});

    OptionGroupBox = new TC2_QORGroupBox(this);
    OptionGroupBox->setObjectName(QStringLiteral("OptionGroupBox"));
    OptionGroupBox->setGeometry(8, 176, 384, 170);
    Label4 = TrackDialogLabel(OptionGroupBox, "Label4", {12, 20});
    VolScroller = new TScrollComponent(OptionGroupBox);
    VolScroller->setObjectName(QStringLiteral("VolScroller"));
    VolScroller->SetScrollKind(gkVerticalBar);
    VolScroller->setGeometry(16, 38, 34, 124);
    Label5 = TrackDialogLabel(OptionGroupBox, "Label5", {90, 20});
    Label6 = TrackDialogLabel(OptionGroupBox, "Label6", {90, 84});
    auto* grid = new TClefGrid(OptionGroupBox, ClefCell, ClefGroup);
    grid->move(90, 100);
    KeyToolBttn = grid;
    // Buttons are numbered from 1 but stored from index 0, so button 13 is at index 12.
    for (int n = 1; n <= ClefCount; ++n)
        ClefButtons[size_t(n - 1)] = grid->Button(n);

    // The channel picker sits in the option group, over the clef grid and
    // level with the volume slider.
    Picker = new TMIDIChannel;
    Picker->Embed(OptionGroupBox);
    // The grid and the slider share the group box as parent, so their coordinates can be mixed: x
    // 90 from the grid, y 38 from the slider. With its height of 42 the picker ends at 80, just
    // above Label6 at 84.
    Picker->setGeometry(KeyToolBttn->x(), VolScroller->y(), PickerWidth, PickerHeight);
    Picker->SetFlat(false);
    Picker->show();
    // MIDIChannel now refers to this dialog's picker; the destructor takes the pointer back.
    MIDIChannel = Picker;

    OKBtn = TrackDialogButton(this, "OKBtn", {134, 356, 80, 26});
    CancelBtn = TrackDialogButton(this, "CancelBtn", {222, 356, 80, 26});
    HelpBtn = TrackDialogButton(this, "HelpBtn", {310, 356, 80, 26});
    OKBtn->SetModalResult(QDialog::Accepted);
    OKBtn->setDefault(true);
    connect(CancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QAbstractButton::clicked, this, &TTrackDialog::HelpBtnClick);
    connect(BitBtn1, &QAbstractButton::clicked, this, &TTrackDialog::BitBtn1Click);
    // textEdited is emitted for the user's typing but not for setText, so a name filled in by the
    // dialog does not count as typed.
    connect(TrackNameEdit, &QLineEdit::textEdited, this, &TTrackDialog::TrackNameEditChange);

    const QString caption = Lang(DialogCaption, "Track settings");
    setWindowTitle(caption);
    SpurGroupBox->setTitle(Lang(NameGroupCaption, "Name"));
    Label1->setText(Lang(NameLabelText, "Name") + QLatin1Char(':'));
    Label2->setText(Lang(NumberLabelText, "Number") + QLatin1Char(':'));
    InstrGroupBox->setTitle(Lang(InstrumentGroupCaption, "Instrument"));
    BitBtn1->setText(WithDots(Lang(ChangeText, "Change")));
    OptionGroupBox->setTitle(caption);
    Label4->setText(Lang(VolumeText, "Volume") + QLatin1Char(':'));
    Label5->setText(Lang(ChannelText, "Channel") + QLatin1Char(':'));
    Label6->setText(Lang(ClefText, "Clef") + QLatin1Char(':'));
    OKBtn->setText(Lang(OkText, "OK"));
    CancelBtn->setText(Lang(CancelText, "Cancel"));
    HelpBtn->setText(Lang(HelpText, "Help"));
    // The labels get their final widths here, after the texts are set and before the widths are
    // used below.
    for (QLabel* l : {Label1, Label2, Label4, Label5, Label6})
        l->adjustSize();
    // The number's label ends before its panel, however long the word, and
    // the name field before the label.
    Label2->move(std::min(Label2->x(), TrackNumPanel->x() - TrackLabelGap - Label2->width()), Label2->y());
    // This uses the label's new position, so it must follow the move. With a label 60 wide, the
    // label goes to min(296, 344 - 4 - 60) = 280 and the field narrows from 214 to 280 - 4 - 70 =
    // 206.
    TrackNameEdit->resize(std::min(TrackNameEdit->width(), Label2->x() - TrackLabelGap - TrackNameEdit->x()),
                          TrackNameEdit->height());
    for (TC2_QORGroupBox* g : {SpurGroupBox, InstrGroupBox, OptionGroupBox})
        g->SetBorderColor(GroupFrame);
}

TTrackDialog::~TTrackDialog()
{
    // Cleared only while it still points to this dialog's picker, so that a picker set there in
    // the meantime is kept.
    if (MIDIChannel == Picker)
        MIDIChannel = nullptr;
}

// Searches from button 1 upwards and returns the first one that is down.
int TTrackDialog::ClefButton() const
{
    for (int n = 1; n <= ClefCount; ++n)
        if (ClefButtons[size_t(n - 1)]->Down())
            return n;
    return 0;
}

// A number outside 1 to 13 matches no button, so every button is then given setChecked(false).
// LoadTrack relies on this for a clef code without a button.
void TTrackDialog::SetClefButton(int n)
{
    for (int i = 1; i <= ClefCount; ++i)
        ClefButtons[size_t(i - 1)]->setChecked(i == n);
}

// Has to be called after each change of the three name strings, as the panels do not follow them
// by themselves. The two leading spaces keep the text off the panel's frame.
void TTrackDialog::ShowNames()
{
    OutDevicePanel->setText(QStringLiteral("  ") + QString::fromStdString(DeviceName));
    FamilyPanel->setText(QStringLiteral("  ") + QString::fromStdString(FamilyName));
    InstrumentPanel->setText(QStringLiteral("  ") + QString::fromStdString(InstrumentName));
}

// Brings the channel in line with the instrument now named in the dialog, so the name strings must
// be set before the call. Without a library both ChannelValue and the picker stay as they are.
void TTrackDialog::FitChannel()
{
    if (!FLibrary)
        return;
    const TInstrDef def(DeviceName, FamilyName, InstrumentName);
    ChannelValue = FLibrary->FitChannelToInstrDef(def, ChannelValue);
    // The picker gets the channels this instrument may use first, and then the channel the library
    // settled on, which can differ from the one passed in.
    Picker->SetEnabledChannels(FLibrary->GetChannelMaskForInstrDef(def));
    Picker->SetChannel(ChannelValue);
}

// Copies the track's settings into the dialog and keeps a pointer to the track, which BitBtn1Click
// later reads for the track number. The track must therefore outlive the use of the dialog.
// Track.Instrument is read without a check and must not be null.
void TTrackDialog::LoadTrack(TTrackHeader& track)
{
    FLoading = true;
    Track = &track;
    // A slot not yet in use is a new track: it is named after its number
    // until the user types a name.
    if (track.IsUnusedSlot()) {
        TrackNameEdit->setText(QLatin1String(NewTrackName) + QString::number(track.TrackNr));
        NameUntouched = true;
    } else {
        TrackNameEdit->setText(QString::fromStdString(track.TrackName));
        NameUntouched = false;
    }
    TrackNumPanel->setText(QString::number(track.TrackNr));
    DeviceName = track.Instrument->DeviceName;
    FamilyName = track.Instrument->FamilyName;
    InstrumentName = track.Instrument->InstrName;
    InstrumentKind = 0;
    if (FLibrary) {
        ResolvedInstrument r;
        const int code = FLibrary->ResolveInstrDef(*track.Instrument, r);
        // Kind 0 covers both a missing library and a definition that resolves to neither an
        // instrument nor a drum set.
        InstrumentKind = code == rrInstrument ? KindInstrument : code == rrDrumSet ? KindDrumSet : 0;
    }
    ChannelValue = track.MidiChannel;
    ShowNames();
    // Set here as well because FitChannel returns early without a library, and the picker would
    // then keep its old channel.
    Picker->SetChannel(ChannelValue);
    FitChannel();
    // Remembered for a clef the grid cannot show: a KeyTyp of 13 would need button 14, so no
    // button is down and StoreTrack writes the 13 back.
    FKeyType = track.KeyTyp;
    SetClefButton(track.KeyTyp + 1);
    VolScroller->SetValue(track.HdrVolume);
    FLoading = false;
}

// Writes to the header passed in, not to Track. The instrument's names are changed in place, so
// the header must already have an Instrument object.
void TTrackDialog::StoreTrack(TTrackHeader& track) const
{
    track.TrackName = TrackNameEdit->text().toStdString();
    track.Instrument->DeviceName = DeviceName;
    track.Instrument->FamilyName = FamilyName;
    track.Instrument->InstrName = InstrumentName;
    const int clef = ClefButton();
    // Button 1 stores clef code 0; with no button down the loaded code is kept.
    track.KeyTyp = uint8_t(clef > 0 ? clef - 1 : FKeyType);
    track.HdrVolume = uint8_t(VolScroller->GetValue());
    // Read from the picker rather than from ChannelValue, which does not follow a channel the user
    // has picked since the last fit.
    track.MidiChannel = uint8_t(Picker->GetChannel());
    // An instrument that did not resolve (kind 0) is stored with InstrumentFlag too.
    track.TrackType = InstrumentKind == KindDrumSet ? DrumFlag : InstrumentFlag;
}

// Runs the instrument chooser and takes its selection into the dialog's working state. The track
// itself is only read, for its number.
void TTrackDialog::BitBtn1Click()
{
    if (!Track)
        return;
    // Picks up a channel the user set in the picker, so that the chooser and the later FitChannel
    // start from it.
    ChannelValue = Picker->GetChannel();
    TPrgChgWahlDlg chooser(FLibrary, FEngine, this);
    const TInstrDef current(DeviceName, FamilyName, InstrumentName);
    chooser.SetupForTrack(TrackNameEdit->text(), current, Track->TrackNr, ChannelValue);
    chooser.move(QCursor::pos());
    const int answered = OnChooserShown ? OnChooserShown(chooser) : -1;
    const int result = answered >= 0 ? answered : chooser.exec();
    if (result != QDialog::Accepted)
        return;
    const TInstrumentChoice c = chooser.GetSelection();
    // A selection without a device or a family changes nothing, even if the chooser was accepted.
    if (c.Device && c.Family) {
        std::string proposed;
        DeviceName = c.Device->DevName;
        FamilyName = c.Family->FamName;
        InstrumentKind = c.Family->FamType;
        if (InstrumentKind == KindDrumSet) {
            // A drum set is identified by its family alone, so the instrument name stays empty and
            // the family name is proposed for the track.
            InstrumentName.clear();
            proposed = FamilyName;
            // Kept in the dialog until OK: Cancel leaves the track untouched.
            SetClefButton(DrumClefButton);
        } else {
            InstrumentName = c.Member ? c.Member->GetName() : std::string();
            proposed = InstrumentName;
            // Only the drum clef is replaced when changing to a melodic instrument; another clef
            // the user has chosen stays.
            if (ClefButton() == DrumClefButton)
                SetClefButton(ck_Treble + 1);
        }
        // Needs the new names set above, and may move the channel to one that the new instrument
        // can use.
        FitChannel();
        ShowNames();
        // A typed name is kept unless it is blank. NameUntouched is not cleared here, so on a new
        // track a second choice replaces the name proposed by the first.
        if (TrackNameEdit->text().trimmed().isEmpty() || NameUntouched) {
            FLoading = true;
            TrackNameEdit->setText(QString::fromStdString(proposed));
            FLoading = false;
        }
    }
}

void TTrackDialog::HelpBtnClick() { ShowHelpTopic(QLatin1String(TrackDialogHelpTopic)); }

void TTrackDialog::TrackNameEditChange()
{
    if (!FLoading)
        NameUntouched = false;
}

// Selecting the whole name lets the first key typed replace it, for example the proposed name of a
// new track.
void TTrackDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    TrackNameEdit->setFocus();
    TrackNameEdit->selectAll();
}

void TTrackDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Accepts directly instead of leaving the key to QDialog, which would look for a default
    // button to click.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
