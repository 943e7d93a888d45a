/*
 * Shows what a MIDI file holds, lets the user choose what to read, and runs the reader inside the
 * dialog. SetFileAndSong must come before the read, which needs the path and the song;
 * StartReadBtnClick then stores the options and calls LoadFile. The reader reports through hooks
 * that fill the log and the percentage, and its regular question about cancelling is also the
 * moment when the display is refreshed and events are let in. Because of those events, FReading
 * and FCancelRequested decide what a close request does during a read.
 */
#include "songfiles/ui/TLoadSMFDlg.h"

#include "base/FileKinds.h"
#include "base/ProgramSettings.h"
#include "base/QorErrors.h"
#include "base/SettingIds.h"
#include "base/ui/HelpPages.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_Containers.h"
#include "controls/C2_PushButtons.h"
#include "controls/QOR_WinCtrl.h"
#include "controls/TQORMessageDlg.h"
#include "songfiles/ui/TPercentGauge.h"

#include <QApplication>
#include <QFont>
#include <QLabel>

#include <cstring>

namespace {

const QColor FormColor{224, 222, 216};
const QColor GroupBorderColor{160, 157, 148};
const QColor PanelColor{255, 255, 255};
constexpr int ShownNameLength = 25;
constexpr int CancelResult = 2;
// The distance from one check box to the next. The boxes are 17 high, so 4 pixels stay free; the
// eighth box starts at 22 + 7 * 21 = 169 and ends inside its group of height 196.
constexpr int CheckHeight = 21;
constexpr const char* HelpTopic = "?61,a6,a61";
constexpr const char* NumberMarker = "xxx";

QString Caption(int id, const char* placeholder) { return MessageText(id, QString::fromUtf8(placeholder)); }

TC2_QORGroupBox* Group(QWidget* parent, const QRect& r)
{
    auto* g = new TC2_QORGroupBox(parent);
    g->SetBorderColor(GroupBorderColor);
    g->setGeometry(r);
    return g;
}

QLabel* Label(QWidget* parent, const QRect& r)
{
    auto* l = new QLabel(parent);
    l->setGeometry(r);
    return l;
}

// A time-code division (top bit set) holds the frames per second as a
// negative byte and the ticks per frame: it is no number of ticks per
// quarter note and is shown as its frame rate.
constexpr uint16_t TimeCodeDivision = 0x8000;

QString DivisionText(uint16_t division)
{
    if (!(division & TimeCodeDivision))
        return QString::number(division);
    // The high byte is read as a signed number and negated: 0xE728 has the high byte 0xE7, which
    // is -25, and gives "25 fps".
    return QStringLiteral("%1 fps").arg(-int(int8_t(division >> 8)));
}

// A read-only value panel: a white sunken field.
QLabel* Panel(QWidget* parent, const QRect& r)
{
    auto* l = Label(parent, r);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, PanelColor);
    l->setPalette(pal);
    l->setIndent(4);
    return l;
}

TC2_CheckBox* Check(QWidget* parent, int x, int y, int width)
{
    auto* c = new TC2_CheckBox(parent);
    c->setGeometry(x, y, width, 17);
    c->SetTransparent(true);
    return c;
}

// Start and Help pass a modal result of 0 and act through their click slots. Cancel passes
// CancelResult and has no slot of its own.
TC2_BitBttn* Button(QWidget* parent, const QRect& r, int modalResult)
{
    auto* b = new TC2_BitBttn(parent);
    b->setGeometry(r);
    b->SetModalResult(modalResult);
    return b;
}

} // namespace

// Without a store the program's settings are used, and these may be null too, which is why
// FormCreate and StoreOptions test FStore. CreateControls has to run first, since FormCreate sets
// the check boxes it makes.
TLoadSMFDlg::TLoadSMFDlg(QWidget* owner, TConfigFile* store, const TInstrLib* library, TLayoutDefaults layoutDefaults)
    : QDialog(owner), FStore(store ? store : ProgramSettings.get()), FLibrary(library), FLayoutDefaults(layoutDefaults)
{
    // Kept as a replaceable function. The title is fetched at the time of the call, so it is the
    // one SetCaptions has set by then.
    ShowMessage = [this](const QString& text) { ShowMessageBox(this, windowTitle(), text, 0); };
    CreateControls();
    FormCreate();
}

