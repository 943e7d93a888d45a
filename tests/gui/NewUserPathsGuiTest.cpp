// Paths a new user takes on the first day: MIDI files imported and
// exported again, the dialog closed the way windows are closed, the tape
// view's event list read as it first shows, and its drum part opened.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "FixtureNames.h"
#include "base/FileIO.h"
#include "controls/C2_PushButtons.h"
#include "controls/C2_TabControl.h"
#include "sequencer/TDrumGrid.h"
#include "sequencer/TDrumList.h"
#include "sequencer/TEditorForm.h"
#include "sequencer/TEventForm.h"
#include "sequencer/TMultiGridForm.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSequenzerForm.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "controls/Qor_Scroll.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "songfiles/ui/TLoadSMFDlg.h"
#include "songfiles/ui/TSaveSMFDlg.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace new_user_paths_gui_test {

using namespace fixtures;

namespace {

TMultiGridForm* GridWindow(TSongForm* song)
{
    auto* frame = Tape(song) ? dynamic_cast<TEditorForm*>(Tape(song)->KeyEditor()) : nullptr;
    return frame ? frame->GridWindow() : nullptr;
}

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t DrumTrackType = 1;

// The label's text as the user reads it, and the captions beside it.
QString LabelBeside(QWidget* dialog, const QString& panelText)
{
    QLabel* panel = nullptr;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->isVisible() && l->text() == panelText)
            panel = l;
    if (!panel)
        return {};
    QString beside;
    int nearest = INT_MAX;
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
        if (l == panel || !l->isVisible() || l->parentWidget() != panel->parentWidget())
            continue;
        const int gap = panel->x() - (l->x() + l->width());
        if (std::abs(l->y() - panel->y()) < panel->height() && gap >= 0 && gap < nearest) {
            nearest = gap;
            beside = l->text();
        }
    }
    return beside;
}

} // namespace

// The export dialog stays open after writing, with only Close; a user who
// closes it with Escape or the title bar has the file all the same and
// must not be told it was not saved.
// File > Open shows a new user's MIDI file at once: its first filter lists
// every kind the dialog opens, and the others stay behind it.
TEST_F(TGuiTest, TheOpenDialogShowsMidiFilesAtFirst)
{
    const QString mid = UserFile(QStringLiteral("first.mid"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixtures::FixturePath(fixtures::FourTracksMid)), mid));
    bool listed = false;
    QStringList filters;
    AnswerNextDialog([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        filters = files->nameFilters();
        EXPECT_EQ(files->selectedNameFilter(), filters.value(0));
        auto* list = files->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        listed = WaitFor([&] {
            QAbstractItemModel* model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                if (model->index(row, 0, list->rootIndex()).data().toString() == QStringLiteral("first.mid"))
                    return !list->isRowHidden(row);
            return false;
        });
        ChooseFile(mid, filters.value(0))(dialog);
    });
    AnswerNextDialog(StartMidiImport());
    Trigger(QStringLiteral("LadenMenu"));
    EXPECT_TRUE(listed) << "the MIDI file is not listed";
    for (const QString& pattern : {QStringLiteral("*.tsn"), QStringLiteral("*.bsn"), QStringLiteral("*.mid"),
                                   QStringLiteral("*.kar"), QStringLiteral("*.lbr")})
        EXPECT_TRUE(filters.value(0).contains(pattern)) << pattern.toStdString();
    ASSERT_EQ(filters.size(), 5);
    EXPECT_TRUE(filters[1].startsWith(QStringLiteral("MV-Song")));
    EXPECT_TRUE(filters[4].startsWith(QStringLiteral("MV-Style")));
    EXPECT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
}

