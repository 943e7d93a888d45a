/*
 * Builds the dialog that exports a song as a Standard MIDI File and runs the export. The
 * constructor makes the controls and fills them from the settings store; SetDLG then hands over
 * song and file name and fills the track list, and has to come before Start, since Export gives up
 * without a song. Start copies the boxes to the writer, builds the file in memory, compares its
 * size with the free space and writes it. All this happens inside the click, so the writer's
 * callbacks repaint size, track count and rows themselves.
 */
#include "songfiles/ui/TSaveSMFDlg.h"

#include "base/FileFailure.h"
#include "base/LanguageTexts.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_ComboBox.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/TQORMessageDlg.h"
#include "devices/ui/DeviceDlgCommon.h"
#include "devices/ui/TOwnerDrawList.h"
#include "song/TTapeSong.h"
#include "songfiles/ui/SaveSMFTrackRow.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QStorageInfo>

namespace {

constexpr int FormWidth = 620;
constexpr int FormHeight = 520;
constexpr int RowHeight = 18;
constexpr int CaptionMessage = 12150;
constexpr int CaptionError = 1200;
// Shown by ShowFailure when it is called with an empty reason.
constexpr int TextNoSpace = 12204;
// Highest track number that gets a row in the list; RowTrack applies the same limit when it turns
// a row back into a track.
constexpr int LastListedTrack = 63;
// Each repaint waits for the display; a large song reaches the next
// hundred bytes far more often than the eye can follow.
constexpr qint64 BytesRepaintMs = 40;

// The parent widget owns the new box and deletes it, so callers only keep the pointer.
TC2_CheckBox *MakeCheck(QWidget *parent, int textId, int x, int y, int width = 150)
{
    auto *c = new TC2_CheckBox(parent);
    c->SetCaption(DevDlg::Text(textId));
    c->setGeometry(x, y, width, 18);
    return c;
}

// A sunken read-only field.
QLabel *MakeOut(QWidget *parent, const QRect &r)
{
    auto *l = new QLabel(parent);
    l->setGeometry(r);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    // A label leaves its background unpainted by default; without this the Window colour set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 236));
    l->setPalette(pal);
    return l;
}

// Shown at once: the export blocks the event loop while it runs.
void SetOut(QLabel *field, const QString &text)
{
    field->setText(text);
    field->repaint();
}

// Without a store the setting's built-in default counts, so the dialog also works when there are
// no program settings.
bool ReadSetting(TConfigFile *store, const TBoolSetting &s) { return store ? GetSetting(*store, s) : s.Default; }

} // namespace

namespace {

// Asks about the folder instead of the file, because the file to be written need not exist yet. A
// volume that is missing or not ready gives -1, which Export treats as a refusal.
qint64 FreeSpaceOf(const QString &fileName)
{
    QStorageInfo info(QFileInfo(fileName).absolutePath());
    if (!info.isValid() || !info.isReady())
        return -1;
    return info.bytesAvailable();
}

} // namespace

std::function<qint64(const QString &)> SaveSMFFreeSpace = FreeSpaceOf;

// The order matters: FormCreate loads the options into the boxes and ties the writer to the labels
// and the list, so the four Create methods must have made them all first. The store is only
// borrowed and is used again in the destructor, so it has to outlive the dialog.
TSaveSMFDlg::TSaveSMFDlg(QWidget *owner, TConfigFile *settings)
    : QDialog(owner), FSettings(settings ? settings : ProgramSettings.get())
{
    DevDlg::SetupForm(this, 7372, FormWidth, FormHeight);
    CreateInfoBox();
    CreateFilterBox();
    CreateFileAndOptionBoxes();
    CreateTrackList();
    FormCreate();
}

TSaveSMFDlg::~TSaveSMFDlg()
{
    // This choice is saved however the dialog ends, even after Cancel, while StoreOptions saves
    // the others only after a successful export. The box can still be read here because child
    // widgets are deleted after this body has run.
    if (FSettings)
        FSettings->SetBoolean(Setting::SmfExportCloseDlg.Id, CloseDlgCheck->Checked());
}

// ---------------------------------------------------------------- building