// The controls are created with a parent widget, and Qt deletes them along with it.
TLoadSMFDlg::~TLoadSMFDlg() = default;

void TLoadSMFDlg::CreateControls()
{
    // CustomizeWindowHint switches off the default window decorations, so only the ones named here
    // appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The controls are placed at fixed coordinates and do not follow a resize, so the size must
    // not change.
    setFixedSize(424, 470);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, FormColor);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    GroupBox1 = Group(this, QRect(8, 6, 408, 104));
    Label1 = Label(GroupBox1, QRect(12, 22, 70, 18));
    NameOut = Panel(GroupBox1, QRect(84, 20, 312, 20));
    Label2 = Label(GroupBox1, QRect(12, 48, 70, 18));
    FormatOut = Panel(GroupBox1, QRect(84, 46, 40, 20));
    Label3 = Label(GroupBox1, QRect(140, 48, 60, 18));
    NTrackOut = Panel(GroupBox1, QRect(204, 46, 50, 20));
    Label5 = Label(GroupBox1, QRect(270, 48, 60, 18));
    ppQOut = Panel(GroupBox1, QRect(332, 46, 64, 20));
    Label4 = Label(GroupBox1, QRect(12, 74, 70, 18));
    SizeOut = Panel(GroupBox1, QRect(84, 72, 120, 20));

    GroupBox2 = Group(this, QRect(8, 114, 200, 196));
    // The order of this array is the order of the rows on screen. The loop stores each new box in
    // the member the entry points to.
    TC2_CheckBox** filters[] = {&LoadNotes,      &LoadLyrics, &LoadChords, &LoadPrgChange,
                                &LoadPitchWheel, &LoadCtrl,   &LoadSysex,  &LoadMetaEvents};
    int y = 22;
    for (TC2_CheckBox** box : filters) {
        *box = Check(GroupBox2, 12, y, 180);
        y += CheckHeight;
    }

    GroupBox4 = Group(this, QRect(216, 114, 200, 72));
    LyricTabs = Check(GroupBox4, 12, 22, 180);
    DeleteInfoLyrics = Check(GroupBox4, 12, 22 + CheckHeight, 180);

    GroupBox3 = Group(this, QRect(216, 192, 200, 118));
    PercentBar = new TPercentGauge(GroupBox3);
    PercentBar->setGeometry(12, 26, 176, 20);
    // It closes the dialog itself: with OK when the file was read.
    StartReadBtn = Button(GroupBox3, QRect(12, 70, 176, 28), 0);

    WorkListBox = new TQORListBox(this);
    WorkListBox->setGeometry(8, 318, 408, 106);
    WorkListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows of one height: selecting the newest row then measures no other.
    WorkListBox->setUniformItemSizes(true);
    // The log lines align their numbers in columns.
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // Lets Qt choose another monospaced font when the named one is not installed, so the columns
    // still line up.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    WorkListBox->setFont(mono);

    CancelBtn = Button(this, QRect(246, 434, 80, 28), CancelResult);
    HelpBtn = Button(this, QRect(336, 434, 80, 28), 0);
    connect(StartReadBtn, &TC2_BitBttn::OnClick, this, &TLoadSMFDlg::StartReadBtnClick);
    connect(HelpBtn, &TC2_BitBttn::OnClick, this, &TLoadSMFDlg::HelpBtnClick);
}

