// The style maker offscreen: opening on a style, choosing instruments and
// patterns, the pattern codes, the tempo drag, a new style, Save As into
// the user's styles, a style that cannot be read.

#include "QtTestEnvironment.h"
#include "QuietTapeHost.h"
#include "fakes/PlaceholderFactories.h"

#include "actions/NoteActions.h"
#include "actions/UndoCycle.h"
#include "base/HotKeys.h"
#include "base/ProgramFolders.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "base/StyleLinkFiles.h"
#include "base/TStyleDir.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TBarRoll.h"
#include "sequencer/TEventForm.h"
#include "sequencer/TMultiGrid.h"
#include "sequencer/TMultiGridForm.h"
#include "song/ProgramGlobals.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/BandStyleFile.h"
#include "controls/C2_CaptionControls.h"
#include "shell/TTapeForm.h"
#include "shell/TTempoDlg.h"
#include "styles/ui/TPreviewPoster.h"
#include "styles/ui/TStyleInstrumentDlg.h"
#include "styles/ui/TStyleMakerDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace t_style_maker_dlg_test {

namespace {

const auto *const kEnv =
    ::testing::AddGlobalTestEnvironment(new TQtTestEnvironment("test_style_maker", InstallPlaceholderFactories));

constexpr uint8_t On = 0x90;
constexpr uint8_t Off = 0x80;

// Five instruments, instrument i with i + 1 patterns of one note each.
std::unique_ptr<TStyleObject> TestStyle(uint8_t meterCode = 4)
{
    auto style = std::make_unique<TStyleObject>("Test.sty", meterCode, 1);
    for (int i = 0; i < style->Instruments.Count(); ++i) {
        TStyleInstr &instr = *style->Instruments.Items(i);
        while (instr.Patterns.Count() < i + 1)
            instr.Patterns.Add(TPattern::CreateCopy(*instr.Patterns.Items(0)));
        for (int p = 0; p < instr.Patterns.Count(); ++p) {
            TPattern &pattern = *instr.Patterns.Items(p);
            pattern.Notes->InsertEvent(0, On, uint8_t(40 + 10 * i + p), 100);
            pattern.Notes->InsertEvent(48, Off, uint8_t(40 + 10 * i + p), 0);
        }
    }
    return style;
}

struct TMakerRig {
    TMakerRig()
    {
        Dlg = std::make_unique<TStyleMakerDlg>(nullptr, nullptr, nullptr, nullptr);
        Dlg->LoadStyle(*TestStyle());
        Dlg->show();
    }
    ~TMakerRig() { Dlg->Stop(); }
    std::unique_ptr<TStyleMakerDlg> Dlg;
};

// The song window under the style maker: note edits are applied and kept
// as undo steps of the song they name.
class TMakerTapeHost : public TQuietTapeHost {
public:
    void EditTrackEvents(int editorKind, int kind, TTapeSong *song, TPart *part, int trackNr,
                         std::unique_ptr<TNoteEditList> notes) override
    {
        Callers.push_back(editorKind);
        Songs.push_back(song);
        if (song)
            PushUndoStep(*song->Undo, DoPartNotesEdit(*song, kind, std::move(notes), part, trackNr));
    }
    void ReplaceTrackEvents(int editorKind, TTapeSong *song, TPart *part, int trackNr,
                            std::unique_ptr<TNoteEditList> removed, std::unique_ptr<TNoteEditList> inserted) override
    {
        Callers.push_back(editorKind);
        Songs.push_back(song);
        if (!song)
            return;
        auto step = DoPartNotesEdit(*song, neDelete, std::move(removed), part, trackNr);
        if (!step)
            step = TUndoBasisObject::CreateStep(acNoteListEdit);
        step->Song = song;
        DoPartNotesEditInto(*song, step.get(), neInsert, std::move(inserted), part, trackNr);
        PushUndoStep(*song->Undo, std::move(step));
    }
    std::vector<int> Callers;
    std::vector<TTapeSong *> Songs;
};

// The note rows of the event list, by key.
std::vector<int> NoteRowKeys(const TEventForm &list)
{
    std::vector<int> keys;
    for (const TEditObj &row : list.Rows())
        if (row.Kind == rkNote && row.Msg.Get())
            keys.push_back(row.Msg.Get()->Data1);
    return keys;
}

int FirstNoteRow(const TEventForm &list)
{
    for (int i = 0; i < list.RowCount(); ++i)
        if (list.Rows()[std::size_t(i)].Kind == rkNote)
            return i;
    return -1;
}

// Closes the message box the next step opens, as Escape would.
void CloseNextMessageBox(bool &seen)
{
    QTimer::singleShot(0, [&seen] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            seen = true;
            box->close();
        }
    });
}

} // namespace