void TSaveSMFDlg::CreateInfoBox()
{
    InfoBox = DevDlg::MakeGroup(this, 7350, QRect(8, 8, 300, 128));
    // Takes the member pointers by reference and fills them in. The label sits 3 pixels lower than
    // its field so that the texts line up: y = 20 puts the field at 20 and the label at 23.
    auto row = [&](QLabel *&label, const QString &text, QLabel *&out, int y) {
        label = DevDlg::MakeLabel(InfoBox, text, QRect(10, y + 3, 90, 16));
        out = MakeOut(InfoBox, QRect(104, y, 186, 22));
    };
    row(Label1, DevDlg::Text(7351), NameOut, 20);
    row(Label3, DevDlg::Text(7352), ppQOut, 46);
    row(Label4, DevDlg::Text(7353), NTrackOut, 72);
    row(Label5, QStringLiteral("Bytes:"), SizeOut, 98);
}

void TSaveSMFDlg::CreateFilterBox()
{
    FilterBox = DevDlg::MakeGroup(this, 7354, QRect(316, 8, 296, 208));
    const int left = 10, right = 150;
    SaveNotes = MakeCheck(FilterBox, 7355, left, 20, 136);
    SaveLyrics = MakeCheck(FilterBox, 7356, left, 42, 136);
    SaveChords = MakeCheck(FilterBox, 7357, left, 64, 136);
    SavePrgChange = MakeCheck(FilterBox, 7358, left, 86, 136);
    SaveBankSelect = MakeCheck(FilterBox, 7371, left, 108, 136);
    SavePitchWheel = MakeCheck(FilterBox, 7361, left, 130, 136);
    SaveCtrl = MakeCheck(FilterBox, 7359, right, 20, 140);
    SaveSysex = MakeCheck(FilterBox, 7360, right, 42, 140);
    SaveMetaEvents = MakeCheck(FilterBox, 7373, right, 64, 140);
    SaveTrackEvents = MakeCheck(FilterBox, 7374, right, 86, 140);
    SaveResetAllCtrl = MakeCheck(FilterBox, 7377, right, 108, 140);
    ChordAuswahl = new TC2_ComboBox(FilterBox);
    ChordAuswahl->setGeometry(left, 156, 136, 22);
    ChordAuswahl->SetItems({QStringLiteral("SMF ChordEvent"), QStringLiteral("XF ChordEvent")});
    LyricsAuswahl = new TC2_ComboBox(FilterBox);
    LyricsAuswahl->setGeometry(right, 156, 136, 22);
    LyricsAuswahl->SetItems({QStringLiteral("SMF Lyric Event")});
    // The list has a single entry, so it is preselected and the control stays hidden.
    LyricsAuswahl->SetItemIndex(0);
    LyricsAuswahl->hide();
    // SaveLyricsClick uses controls that CreateFileAndOptionBoxes makes later, so the lyrics box
    // must not be changed before that has run.
    connect(SaveLyrics, &TC2_CheckBox::OnChange, this, &TSaveSMFDlg::SaveLyricsClick);
    connect(ChordAuswahl, &TC2_ComboBox::OnChange, this, &TSaveSMFDlg::ChordAuswahlChange);
}