void TLoadSMFDlg::FormCreate()
{
    TConfigFile* s = FStore;
    // Without any settings store each box starts with the default its setting carries.
    auto read = [s](const TBoolSetting& setting) { return s ? GetSetting(*s, setting) : setting.Default; };
    LoadNotes->SetChecked(read(Setting::SMFLoadNotes));
    LoadLyrics->SetChecked(read(Setting::SMFLoadLyrics));
    LoadChords->SetChecked(read(Setting::SMFLoadChords));
    LoadPrgChange->SetChecked(read(Setting::SMFLoadPrgChange));
    LoadPitchWheel->SetChecked(read(Setting::SMFLoadPitchWheel));
    LoadCtrl->SetChecked(read(Setting::SMFLoadCtrl));
    LoadSysex->SetChecked(read(Setting::SMFLoadSysex));
    LyricTabs->SetChecked(read(Setting::SMFLyricTabs));
    LoadMetaEvents->SetChecked(read(Setting::SMFLoadMetaEvents));
    DeleteInfoLyrics->SetChecked(read(Setting::SMFDeleteInfoLyrics));
    SetCaptions();
}

void TLoadSMFDlg::SetCaptions()
{
    setWindowTitle(Caption(7400, "Read MIDI file"));
    GroupBox1->setTitle(Caption(7401, "File info"));
    Label1->setText(Caption(7402, "File:"));
    Label2->setText(Caption(7403, "Format:"));
    Label3->setText(Caption(7404, "Tracks:"));
    Label4->setText(Caption(7405, "Size:"));
    Label5->setText(QStringLiteral("ppQ Res:"));
    GroupBox4->setTitle(Caption(7406, "Lyrics"));
    LyricTabs->SetCaption(Caption(7409, "Lyric tabs"));
    GroupBox2->setTitle(Caption(7410, "Read"));
    LoadNotes->SetCaption(Caption(7411, "Notes"));
    LoadLyrics->SetCaption(Caption(7412, "Lyrics"));
    LoadChords->SetCaption(Caption(7413, "Chords"));
    LoadPrgChange->SetCaption(Caption(7414, "Program changes"));
    LoadPitchWheel->SetCaption(Caption(7415, "Pitch wheel"));
    LoadCtrl->SetCaption(Caption(7416, "Controllers"));
    LoadSysex->SetCaption(Caption(7417, "System exclusive"));
    LoadMetaEvents->SetCaption(Caption(7418, "Meta events"));
    GroupBox3->setTitle(Caption(7419, "Progress"));
    StartReadBtn->setText(Caption(7420, "Start reading"));
    DeleteInfoLyrics->SetCaption(Caption(7422, "Delete info lyrics"));
    CancelBtn->setText(Caption(7101, "Cancel"));
    HelpBtn->setText(Caption(7106, "Help"));
}

void TLoadSMFDlg::SetFileAndSong(const std::string& folder, const std::string& fileName, TTapeSong* song)
{
    FPath = folder + fileName;
    FSong = song;
    FKaraoke = NameHasKindExt(fileName, fkKaraoke);
    const TMidiProbe probe = ProbeMidiFile(FPath);
    const QString name = QString::fromStdString(fileName);
    NameOut->setText(name.size() >= ShownNameLength ? QStringLiteral("...") + name.right(ShownNameLength) : name);
    // For a file that could not be probed the value panels keep what they showed, but the path and
    // song are already set, so a read can still be started.
    if (!probe.Found)
        return;
    FormatOut->setText(QString::number(probe.Format % 10));
    SizeOut->setText(QString::number(probe.FileSize));
    NTrackOut->setText(QString::number(probe.TrackCount));
    ppQOut->setText(DivisionText(probe.Division));
    FProgressUnit = std::max<std::size_t>(probe.FileSize / 100, 1);
}

TSMFReadOptions TLoadSMFDlg::OptionsFromBoxes() const
{
    TSMFReadOptions o;
    o.Notes = LoadNotes->Checked();
    o.Lyrics = LoadLyrics->Checked();
    o.Chords = LoadChords->Checked();
    o.PrgChange = LoadPrgChange->Checked();
    o.PitchWheel = LoadPitchWheel->Checked();
    o.Ctrl = LoadCtrl->Checked();
    o.Sysex = LoadSysex->Checked();
    o.LyricTabs = LyricTabs->Checked();
    o.MetaEvents = LoadMetaEvents->Checked();
    o.DeleteInfoLyrics = DeleteInfoLyrics->Checked();
    return o;
}