TEST(StyleMakerDlg, ReopensAtItsPlaceOnlyWhereAMonitorHoldsIt)
{
    const QList<QRect> monitors{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QRect fallback(0, 0, 1084, 917);
    const struct {
        TStoredPlacement Stored;
        QRect Bounds;
        bool Maximised;
    } cases[] = {
        {{100, 50, 1200, 700, false}, QRect(100, 50, 1200, 700), false},
        {{2000, 10, 1100, 700, false}, QRect(2000, 10, 1100, 700), false}, // on the second monitor
        {{100, 50, 1200, 700, true}, fallback, true},                      // stored maximised
        {{4000, 50, 1200, 700, false}, fallback, true},                    // right of every monitor
        {{-300, 50, 1200, 700, false}, fallback, true},                    // left of the first
        {{2000, 10, 1400, 700, false}, fallback, true},                    // wider than its monitor
        {{100, 50, 900, 500, false}, QRect(100, 50, 1074, 650), false},    // grown to the least size
    };
    for (const auto &c : cases) {
        const TPlacement p = TStyleMakerDlg::PlacementOnMonitors(c.Stored, monitors);
        EXPECT_EQ(p.Bounds, c.Bounds) << c.Stored.Left << "," << c.Stored.Top;
        EXPECT_EQ(p.Maximised, c.Maximised) << c.Stored.Left << "," << c.Stored.Top;
    }
}

TEST(StyleMakerDlg, OpensOnTheStylesFirstInstrument)
{
    TMakerRig rig;
    TStyleMakerDlg &d = *rig.Dlg;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Style: Test.sty"));
    EXPECT_EQ(d.StyleInstrumentListe->count(), 5);
    EXPECT_EQ(d.StyleInstrumentListe->currentRow(), 0);
    EXPECT_EQ(d.PatternList->count(), 1);
    EXPECT_TRUE(d.PlayBttn->isEnabled());
    EXPECT_FALSE(d.StopBttn->isEnabled());
    EXPECT_FALSE(d.UndoBttn->isEnabled());
    // Drums: no chord controls, no chord rhythms.
    EXPECT_FALSE(d.ChordRhythmList->isVisible());
    EXPECT_FALSE(d.ActChordBox->isEnabled());
    ASSERT_NE(d.Editor()->GridWindow(), nullptr);
    EXPECT_TRUE(d.Editor()->GridWindow()->StyleMakerMode());
    const QByteArray dir = qgetenv("MV_RENDER_DIR");
    d.resize(1074, 650);
    d.StyleInstrumentListe->setCurrentRow(2);
    QApplication::processEvents();
    // The grid editor takes the width the event list and the side panel leave.
    EXPECT_GT(d.Editor()->GridWindow()->width(), 400);
    if (!dir.isEmpty())
        d.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("style_maker.png")));
}