void TSaveSMFDlg::CreateFileAndOptionBoxes()
{
    DateiBox = DevDlg::MakeGroup(this, 7362, QRect(8, 144, 300, 72));
    Format0 = new TC2_RadioBttn(DateiBox);
    Format0->SetCaption(DevDlg::Text(7363));
    Format0->setGeometry(10, 22, 120, 18);
    Format1 = new TC2_RadioBttn(DateiBox);
    Format1->SetCaption(DevDlg::Text(7364));
    Format1->setGeometry(10, 44, 120, 18);
    connect(Format0, &TC2_RadioBttn::OnClick, this, &TSaveSMFDlg::Format0Click);
    connect(Format1, &TC2_RadioBttn::OnClick, this, &TSaveSMFDlg::Format1Click);

    OptionsBox = DevDlg::MakeGroup(this, 7365, QRect(8, 224, 300, 104));
    SaveLyricTabs = MakeCheck(OptionsBox, 7366, 10, 20, 200);
    SaveHyphenLine = MakeCheck(OptionsBox, 7378, 10, 42, 200);
    SaveHyphenLine->SetChecked(true);
    AnzahlCharLabel = DevDlg::MakeLabel(OptionsBox, DevDlg::Text(7367), QRect(10, 70, 130, 16));
    nCharEdit = new QLineEdit(QStringLiteral("40"), OptionsBox);
    nCharEdit->setGeometry(142, 67, 36, 22);
    nCharSpin = new QSpinBox(OptionsBox);
    nCharSpin->setGeometry(178, 67, 18, 22);
    nCharSpin->setRange(1, 255);
    // Set before the connection below exists, so the edit field does not hear of it; it starts
    // with the same 40. Later changes run one way, from the spin box to the edit field, and typing
    // in the field does not move the spin box.
    nCharSpin->setValue(40);
    nCharSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(nCharSpin, &QSpinBox::valueChanged, this, [this](int v) { nCharEdit->setText(QString::number(v)); });
    Label2 = DevDlg::MakeLabel(OptionsBox, DevDlg::Text(7375), QRect(206, 70, 52, 16));
    SteuerzeichenEdit = new QLineEdit(QStringLiteral("0D"), OptionsBox);
    SteuerzeichenEdit->setGeometry(258, 67, 30, 22);
    connect(SaveLyricTabs, &TC2_CheckBox::OnChange, this, &TSaveSMFDlg::SaveLyricTabsClick);

    SaveOptionsBox = DevDlg::MakeGroup(this, 7379, QRect(316, 224, 296, 104));
    SavePrgChnCheckBox = MakeCheck(SaveOptionsBox, 7380, 10, 24, 270);
    SaveVelocityCheckBox = MakeCheck(SaveOptionsBox, 7381, 10, 50, 270);
    // Both boxes describe one track, so they stay disabled until WorkListBoxClick finds a track
    // for the selected row.
    SavePrgChnCheckBox->setEnabled(false);
    SaveVelocityCheckBox->setEnabled(false);
    connect(SavePrgChnCheckBox, &TC2_CheckBox::OnChange, this, &TSaveSMFDlg::SavePrgChnCheckBoxChange);
    connect(SaveVelocityCheckBox, &TC2_CheckBox::OnChange, this, &TSaveSMFDlg::SaveVelocityCheckBoxChange);
}

void TSaveSMFDlg::CreateTrackList()
{
    ListBoxHeader = new TC2_ListBoxHeader(this);
    ListBoxHeader->setGeometry(8, 336, 604, 20);
    WorkListBox = new TOwnerDrawList(this, RowHeight);
    WorkListBox->setGeometry(8, 356, 604, 116);
    // Looks the track up at each painting instead of keeping a copy, so changed flags and the
    // written mark appear with the next repaint. A row without a track is left undrawn.
    WorkListBox->SetDrawRow([this](QPainter &p, const QRect &r, bool selected, int row) {
        if (const TTrackHeader *t = RowTrack(row))
            DrawTrackRow(p, r, selected, RowWritten(t->TrackNr), *t);
    });
    connect(WorkListBox, &TOwnerDrawList::OnClick, this, &TSaveSMFDlg::WorkListBoxClick);

    CloseDlgCheck = MakeCheck(this, 7376, 8, 486, 220);
    StartSaveBtn = DevDlg::MakeButton(this, 7108, 282, 484, 0);
    CancelBtn = DevDlg::MakeButton(this, 7101, 367, 484, DevDlg::mrCancel);
    HelpBtn = DevDlg::MakeButton(this, 7106, 452, 484, 0);
    CloseBtn = DevDlg::MakeButton(this, 7102, 537, 484, DevDlg::mrOk);
    // Takes the place of Start and Cancel once the file has been written; see StartSaveBtnClick.
    CloseBtn->hide();
    StartSaveBtn->setDefault(true);
    connect(StartSaveBtn, &TC2_TextBttn::OnClick, this, &TSaveSMFDlg::StartSaveBtnClick);
    connect(HelpBtn, &TC2_TextBttn::OnClick, this, &TSaveSMFDlg::HelpBtnClick);
}

void TSaveSMFDlg::FormCreate()
{
    SetOut(NTrackOut, QStringLiteral("0"));
    SetOut(SizeOut, QStringLiteral("0"));
    SetOut(ppQOut, QStringLiteral("96"));
    LoadOptions();
    // The callbacks capture this dialog, which holds the writer as a member, so they cannot
    // outlast it through the writer.
    FWriter.OnBytes = [this](std::size_t total) { ShowWrittenBytes(total); };
    FWriter.OnTrackCount = [this](int n) { SetOut(NTrackOut, QString::number(n)); };
    FWriter.OnTrackWritten = [this](int nr) {
        // FWritten has 65 entries so that track numbers 1 to 64 index it directly and entry 0
        // stays unused. The check keeps other numbers from writing outside the array.
        if (nr >= 1 && nr <= 64)
            FWritten[std::size_t(nr)] = true;
        // A plain update would wait for the event loop, which is blocked until the export ends,
        // and the rows would then all change together.
        WorkListBox->viewport()->repaint();
    };
}