TEST_F(TGuiTest, MidiExportClosedWithEscapeAfterWritingCountsAsSaved)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(FourTracksMid)), {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);

    const QString exported = UserFile(QStringLiteral("Morning Hill.mid"));
    QString nameLabel;
    AnswerNextDialog(ChooseFile(exported));
    AnswerNextDialog([&](QWidget* dialog) {
        auto* export_ = qobject_cast<TSaveSMFDlg*>(dialog);
        ASSERT_NE(export_, nullptr);
        nameLabel = LabelBeside(dialog, QFileInfo(exported).fileName());
        ClickButton(export_->StartSaveBtn);
        ASSERT_TRUE(WaitFor([&] { return export_->CloseBtn->isVisible(); }));
        ASSERT_TRUE(QFileInfo(exported).isFile());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // A "not saved" message here would find no answer and fail the test.
    Trigger(QStringLiteral("ExportMIDIMenu"));

    EXPECT_TRUE(QFileInfo(exported).size() > 0);
    // An export is a copy: the song keeps its own file, with nothing left
    // unsaved since it was read.
    EXPECT_EQ(song->Song()->SongName, FixturePath(FourTracksMid));
    EXPECT_FALSE(song->Song()->Modified);
    // The label names what its panel shows: the file, not its format.
    EXPECT_EQ(nameLabel.toStdString(), "Datei:");
}

// A MIDI file imported through File > Open from a folder of its own and
// exported at once: the export's file dialog starts in the dialogs' folder
// (for a new user the documents folder), not in the imported file's, and
// the exported file does not enter the recent files.
TEST_F(TGuiTest, MidiExportAfterAnImportStartsInTheDialogsFolder)
{
    const QString elsewhere = UserFile(QStringLiteral("Downloads"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString mid = elsewhere + QStringLiteral("/first.mid");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(FixturePath(FourTracksMid)), mid));
    OpenWithFileMenu(mid, {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);

    const QString exported = UserFile(QStringLiteral("first export.mid"));
    QString startedIn;
    AnswerNextDialog([&](QWidget* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            startedIn = files->directory().absolutePath();
        ChooseFile(exported)(dialog);
    });
    AnswerNextDialog(SaveMidiExport());
    Trigger(QStringLiteral("ExportMIDIMenu"));

    EXPECT_EQ(startedIn.toStdString(), QDir(UserFile(QString())).absolutePath().toStdString());
    EXPECT_TRUE(QFileInfo(exported).size() > 0);
    // The export is a copy, not the song: the recent files keep the song's.
    ASSERT_NE(Window().RecentFileItem(0), nullptr);
    EXPECT_NE(Window().RecentFileItem(0)->text().toStdString(), exported.toStdString());
}

// The event list's info line and buttons as they first show: each text
// once, "Events: 73" standing clear of the track label.
TEST_F(TGuiTest, EventListInfoLineAndButtonsReadCleanly)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(FourTracksMid)), {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("ShowTapeBttn"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TEventForm* list = OpenEventList(song);
    ASSERT_NE(list, nullptr) << "the event list, not its placeholder";
    ASSERT_TRUE(WaitFor([&] { return !list->CountLabel().isEmpty(); }));

    const QString count = list->CountLabel();
    EXPECT_TRUE(count.startsWith(QStringLiteral("Events: "))) << count.toStdString();
    EXPECT_FALSE(count.contains(QStringLiteral("::"))) << count.toStdString();
    EXPECT_EQ(list->EditSpeed->text().toStdString(), "Bearbeiten...");

    auto* trackLabel = list->findChild<QLabel*>(QStringLiteral("TrackNRLabel"));
    auto* countLabel = list->findChild<QLabel*>(QStringLiteral("nEventsLabel"));
    ASSERT_NE(trackLabel, nullptr);
    ASSERT_NE(countLabel, nullptr);
    EXPECT_TRUE(trackLabel->text().startsWith(QStringLiteral("Spur: "))) << trackLabel->text().toStdString();
    EXPECT_GT(countLabel->x(), trackLabel->x() + trackLabel->fontMetrics().horizontalAdvance(trackLabel->text()))
        << trackLabel->text().toStdString() << " runs into " << count.toStdString();
}

namespace {

int LowestKey(const TPart& part)
{
    int lowest = 128;
    for (int i = 0; i < part.Notes->Count(); ++i)
        for (const TMidiMsg& m : part.Notes->Items(i)->Messages)
            if (m.EventKind() == NoteOnStatus)
                lowest = std::min(lowest, int(m.Data1));
    return lowest;
}

} // namespace

// A drum part opened for the first time shows its lowest drum at the top,
// also after a melody part was open in the same window.
TEST_F(TGuiTest, DrumPartOpensAtItsLowestDrum)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(FourTracksMid)), {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TSequenzerForm* arrangement = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (arrangement = Arrangement(song)) != nullptr; }));
    TPartRoll* area = arrangement->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 6 * TPartRoll::RowPixels; }));

    TTapeSong& s = *song->Song();
    int melody = 0, drums = 0;
    for (int nr = 1; nr <= 8; ++nr) {
        if (s.Track(nr)->PartList->Empty())
            continue;
        if (s.Track(nr)->TrackType == DrumTrackType)
            drums = drums ? drums : nr;
        else
            melody = melody ? melody : nr;
    }
    ASSERT_GT(melody, 0);
    ASSERT_GT(drums, 0);
    TPart& drumPart = *s.Track(drums)->PartList->Items(0);
    const int lowest = LowestKey(drumPart);
    ASSERT_LT(lowest, 128);

    auto open = [&](int nr) {
        TPart& part = *s.Track(nr)->PartList->Items(0);
        QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier,
                           QPoint(area->XOfTick(part.PartStart) + 6, area->RowTop(nr) + 9));
        TMultiGridForm* window = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (window = GridWindow(song)) && window->CurrentPart() == &part; }));
        return window;
    };
    ASSERT_NE(open(melody), nullptr);
    TMultiGridForm* window = open(drums);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->DrumMode());
    const int row = window->DrumGrid()->RowOfKey(lowest);
    ASSERT_GE(row, 0) << "the kit holds key " << lowest;
    EXPECT_EQ(window->DrumList()->TopRow(), std::min(row, window->VertBar()->Max()));
    EXPECT_EQ(window->VertBar()->Position(), window->DrumList()->TopRow());
    EXPECT_EQ(s.Track(drums)->GetScrollPosition(), lowest);
}