// The working song's parts start at bar 1, and the bar is spread over the
// grid's room at the finest zoom the ruler draws (96 ticks a quarter: 2
// or 1 tick a pixel here), not left at the resolution tool's 128 pixels.
TEST(StyleMakerDlg, TheKeyGridShowsThePatternsBarFromBarOneOverItsRoom)
{
    struct TCase {
        uint8_t MeterCode;
        int DialogWidth;
        int GridWidth;
    };
    const TCase cases[] = {{4, 1074, 192}, {4, 1400, 384}, {24, 1400, 288}, {5, 1400, 480}};
    for (const TCase &c : cases) {
        TStyleMakerDlg d(nullptr, nullptr, nullptr, nullptr);
        d.LoadStyle(*TestStyle(c.MeterCode));
        d.resize(c.DialogWidth, 800);
        d.show();
        d.StyleInstrumentListe->setCurrentRow(2);
        QApplication::processEvents();
        TMultiGridForm &window = *d.Editor()->GridWindow();
        EXPECT_EQ(window.Ruler()->GetFirstBar(), 1) << int(c.MeterCode);
        EXPECT_EQ(window.KeyGrid()->GetFirstBar(), 1) << int(c.MeterCode);
        EXPECT_EQ(window.KeyGrid()->width(), c.GridWidth) << int(c.MeterCode) << " at " << c.DialogWidth;
        // Ruler and grid keep one zoom, and the ruler has a level for it.
        EXPECT_EQ(window.Ruler()->GetTicksPerPixel(), window.KeyGrid()->GetTicksPerPixel());
        EXPECT_EQ(TBarRoll::LevelOfZoom(window.KeyGrid()->GetTicksPerPixel(), 255) != 255, true);
        // The pattern's note at tick 0 is drawn at the grid's left edge.
        EXPECT_EQ(window.KeyGrid()->XOfTick(0), 0);
    }
}

TEST(StyleMakerDlg, ChoosingAPatternShowsItAndItsCodes)
{
    TMakerRig rig;
    TStyleMakerDlg &d = *rig.Dlg;
    d.StyleInstrumentListe->setCurrentRow(2);
    EXPECT_EQ(d.Model().EditedTrack(), 3);
    EXPECT_EQ(d.PatternList->count(), 3);
    EXPECT_TRUE(d.ChordRhythmList->isVisible());
    EXPECT_TRUE(d.ActChordBox->isEnabled());
    // The pattern box order with track 3 edited: 1, 2, 4, 5.
    EXPECT_EQ(d.Model().PreviewBoxTracks(), (std::array<int, 4>{1, 2, 4, 5}));
    d.PatternList->setCurrentRow(1);
    EXPECT_EQ(d.Model().PatternRow(), 1);
    TPart *part = d.Model().EditedPart();
    ASSERT_EQ(part->Notes->Count(), 2);
    EXPECT_EQ(part->Notes->Items(0)->Messages.Items(0)->Data1, 61);
    // Range "Repeat", application row 7: range code 47.
    d.GenerierBereichList->setCurrentRow(grRepeat);
    EXPECT_EQ(d.AnwendungsList->count(), 8);
    d.AnwendungsList->setCurrentRow(7);
    EXPECT_EQ(d.Model().EditedPattern()->RangeCode, 47);
    EXPECT_EQ(d.PatternList->item(1)->text().toStdString(), d.Model().EditedPattern()->Name);
}