void TSaveSMFDlg::LoadOptions()
{
    TConfigFile *s = FSettings;
    const bool format1 = ReadSetting(s, Setting::SmfExportFormat1);
    Format1->SetChecked(format1);
    Format0->SetChecked(!format1);
    SaveNotes->SetChecked(ReadSetting(s, Setting::SmfExportNotes));
    SaveLyrics->SetChecked(ReadSetting(s, Setting::SmfExportLyrics));
    SaveChords->SetChecked(ReadSetting(s, Setting::SmfExportChords));
    SavePrgChange->SetChecked(ReadSetting(s, Setting::SmfExportPrgChange));
    SaveBankSelect->SetChecked(ReadSetting(s, Setting::SmfExportBankSelect));
    SavePitchWheel->SetChecked(ReadSetting(s, Setting::SmfExportPitchWheel));
    SaveCtrl->SetChecked(ReadSetting(s, Setting::SmfExportCtrl));
    SaveSysex->SetChecked(ReadSetting(s, Setting::SmfExportSysex));
    SaveLyricTabs->SetChecked(ReadSetting(s, Setting::SmfExportLyricTabs));
    SaveMetaEvents->SetChecked(ReadSetting(s, Setting::SmfExportMetaEvents));
    SaveTrackEvents->SetChecked(ReadSetting(s, Setting::SmfExportTrackEvents));
    CloseDlgCheck->SetChecked(ReadSetting(s, Setting::SmfExportCloseDlg));
    SaveResetAllCtrl->SetChecked(ReadSetting(s, Setting::SmfExportResetAllCtrl));
    int chordKind = s ? GetSetting(*s, Setting::SmfExportChordKind) : Setting::SmfExportChordKind.Default;
    // A stored number may not fit the list. With the two entries here 0 and 1 are kept, while -1
    // or 2 falls back to 0.
    if (chordKind < 0 || chordKind >= ChordAuswahl->Items().size())
        chordKind = 0;
    ChordAuswahl->SetItemIndex(chordKind);
    // Called directly so that the boxes depending on the format and on the lyrics are enabled to
    // match the loaded values, whatever the state before.
    if (format1)
        Format1Click();
    else
        Format0Click();
    SaveLyricsClick();
}

void TSaveSMFDlg::StoreOptions()
{
    TConfigFile *s = FSettings;
    if (!s)
        return;
    auto put = [s](const TBoolSetting &id, const TC2_CheckBox *box) { s->SetBoolean(id.Id, box->Checked()); };
    // The format is saved as one flag, true for format 1, and LoadOptions sets both radio buttons
    // from it.
    s->SetBoolean(Setting::SmfExportFormat1.Id, !Format0->Checked());
    put(Setting::SmfExportNotes, SaveNotes);
    put(Setting::SmfExportLyrics, SaveLyrics);
    put(Setting::SmfExportChords, SaveChords);
    put(Setting::SmfExportPrgChange, SavePrgChange);
    put(Setting::SmfExportBankSelect, SaveBankSelect);
    put(Setting::SmfExportPitchWheel, SavePitchWheel);
    put(Setting::SmfExportCtrl, SaveCtrl);
    put(Setting::SmfExportSysex, SaveSysex);
    put(Setting::SmfExportLyricTabs, SaveLyricTabs);
    put(Setting::SmfExportMetaEvents, SaveMetaEvents);
    put(Setting::SmfExportTrackEvents, SaveTrackEvents);
    put(Setting::SmfExportResetAllCtrl, SaveResetAllCtrl);
    // With no entry selected the index is negative, and the stored kind is left as it was.
    if (ChordAuswahl->ItemIndex() >= 0)
        s->SetInteger(Setting::SmfExportChordKind.Id, ChordAuswahl->ItemIndex());
}

// ---------------------------------------------------------------- song