void TLoadSMFDlg::StoreOptions()
{
    if (!FStore)
        return;
    // Taken from the same function that feeds the reader, so the stored choices and those used for
    // the read cannot differ. A new option has to be added there, here and in FormCreate.
    const TSMFReadOptions o = OptionsFromBoxes();
    FStore->SetBoolean(Setting::SMFLoadNotes.Id, o.Notes);
    FStore->SetBoolean(Setting::SMFLoadLyrics.Id, o.Lyrics);
    FStore->SetBoolean(Setting::SMFLoadChords.Id, o.Chords);
    FStore->SetBoolean(Setting::SMFLoadPrgChange.Id, o.PrgChange);
    FStore->SetBoolean(Setting::SMFLoadPitchWheel.Id, o.PitchWheel);
    FStore->SetBoolean(Setting::SMFLoadCtrl.Id, o.Ctrl);
    FStore->SetBoolean(Setting::SMFLoadSysex.Id, o.Sysex);
    FStore->SetBoolean(Setting::SMFLyricTabs.Id, o.LyricTabs);
    FStore->SetBoolean(Setting::SMFLoadMetaEvents.Id, o.MetaEvents);
    FStore->SetBoolean(Setting::SMFDeleteInfoLyrics.Id, o.DeleteInfoLyrics);
}

bool TLoadSMFDlg::LoadFile()
{
    if (!FSong)
        return false;
    TSMFReadHooks hooks;
    // The log and progress hooks only record what they are given, which keeps frequent calls
    // cheap. Drawing is left to the Cancelled hook, which limits how often it happens.
    hooks.Log = [this](const std::string& line) { FLog.Add(line); };
    hooks.ReplaceLog = [this](const std::string& line) { FLog.ReplaceLast(line); };
    hooks.Progress = [this](int percent) { FPercent = percent; };
    hooks.Cancelled = [this] { return ShowProgressAndAskCancel(); };
    TSMFReader reader(*FSong, OptionsFromBoxes(), hooks, FLibrary, FLayoutDefaults);
    reader.SetKaraoke(FKaraoke);
    // The clock has to run before the reader starts, because ShowProgressAndAskCancel measures
    // from it.
    FSinceShown.start();
    try {
        reader.LoadFile(FPath);
    } catch (const TSMFReadCancelled&) {
        // A cancelled read ends without a message, as the user asked for it; an error is both
        // logged and shown. Either way the result is false.
        ShowLog();
        return false;
    } catch (const EQorError& e) {
        AddLogLine(e.what());
        ShowMessage(QString::fromStdString(e.what()));
        return false;
    }
    // The last lines and the last percentage may have arrived within the refresh interval and not
    // be on screen yet.
    ShowLog();
    ShowPercent(FPercent);
    QStringList notes;
    if (reader.LeftOutChunks() > 0) {
        notes << LeftOutNotice(reader.LeftOutChunks(), reader.LeftOutEvents());
        AddLogLine(notes.back().toStdString());
    }
    // These notes go into the message only, whereas the notice about left out chunks is added to
    // the log as well.
    for (const std::string& note : reader.Notes())
        notes << QString::fromStdString(note);
    // The file on the first line, each note on a line of its own below.
    if (!notes.isEmpty())
        ShowMessage(QString::fromStdString(FPath) + QStringLiteral(":#") + notes.join(QLatin1Char('\n')));
    return true;
}

bool TLoadSMFDlg::ShowProgressAndAskCancel()
{
    // Most of the work is skipped until the interval has passed, since the reader may ask very
    // often. The clock is restarted after the drawing and the events, so their own duration does
    // not count towards the next interval.
    if (FSinceShown.elapsed() >= FShowInterval) {
        ShowLog();
        ShowPercent(FPercent);
        // The dialog's own loop does not run during the read: its Cancel,
        // its repaints and a program end come in here.
        QCoreApplication::processEvents();
        FSinceShown.start();
    }
    // Read after the events were processed, so a cancel that has just come in through done() takes
    // effect at once.
    return FCancelRequested;
}