TEST(StyleMakerDlg, TempoPanelDragsBetweenItsLimits)
{
    struct TCase {
        int Dx;
        const char *Shown;
    };
    for (const TCase c : {TCase{100, "170"}, TCase{400, "240"}, TCase{-300, "30"}}) {
        TMakerRig rig;
        QLabel *panel = rig.Dlg->TempoPanel;
        panel->resize(60, 20);
        const QPoint start(30, 10);
        QMouseEvent press(QEvent::MouseButtonPress, start, panel->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &press);
        const QPoint to(30 + c.Dx, 10);
        QMouseEvent move(QEvent::MouseMove, to, panel->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel, &move);
        EXPECT_EQ(panel->text().toStdString(), c.Shown) << c.Dx;
        QMouseEvent release(QEvent::MouseButtonRelease, to, panel->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(panel, &release);
        EXPECT_EQ(rig.Dlg->Model().Song().TempoAtTick(0), std::stoi(c.Shown));
    }
}

TEST(StyleMakerDlg, PlayAndStopSwitchTheButtons)
{
    TMakerRig rig;
    TStyleMakerDlg &d = *rig.Dlg;
    d.PlayBttn->click();
    EXPECT_FALSE(d.PlayBttn->isEnabled());
    EXPECT_TRUE(d.StopBttn->isEnabled());
    EXPECT_TRUE(d.Preview().Running());
    // A pattern switch stops the preview.
    d.PatternList->setCurrentRow(0);
    d.StyleInstrumentListe->setCurrentRow(1);
    EXPECT_FALSE(d.Preview().Running());
    EXPECT_TRUE(d.PlayBttn->isEnabled());
}

TEST(StyleMakerDlg, ThePreviewsPositionShowsAsBarAndAsClockTime)
{
    TMakerRig rig;
    TStyleMakerDlg &d = *rig.Dlg;
    EXPECT_EQ(d.TimePosLabel->text().trimmed(), QStringLiteral("00:00:000"));
    // Beat 3 of bar 2 at 120 beats per minute: six beats of half a second.
    const struct {
        int Tempo;
        int32_t Tick;
        const char *Time;
    } cases[] = {{120, 4 * 96 + 2 * 96 + 10, "00:03:052"}, {60, 96 * 130, "02:10:000"}};
    for (const auto &c : cases) {
        d.SetTempo(c.Tempo, true);
        TPreviewEvent position(PreviewMessageId, pvPosition, c.Tick);
        QCoreApplication::sendEvent(&d, &position);
        EXPECT_EQ(d.TimePosLabel->text().trimmed(), QString::fromLatin1(c.Time)) << c.Tempo;
    }
    EXPECT_EQ(d.BarPosLabel->text().toStdString(), d.Model().Song().TaktArtList->TickToBarBeatText(96 * 130));
}

TEST(StyleMakerDlg, NewStyleInSixMeters)
{
    const std::vector<int32_t> lengths{480, 384, 288, 192, 288, 144};
    TMakerRig rig;
    rig.Dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.Dlg.get()));
    for (int i = 0; i < TStyleMakerModel::NewStyleMeters; ++i) {
        rig.Dlg->PlayBttn->setFocus();
        rig.Dlg->NewStyle(i);
        EXPECT_EQ(rig.Dlg->Model().PatternLength(), lengths[std::size_t(i)]) << i;
        EXPECT_EQ(rig.Dlg->Model().EditedPart()->PartEnd, lengths[std::size_t(i)]);
        // The new style's events go in through the event list.
        EXPECT_TRUE(rig.Dlg->EventList()->ListBox()->hasFocus()) << i;
    }
}