// Two parts in the grid window's tabs: the drum part scrolled with the
// wheel keeps its rows while the melody tab is shown.
TEST_F(TGuiTest, DrumTabKeepsItsScrollWhileTheMelodyTabIsShown)
{
    OpenWithFileMenu(QString::fromStdString(FixturePath(FourTracksMid)), {StartMidiImport()});
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    TSequenzerForm* arrangement = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (arrangement = Arrangement(song)) != nullptr; }));
    TPartRoll* area = arrangement->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 6 * TPartRoll::RowPixels; }));
    TTapeSong& s = *song->Song();
    int melody = 0, drums = 0;
    for (int nr = 1; nr <= 8; ++nr)
        if (!s.Track(nr)->PartList->Empty())
            (s.Track(nr)->TrackType == DrumTrackType ? drums : melody) = nr;
    ASSERT_GT(melody, 0);
    ASSERT_GT(drums, 0);
    auto onPart = [&](int nr) {
        const TPart& part = *s.Track(nr)->PartList->Items(0);
        return QPoint(area->XOfTick(part.PartStart) + 6, area->RowTop(nr) + 9);
    };
    // The drum part opened, the melody part added with Ctrl: two tabs.
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, onPart(drums));
    TMultiGridForm* window = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (window = GridWindow(song)) && window->DrumMode(); }));
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, onPart(melody));
    ASSERT_TRUE(WaitFor([&] { return window->Tabs()->TabCount() == 2; }));
    auto clickTab = [&](int tab) {
        TC2_QORTabControl* tabs = window->Tabs();
        for (int x = 1; x < tabs->width(); x += 4)
            if (tabs->TabAt(x, tabs->height() / 2) == tab) {
                QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, QPoint(x, tabs->height() / 2));
                return;
            }
        ADD_FAILURE() << "no tab " << tab;
    };
    auto showTrack = [&](int nr) {
        for (int tab = 1; tab <= 2 && window->CurrentTrack() != nr; ++tab)
            clickTab(tab);
        return window->CurrentTrack() == nr;
    };
    ASSERT_TRUE(showTrack(drums));
    ASSERT_TRUE(window->DrumMode());

    // Three notches of the wheel over the drum grid scroll three rows down.
    // A wheel event the test makes is not passed on to the parents as the
    // X server's are; the main window, where they end, gets it directly.
    const int before = window->DrumList()->TopRow();
    QWidget* grid = window->DrumGrid();
    const QPoint over = grid->mapTo(&Window(), grid->rect().center());
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(QPointF(over), QPointF(Window().mapToGlobal(over)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Window(), &wheel);
    }
    const int scrolled = window->DrumList()->TopRow();
    ASSERT_EQ(scrolled, before + 3);

    ASSERT_TRUE(showTrack(melody));
    ASSERT_FALSE(window->DrumMode());
    ASSERT_TRUE(showTrack(drums));
    EXPECT_EQ(window->DrumList()->TopRow(), scrolled);
    EXPECT_EQ(window->VertBar()->Position(), scrolled);
}

// A MIDI file timed in time code: the import dialog shows its frame rate
// where other files show their ticks per quarter note, not the raw header.
TEST_F(TGuiTest, TimeCodeMidiFileShowsItsFrameRateInTheImportDialog)
{
    // Format 0, 25 frames per second of 40 ticks, one note.
    const TBytes file = {'M', 'T', 'h', 'd', 0,  0,    0,    6,  0,   0,    0,    1,  0xE7, 40,   'M',  'T',  'r',
                         'k', 0,   0,   0,   12, 0x00, 0x90, 60, 100, 0x28, 0x80, 60, 0,    0x00, 0xFF, 0x2F, 0x00};
    const QString path = UserFile(QStringLiteral("Time code.mid"));
    WriteTestFile(path, file);
    QString shown;
    const TDialogAnswer readAndStart = [&](QWidget* dialog) {
        if (auto* import = qobject_cast<TLoadSMFDlg*>(dialog))
            shown = import->ppQOut->text();
        StartMidiImport()(dialog);
    };
    QString note;
    OpenWithFileMenu(path, {readAndStart, ReadDialog(&note, PressOk())});
    EXPECT_EQ(shown.toStdString(), "25 fps");
    EXPECT_TRUE(note.contains(QStringLiteral("25 Frames pro Sekunde"))) << note.toStdString();
    EXPECT_NE(WaitForWidget<TSongForm>(), nullptr);
}

} // namespace new_user_paths_gui_test