namespace {

// Each "xxx" in turn takes its number, without blanks of its own.
QString WithNumbers(QString text, std::initializer_list<QString> values)
{
    // Each replacement removes the leftmost marker, so the next value finds the following one:
    // with 3 and 120, "xxx track chunks (xxx events)" becomes "3 track chunks (120 events)".
    // Values left over when no marker remains are dropped.
    for (const QString& value : values)
        if (const auto at = text.indexOf(QLatin1String(NumberMarker)); at >= 0)
            text.replace(at, qsizetype(std::strlen(NumberMarker)), value);
    return text;
}

} // namespace

QString TLoadSMFDlg::LeftOutNotice(int chunks, std::size_t events)
{
    // The numbers are filled in by position, so a translated text must also name the chunks first
    // and the events second.
    return WithNumbers(MessageText(LeftOutChunksText, QStringLiteral("xxx track chunks (xxx events) were left out: a "
                                                                     "song takes at most 45 tracks of a MIDI file.")),
                       {QString::number(chunks), QString::number(events)});
}

QString TLoadSMFDlg::OmittedLinesRow(std::size_t lines)
{
    return WithNumbers(MessageText(OmittedLinesText, QStringLiteral("(xxx earlier lines are not shown)")),
                       {QString::number(lines)});
}

void TLoadSMFDlg::StartReadBtnClick()
{
    // Events are let in during the read, but the button is disabled, and
    // the flag keeps a direct call from starting a second read.
    if (FReading)
        return;
    FReading = true;
    FCancelRequested = false;
    StartReadBtn->setEnabled(false);
    // The boxes are read twice after this, by StoreOptions and by LoadFile, and must not change
    // once the read lets events in.
    EnableOptions(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StoreOptions();
    const bool read = LoadFile();
    QApplication::restoreOverrideCursor();
    CancelBtn->hide();
    // Must be cleared before done() is called, which would otherwise take the call for a cancel
    // request and leave the dialog open.
    FReading = false;
    // The outcome of LoadFile decides, not the cancel flag: a cancel that comes too late to stop
    // the reader still ends in Accepted.
    done(read ? QDialog::Accepted : CancelResult);
}

void TLoadSMFDlg::done(int result)
{
    // QDialog sends Escape and the window's close button through here too. During a read the
    // dialog must stay, because the reader is still running inside StartReadBtnClick; the request
    // is only noted, its result is dropped, and the dialog closes once the reader has returned.
    if (FReading) {
        FCancelRequested = true;
        return;
    }
    QDialog::done(result);
}

void TLoadSMFDlg::EnableOptions(bool enable)
{
    // Disabling a group disables the boxes in it. The group with the gauge stays enabled, and its
    // start button is switched off separately.
    for (QWidget* group : {static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(GroupBox4)})
        group->setEnabled(enable);
}

void TLoadSMFDlg::HelpBtnClick() { ShowHelpTopic(QString::fromLatin1(HelpTopic)); }

void TLoadSMFDlg::AddLogLine(const std::string& line)
{
    FLog.Add(line);
    ShowLog();
}

void TLoadSMFDlg::ShowLog()
{
    // The list is rebuilt only when the log has changed. It is rebuilt as a whole, because the
    // last line may have been replaced and older lines may have given way to the row that counts
    // them.
    if (!FLog.TakeChanged())
        return;
    QStringList rows;
    if (FLog.Omitted() > 0)
        rows << OmittedLinesRow(FLog.Omitted());
    for (const std::string& line : FLog.Lines())
        rows << QString::fromStdString(line);
    // Updates are held back while the rows are exchanged, so the emptied list is never painted.
    WorkListBox->setUpdatesEnabled(false);
    WorkListBox->clear();
    WorkListBox->addItems(rows);
    // Selecting the newest row scrolls it into view; for an empty list the index is -1, which
    // selects nothing.
    WorkListBox->setCurrentRow(WorkListBox->count() - 1);
    WorkListBox->setUpdatesEnabled(true);
    WorkListBox->repaint();
}

void TLoadSMFDlg::ShowPercent(int percent)
{
    PercentBar->SetPercent(percent);
    // Painted at once, because an ordinary update would wait for the event loop, which is blocked
    // during the read.
    PercentBar->repaint();
}