TEST(StyleMakerDlg, SaveAsWritesAUserStyleAndTheStyleList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string oldDocs = DocumentsFolder;
    DocumentsFolder = dir.path().toStdString() + "/";
    TMakerRig rig;
    // The start writes the style list; saving only rewrites it.
    WriteStylesIni(DocumentsFolder + StylesIniFileName, StyleLinkList());
    TStyleMakerDlg &d = *rig.Dlg;
    d.NewStyle(1);
    d.StyleInstrumentListe->setCurrentRow(1);
    d.Model().EditedPart()->Notes->InsertEvent(96, On, 50, 90);
    d.Model().Style().Modified = 1;
    QString suggested;
    d.SetAskFileName([&](QString &name) {
        suggested = name;
        name = dir.filePath(QStringLiteral("MyStyle"));
        return true;
    });
    // A new style asks for its name even on a plain Save.
    EXPECT_TRUE(d.Save());
    EXPECT_EQ(suggested, QStringLiteral("Noname"));
    const std::string path = dir.filePath(QStringLiteral("MyStyle.sty")).toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    EXPECT_EQ(d.Model().Style().FileName, path);
    EXPECT_EQ(d.Model().Style().Name, "MyStyle");
    EXPECT_EQ(d.Model().Style().Modified, 0);
    bool listed = false;
    for (int g = 0; g < StyleLinkList().Count(); ++g)
        if (StyleLinkList().Items(g)->Name == "User")
            for (int f = 0; f < StyleLinkList().Items(g)->Count(); ++f)
                listed |= StyleLinkList().Items(g)->Items(f)->Path == path;
    EXPECT_TRUE(listed);
    QFile ini(dir.filePath(QString::fromLatin1(StylesIniFileName)));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("MyStyle"));
    // The note went into its pattern and the file; a second Save writes the
    // same file again, not another one.
    std::unique_ptr<TStyleObject> back;
    ASSERT_TRUE(LoadBandStyle(path, back));
    EXPECT_EQ(back->Instruments.Items(1)->Patterns.Items(0)->Notes->Count(), 1);
    EXPECT_EQ(back->Tempo, StyleMakerDefaultTempo) << "a saved style keeps its tempo";
    d.Model().EditedPart()->Notes->InsertEvent(192, On, 52, 90);
    EXPECT_TRUE(d.Save());
    ASSERT_TRUE(LoadBandStyle(path, back));
    EXPECT_EQ(back->Instruments.Items(1)->Patterns.Items(0)->Notes->Count(), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // the style and Styles.ini
    DocumentsFolder = oldDocs;
}

TEST(StyleMakerDlg, AStyleThatCannotBeReadLeavesTheStyle)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("Bad.sty"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a style at all");
    f.close();
    TMakerRig rig;
    bool boxShown = false;
    CloseNextMessageBox(boxShown);
    EXPECT_FALSE(rig.Dlg->LoadStyleFile(bad.toStdString()));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(rig.Dlg->Model().Style().Name, "Test.sty");
    EXPECT_EQ(rig.Dlg->PatternList->count(), 1);
}

TEST(StyleMakerDlg, OnlyABarOfThePatternsLengthFitsTheClipboard)
{
    if (!ProgramGlobals().PartClipboard)
        ProgramGlobals().PartClipboard = std::make_unique<TPartClip>(2);
    TMakerRig rig;
    TStyleMakerDlg &d = *rig.Dlg;
    d.StyleInstrumentListe->setCurrentRow(2);
    d.CopyBarIntoClipboard();
    const TPartClip &clip = *ProgramGlobals().PartClipboard;
    EXPECT_EQ(clip.Length, 384);
    EXPECT_EQ(clip.Notes->Count(), 2);
    EXPECT_TRUE(d.ClipboardFits());
    // A 3/4 bar is shorter; a 4/4 bar of another resolution fits scaled.
    d.NewStyle(2);
    d.StyleInstrumentListe->setCurrentRow(2);
    EXPECT_FALSE(d.ClipboardFits());
    d.NewStyle(1);
    d.StyleInstrumentListe->setCurrentRow(2);
    ProgramGlobals().PartClipboard->Length = 1920;
    ProgramGlobals().PartClipboard->Resolution = 480;
    EXPECT_TRUE(d.ClipboardFits());
}