void TSaveSMFDlg::SetDLG(TTapeSong *song, const std::string &fileName, int, int)
{
    // The song is only borrowed: the dialog does not delete it, but reads it during the export and
    // changes its track flags, so it must stay alive as long as the dialog is in use.
    FSong = song;
    FFileName = fileName;
    FWritten.fill(false);
    SetOut(NameOut, QFileInfo(QString::fromStdString(fileName)).fileName());
    SetOut(ppQOut, QString::number(song ? song->ppQTickerRes : 96));
    ListBoxHeader->Captions[0] = QStringLiteral("Nr.");
    ListBoxHeader->Captions[1] = QStringLiteral("Chn.");
    ListBoxHeader->Captions[2] = QStringLiteral("Options");
    ListBoxHeader->Captions[3] = QStringLiteral("Name");
    ListBoxHeader->Captions[4] = QString();
    const int captionX[5] = {0, 30, 60, 120, FormWidth};
    // "Chn." needs 28 pixels in the program's font: its column ends at 59.
    const int borders[4] = {28, 59, 118, FormWidth};
    // Caption positions and column borders are set as a pair: the third caption starts at 60, just
    // right of the border at 59.
    std::copy(std::begin(captionX), std::end(captionX), ListBoxHeader->CaptionX);
    std::copy(std::begin(borders), std::end(borders), ListBoxHeader->ColumnBorders);
    ListBoxHeader->SortColumn = -1;
    ListBoxHeader->update();
    // The writer needs the song before it can be asked for the tracks it would export.
    FWriter.SetSong(song);
    QStringList rows;
    for (const TTrackHeader *t : FWriter.CollectExportedTracks())
        if (t->TrackNr <= LastListedTrack)
            rows << QString::number(t->TrackNr);
    WorkListBox->SetRows(rows);
}

TTrackHeader *TSaveSMFDlg::RowTrack(int row) const
{
    if (!FSong || row < 0 || row >= WorkListBox->count())
        return nullptr;
    // Text that is no number gives 0, which the range check below turns into nullptr.
    const int nr = WorkListBox->item(row)->text().toInt();
    return nr >= 1 && nr <= LastListedTrack ? FSong->Track(nr) : nullptr;
}

void TSaveSMFDlg::WorkListBoxClick()
{
    const TTrackHeader *t = RowTrack(WorkListBox->ItemIndex());
    if (!t)
        return;
    SavePrgChnCheckBox->setEnabled(true);
    SaveVelocityCheckBox->setEnabled(true);
    // Should setting a box call its change handler, that handler only writes the same value back
    // to the same track, as the selected row has not changed.
    SavePrgChnCheckBox->SetChecked(t->ExportProgramChanges);
    SaveVelocityCheckBox->SetChecked(t->ExportVelocities);
}

void TSaveSMFDlg::SavePrgChnCheckBoxChange()
{
    if (TTrackHeader *t = RowTrack(WorkListBox->ItemIndex())) {
        // The flag goes straight into the song's track header, so cancelling the dialog does not
        // take it back. It is not part of the settings store either.
        t->ExportProgramChanges = SavePrgChnCheckBox->Checked();
        WorkListBox->viewport()->update();
    }
}

void TSaveSMFDlg::SaveVelocityCheckBoxChange()
{
    if (TTrackHeader *t = RowTrack(WorkListBox->ItemIndex())) {
        t->ExportVelocities = SaveVelocityCheckBox->Checked();
        WorkListBox->viewport()->update();
    }
}

// ---------------------------------------------------------------- options

void TSaveSMFDlg::Format0Click() { SaveTrackEvents->setEnabled(false); }

void TSaveSMFDlg::Format1Click() { SaveTrackEvents->setEnabled(true); }

void TSaveSMFDlg::SaveLyricsClick()
{
    // Line breaks only make sense with lyrics. CheckTabRadio follows because its controls depend
    // on both boxes.
    SaveLyricTabs->setEnabled(SaveLyrics->Checked());
    CheckTabRadio();
}

void TSaveSMFDlg::SaveLyricTabsClick() { CheckTabRadio(); }

void TSaveSMFDlg::CheckTabRadio()
{
    // Both boxes must be checked: with lyrics on and line breaks off, the character count and
    // control character fields stay disabled.
    const bool on = SaveLyrics->Checked() && SaveLyricTabs->Checked();
    nCharEdit->setEnabled(on);
    SteuerzeichenEdit->setEnabled(on);
    nCharSpin->setEnabled(on);
    AnzahlCharLabel->setEnabled(on);
}

void TSaveSMFDlg::HelpBtnClick() { ShowHelpTopic(QStringLiteral("?612,a6,a61")); }