// The instrument dialog edits a copy: Cancel leaves the style, OK takes the
// copy and marks the style changed; a note drawn into the shown pattern
// before stays in it.
TEST(StyleMakerDlg, InstrumentDialogOkTakesItsCopyAndKeepsThePatternsEdits)
{
    for (const bool ok : {false, true}) {
        TMakerRig rig;
        TStyleMakerDlg &d = *rig.Dlg;
        d.StyleInstrumentListe->setCurrentRow(1);
        d.PatternList->setCurrentRow(1);
        d.Model().EditedPart()->Notes->InsertEvent(96, On, 90, 100);
        d.Model().EditedPart()->Notes->InsertEvent(120, Off, 90, 0);
        const uint8_t volume = d.Model().Style().Instruments.Items(1)->Volume;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dlg = qobject_cast<TStyleInstrumentDlg *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            seen = dlg->Mode() == TStyleInstrumentDlg::MakerMode;
            dlg->SelectRow(1);
            dlg->VolScroller->setValue(77);
            ok ? dlg->accept() : dlg->reject();
        });
        d.EditStyleInstrumentBttn->click();
        ASSERT_TRUE(seen) << ok;
        const TStyleObject &style = d.Model().Style();
        EXPECT_EQ(style.Instruments.Items(1)->Volume, ok ? 77 : volume) << ok;
        EXPECT_EQ(style.Modified, ok ? 1 : 0) << ok;
        EXPECT_EQ(d.Model().EditedTrack(), 2) << ok;
        EXPECT_EQ(d.Model().PatternRow(), 1) << ok;
        // The drawn note went into the pattern before the style was put in
        // anew, and the part shows it again.
        EXPECT_EQ(style.Instruments.Items(1)->Patterns.Items(1)->Notes->Count(), 4) << ok;
        EXPECT_EQ(d.Model().EditedPart()->Notes->Count(), 4) << ok;
    }
}

// The tempo button's dialog shows the preview tempo; OK sets its tempo.
TEST(StyleMakerDlg, TempoDialogSetsThePreviewTempo)
{
    TMakerRig rig;
    TStyleMakerDlg &d = *rig.Dlg;
    int shown = 0;
    bool metronome = true;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TTempoDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        shown = dlg->GetTempo();
        metronome = dlg->MetronomCheck->isVisible();
        dlg->SetTempo(150);
        dlg->accept();
    });
    d.TempoBttn->click();
    EXPECT_EQ(shown, StyleMakerDefaultTempo);
    EXPECT_FALSE(metronome);
    EXPECT_EQ(d.TempoPanel->text().toStdString(), "150");
    EXPECT_EQ(d.Model().Song().TempoAtTick(0), 150);
}

// The event list beside the grid lists the edited pattern's events; a row
// chosen there marks its note in the grid, and a deletion there is one
// undo step of the working song through the song window, like the grid's.
TEST(StyleMakerDlg, TheEventListShowsAndEditsTheEditedPattern)
{
    TMakerTapeHost host;
    TTapeForm tape(nullptr, &host);
    TStyleMakerDlg d(nullptr, &tape, nullptr, nullptr);
    d.LoadStyle(*TestStyle());
    d.show();
    d.StyleInstrumentListe->setCurrentRow(2);
    TEventForm &list = *d.EventList();
    EXPECT_TRUE(list.isVisible());
    EXPECT_TRUE(list.StyleMode());
    EXPECT_EQ(list.Song(), &d.Model().Song());
    for (QCheckBox *box : {list.ChordsOnBox, list.GlobalOnBox, list.PrgChgOnBox, list.SysexOnBox, list.TextOnBox})
        EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(list.NotenOnBox->isEnabled());
    EXPECT_EQ(NoteRowKeys(list), std::vector<int>{60});
    // A pattern switch shows the other pattern's notes.
    d.PatternList->setCurrentRow(1);
    EXPECT_EQ(NoteRowKeys(list), std::vector<int>{61});

    const int row = FirstNoteRow(list);
    ASSERT_GE(row, 0);
    list.SetItemIndex(row);
    list.SelectRow(row);
    list.EventListBoxClick();
    TNoteMsgList marked;
    ASSERT_TRUE(d.Editor()->CollectMarkedNotes(marked));
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked.front()->Key, 61);

    list.SetItemIndex(row);
    list.SelectRow(row);
    list.DelEventBtnClick();
    ASSERT_EQ(host.Songs.size(), 1u);
    EXPECT_EQ(host.Songs.front(), &d.Model().Song());
    EXPECT_EQ(host.Callers.front(), 3);
    EXPECT_EQ(d.Model().EditedPart()->Notes->Count(), 0);
    EXPECT_EQ(d.Model().Song().Undo->UndoList.Count(), 1);
    EXPECT_TRUE(d.UndoBttn->isEnabled());
    EXPECT_TRUE(d.SaveStyleBtn->isEnabled());
    EXPECT_TRUE(NoteRowKeys(list).empty());
}