// ---------------------------------------------------------------- export

void TSaveSMFDlg::SetWriterOptions()
{
    TSaveSMFObject &w = FWriter;
    // The one option without a box in this dialog; it is read from the settings at each export.
    w.ChordGermanNames = ReadSetting(FSettings, Setting::ChordGermanNames);
    w.SaveNotes = SaveNotes->Checked();
    w.SaveLyrics = SaveLyrics->Checked();
    w.LyricLineBreaks = SaveLyricTabs->Checked();
    w.SaveChords = SaveChords->Checked();
    w.SavePrgChange = SavePrgChange->Checked();
    w.SaveBankSelect = SaveBankSelect->Checked();
    w.SavePitchWheel = SavePitchWheel->Checked();
    w.SaveCtrl = SaveCtrl->Checked();
    w.SaveSysex = SaveSysex->Checked();
    w.SaveMetaEvents = SaveMetaEvents->Checked();
    w.SaveTrackNames = SaveTrackEvents->Checked();
    w.InsertReset = SaveResetAllCtrl->Checked();
    w.Hyphen = SaveHyphenLine->Checked();
    // No selection gives -1, which becomes 0, the first entry of the list.
    w.ChordEventKind = std::max(ChordAuswahl->ItemIndex(), 0);
}

void TSaveSMFDlg::ShowFailure(const QString &reason)
{
    if (reason.isEmpty())
        ShowMessageBoxIds(this, CaptionMessage, TextNoSpace, 0);
    else
        ShowMessageBox(this, QString::fromStdString(GetLangText(CaptionError, "Error")), reason, 0);
}

// The count itself is always current; the label is painted at once only
// now and then, and with the final count when the event loop runs again.
void TSaveSMFDlg::ShowWrittenBytes(std::size_t total)
{
    SizeOut->setText(QString::number(total));
    // The clock is invalid before the first call, so that one always paints. With calls at 0, 15,
    // 39 and 41 ms, the label is repainted at 0 and 41.
    if (FBytesShown.isValid() && FBytesShown.elapsed() < BytesRepaintMs)
        return;
    SizeOut->repaint();
    FBytesShown.start();
}

bool TSaveSMFDlg::Export()
{
    if (!FSong)
        return false;
    const QString name = QString::fromStdString(FFileName);
    const qint64 free = SaveSMFFreeSpace ? SaveSMFFreeSpace(name) : -1;
    // An unknown amount of free space stops the export before anything is built, with the same
    // message as a full disk.
    if (free < 0) {
        ShowFailure(QString());
        return false;
    }
    SetWriterOptions();
    // Clears the marks of an earlier attempt that failed, so the rows show only this run.
    FWritten.fill(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    bool noSpace = false;
    try {
        // The whole file is built in memory first, so its exact size is known before the disk is
        // touched.
        const TBytes data = FWriter.BuildFile(Format0->Checked() ? 0 : 1, false);
        // A file that would take up the last free byte is refused too: 5000 bytes need at least
        // 5001 free. The flag is used instead of returning here so that the wait cursor is taken
        // back before the message appears.
        if (qint64(data.size()) >= free)
            noSpace = true;
        else
            WriteFileAtomically(FFileName, data);
    } catch (const EQorError &e) {
        // The file and the cause in the user's language, as every refused
        // save names them; the system's own text is English.
        failure = QString::fromStdString(FileFailureMessage(ffSaveFile, FFileName, FileFailureCause(e)));
    }
    QApplication::restoreOverrideCursor();
    if (noSpace || !failure.isEmpty()) {
        ShowFailure(failure);
        return false;
    }
    return true;
}

void TSaveSMFDlg::reject()
{
    // After a successful export the result must be accepted; before it, this is an ordinary
    // cancel.
    if (FExported)
        accept();
    else
        QDialog::reject();
}

void TSaveSMFDlg::StartSaveBtnClick()
{
    const bool closeAfter = CloseDlgCheck->Checked();
    // After a failure the dialog stays as it was, with Start still visible, so the user can change
    // something and try again.
    if (!Export())
        return;
    FExported = true;
    CancelBtn->hide();
    StartSaveBtn->hide();
    CloseBtn->show();
    // Stored only now, so options of a cancelled or failed export do not become the next defaults.
    StoreOptions();
    if (closeAfter)
        accept();
    else
        CloseBtn->setFocus();
}