// Delete and the hot keys reach the grid as in the song window's key
// editor, unless one of the dialog's lists has the focus.
TEST(StyleMakerDlg, DeleteAndTheHotKeysReachTheGrid)
{
    QTemporaryDir dir;
    TConfigFile store(dir.filePath(QStringLiteral("ZE6.cfd")).toStdString(), ProgramSettingsVersion);
    std::unique_ptr<THotKeys> saved = std::move(HotKeys);
    HotKeys = std::make_unique<THotKeys>(store);
    TMakerTapeHost host;
    TTapeForm tape(nullptr, &host);
    TStyleMakerDlg d(nullptr, &tape, nullptr, nullptr);
    d.LoadStyle(*TestStyle());
    d.show();
    QApplication::setActiveWindow(&d);
    d.StyleInstrumentListe->setCurrentRow(2);
    TEventForm &list = *d.EventList();
    auto markFirstNote = [&] {
        const int row = FirstNoteRow(list);
        ASSERT_GE(row, 0);
        list.SetItemIndex(row);
        list.SelectRow(row);
        list.EventListBoxClick();
    };
    markFirstNote();
    QWidget *grid = d.Editor()->GridWindow()->KeyGrid();
    grid->setFocus();
    // The hot key of "up" (the arrow) moves the marked note a semitone.
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(NoteRowKeys(list), std::vector<int>{61});
    EXPECT_EQ(d.Model().Song().Undo->UndoList.Count(), 1);
    // In the pattern list the arrow chooses the next pattern and moves nothing.
    d.PatternList->setCurrentRow(0);
    d.PatternList->setFocus();
    QTest::keyClick(d.PatternList, Qt::Key_Down);
    EXPECT_EQ(d.PatternList->currentRow(), 1);
    EXPECT_EQ(NoteRowKeys(list), std::vector<int>{61});
    // Delete removes the marked note as one undo step.
    markFirstNote();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_TRUE(NoteRowKeys(list).empty());
    EXPECT_EQ(d.Model().EditedPart()->Notes->Count(), 0);
    EXPECT_TRUE(d.UndoBttn->isEnabled());
    HotKeys = std::move(saved);
}

// A note drawn in the grid lands on the grid's step (an eighth), whatever
// the resolution of the song the maker was opened over.
TEST(StyleMakerDlg, TheGridSnapsToItsStepAtTheMakersResolution)
{
    for (uint16_t songResolution : {96, 480}) {
        SCOPED_TRACE(songResolution);
        TickerResolution().SetResolution(songResolution);
        TMakerTapeHost host;
        TTapeForm tape(nullptr, &host);
        TStyleMakerDlg d(nullptr, &tape, nullptr, nullptr);
        d.LoadStyle(*TestStyle());
        d.show();
        d.StyleInstrumentListe->setCurrentRow(2);
        TMultiGridForm &window = *d.Editor()->GridWindow();
        EXPECT_EQ(window.KeyGrid()->GetStartQuantum(), StyleMakerTicksPerQuarter / 2) << "an eighth";
        TMultiGrid &grid = *window.KeyGrid();
        QApplication::processEvents();
        const int y = grid.RowTopOfKey(50) + 3;
        const int x = grid.XOfTick(StyleMakerTicksPerQuarter + 20);
        QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(x, y));
        QTest::mouseMove(&grid, QPoint(x + 30, y));
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(x + 30, y));
        std::vector<int32_t> starts;
        for (const auto &entry : *d.Model().EditedPart()->Notes)
            for (const auto &m : entry.Messages)
                if (m.EventKind() == 0x90 && m.Data1 == 50)
                    starts.push_back(entry.Tick);
        EXPECT_EQ(starts, std::vector<int32_t>{StyleMakerTicksPerQuarter}) << "drawn a little after beat 2";
    }
    TickerResolution().SetResolution(96);
}

} // namespace t_style_maker_dlg_test
