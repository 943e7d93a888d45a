// The arrangement as a user meets it: a saved song shown through View >
// Sequencer, a part selected and dragged to an unused track further on,
// the song checked, and Edit > Undo taking the move back.
#include "GuiDriver.h"
#include "TapeViewSteps.h"

#include "../common/SongBuilder.h"
#include "devices/TInstrLib.h"
#include "sequencer/TPartRoll.h"
#include "sequencer/TSeqTrackToolDlg.h"
#include "sequencer/TSequenzerForm.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TSongForm.h"
#include "shell/TTapeForm.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "songfiles/SongFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>

namespace arrangement_gui_test {

namespace {

// Piano in bars 1-4 of track 2, bass in bars 1-8 of track 3.
QString WriteSong(const QString& path)
{
    TSongBuilder b(96, 32);
    b.Track(2, "Piano").Part(1, 4);
    for (int n = 0; n < 16; ++n)
        b.Note(n * 96, 80, uint8_t(60 + n % 5));
    b.Track(3, "Bass").Part(1, 8);
    for (int n = 0; n < 8; ++n)
        b.Note(n * 384, 300, 40);
    b.Song().SongName = path.toStdString();
    SaveSongFile(path.toStdString(), b.Song());
    return path;
}

// "track:first bar+count" of every part.
std::vector<std::string> Parts(const TTapeSong& song)
{
    std::vector<std::string> out;
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        for (const auto& p : *song.Track(nr)->PartList)
            out.push_back(std::to_string(nr) + ":" + std::to_string(p->StartTaktNr) + "+" + std::to_string(p->TaktNum));
    return out;
}

} // namespace

TEST_F(TGuiTest, ArrangementMovesAPartByDraggingAndUndoTakesItBack)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Parts.tsn")));
    OpenWithFileMenu(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TSequenzerForm* a = Arrangement(song);
    TPartRoll* area = a->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 6 * TPartRoll::RowPixels; }));
    const std::vector<std::string> before = Parts(*song->Song());
    ASSERT_EQ(before, (std::vector<std::string>{"2:0+4", "3:0+8"}));

    // At a sixteenth per pixel a bar is 16 pixels wide: the piano part's
    // first bar, then the ninth bar of the unused track 6.
    const int barWidth = area->XOfTick(song->Song()->TaktArtList->BarToTick(2));
    const QPoint onPiano(4, TPartRoll::RowPixels + 9);
    const QPoint target(8 * barWidth + 4, 5 * TPartRoll::RowPixels + 9);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, onPiano);
    ASSERT_TRUE(song->Song()->Track(2)->PartList->Items(0)->Selected);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    DragMouse(area, onPiano, target);
    EXPECT_EQ(Parts(*song->Song()), (std::vector<std::string>{"3:0+8", "6:8+4"}));
    EXPECT_EQ(song->Song()->Track(6)->TrackName, "Piano") << "the slot takes the piano's settings";
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ArrangementMoved")).isEmpty());
    // What the window shows: the part's face inside bar 9 of track 6, where
    // bar 20 of the row shows the empty row.
    const auto shownAt = [&](int bar, int track) {
        return area->grab().toImage().pixelColor((bar - 1) * barWidth + 8, (track - 1) * TPartRoll::RowPixels + 16);
    };
    const QColor emptyRow = shownAt(20, 6);
    EXPECT_NE(shownAt(11, 6), emptyRow) << "the moved part is drawn";
    EXPECT_EQ(shownAt(3, 2), shownAt(20, 2)) << "its old place is empty";

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return Parts(*song->Song()) == before; }));
    EXPECT_TRUE(song->Song()->Track(6)->IsUnusedSlot());
    EXPECT_EQ(shownAt(11, 6), emptyRow) << "the undone move is gone from the picture";
    EXPECT_NE(shownAt(3, 2), shownAt(20, 2)) << "the part is back";
}

TEST_F(TGuiTest, ArrangementExportsATrackAndImportsItIntoAnEmptySlot)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Tracks.tsn")));
    OpenWithFileMenu(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TSequenzerForm* a = Arrangement(song);
    TTrackRoll* list = a->TrackRoll();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->height() > 8 * TTrackRoll::RowPixels; }));

    // A right click on the bass's row selects it and opens the track palette.
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, QPoint(40, 2 * TTrackRoll::RowPixels + 9));
    TSeqTrackToolDlg* palette = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (palette = a->TrackTool()) != nullptr && palette->isVisible(); }));
    EXPECT_TRUE(song->Song()->Track(3)->Selected);
    EXPECT_TRUE(palette->TTool_ExportBttn->isEnabled());
    EXPECT_FALSE(palette->TTool_ImportBttn->isEnabled());
    const QString trackFile = UserFile(QStringLiteral("Bass.trk"));
    AnswerNextDialog(ChooseFile(trackFile));
    ClickButton(palette->TTool_ExportBttn);
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(trackFile); }));

    // The unused slot 8: the palette offers the import only.
    QTest::mouseClick(list, Qt::RightButton, Qt::NoModifier, QPoint(40, 7 * TTrackRoll::RowPixels + 9));
    ASSERT_TRUE(WaitFor([&] { return song->Song()->Track(8)->Selected; }));
    EXPECT_FALSE(palette->TTool_ExportBttn->isEnabled());
    ASSERT_TRUE(palette->TTool_ImportBttn->isEnabled());
    AnswerNextDialog(ChooseFile(trackFile));
    ClickButton(palette->TTool_ImportBttn);
    ASSERT_TRUE(WaitFor([&] { return song->Song()->Track(8)->TrackName == "Bass"; }));
    EXPECT_EQ(Parts(*song->Song()), (std::vector<std::string>{"2:0+4", "3:0+8", "8:0+8"}));
    EXPECT_FALSE(SaveScreenshot(QStringLiteral("ArrangementImported")).isEmpty());

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return song->Song()->Track(8)->IsUnusedSlot(); }));
    EXPECT_EQ(Parts(*song->Song()), (std::vector<std::string>{"2:0+4", "3:0+8"}));
}

// A plain click on a track name leaves the part selection alone; a double
// click on an empty row sets it up as a new track: heard at volume 100 on
// the first free channel its device allows, with a staff in the main score.
// Cancel leaves the slot as it was, and undo takes the new track back.
TEST_F(TGuiTest, ArrangementMakesANewTrackByDoubleClickingAnEmptyRow)
{
    const QString path = WriteSong(UserFile(QStringLiteral("NewTrack.tsn")));
    OpenWithFileMenu(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TSequenzerForm* a = Arrangement(song);
    TTrackRoll* list = a->TrackRoll();
    TPartRoll* area = a->PartArea();
    ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->height() > 8 * TTrackRoll::RowPixels; }));
    TTapeSong& s = *song->Song();
    const auto row = [](int track) { return QPoint(40, (track - 1) * TTrackRoll::RowPixels + 9); };

    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(4, TPartRoll::RowPixels + 9));
    ASSERT_TRUE(s.Track(2)->PartList->Items(0)->Selected);
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, row(3));
    EXPECT_TRUE(s.Track(3)->Selected);
    EXPECT_TRUE(s.Track(2)->PartList->Items(0)->Selected) << "selecting a track keeps the part selected";
    QTest::qWait(QApplication::doubleClickInterval() + 50);

    const TTrackHeader& slot5 = *s.Track(5);
    const uint8_t channel5 = slot5.MidiChannel;
    AnswerNextDialog(
        [](QWidget* dialog) { ClickButton(dialog->findChild<QAbstractButton*>(QStringLiteral("CancelBtn"))); });
    DoubleClickMouse(list, row(5));
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(slot5.IsUnusedSlot());
    EXPECT_EQ(slot5.HdrVolume, 0) << "Cancel leaves the slot as it was";
    EXPECT_EQ(slot5.MidiChannel, channel5);
    QTest::qWait(QApplication::doubleClickInterval() + 50);

    TTrackHeader& fresh = *s.Track(6);
    const int expectedChannel = DeviceLibrary()->FitChannelToInstrDef(*fresh.Instrument, s.FirstFreeChannel());
    ASSERT_NE(expectedChannel, s.Track(2)->MidiChannel);
    ASSERT_NE(expectedChannel, s.Track(3)->MidiChannel);
    AnswerNextDialog(PressOk());
    DoubleClickMouse(list, row(6));
    ASSERT_TRUE(WaitFor([&] { return !fresh.IsUnusedSlot(); }));
    EXPECT_EQ(fresh.HdrVolume, 100);
    EXPECT_EQ(fresh.MidiChannel, expectedChannel);
    EXPECT_TRUE(fresh.ShowInMainScore);
    EXPECT_TRUE(fresh.NewlyInMainScore);
    EXPECT_FALSE(fresh.ChordsOn);
    EXPECT_TRUE(fresh.Selected);

    Trigger(QStringLiteral("UndoMenu"));
    EXPECT_TRUE(WaitFor([&] { return fresh.IsUnusedSlot(); }));
    EXPECT_EQ(fresh.HdrVolume, 0);
}

// A part moved and the move undone: the song is what its file holds, and
// closing it asks nothing.  Moved again and left: the close question names
// the song's file as the language text puts it, with no doubled blanks.
TEST_F(TGuiTest, ASongWhoseEveryEditWasUndoneClosesWithoutAQuestion)
{
    const QString path = WriteSong(UserFile(QStringLiteral("Undone.tsn")));
    OpenWithFileMenu(path);
    TSongForm* song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    TPartRoll* area = Arrangement(song)->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 6 * TPartRoll::RowPixels; }));
    const std::vector<std::string> before = Parts(*song->Song());
    const int barWidth = area->XOfTick(song->Song()->TaktArtList->BarToTick(2));
    const QPoint onPiano(4, TPartRoll::RowPixels + 9);
    const QPoint target(8 * barWidth + 4, 5 * TPartRoll::RowPixels + 9);
    const auto move = [&] {
        QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, onPiano);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        DragMouse(area, onPiano, target);
    };
    move();
    ASSERT_NE(Parts(*song->Song()), before);
    EXPECT_TRUE(song->Song()->Modified);
    Trigger(QStringLiteral("UndoMenu"));
    ASSERT_TRUE(WaitFor([&] { return Parts(*song->Song()) == before; }));
    EXPECT_FALSE(song->Song()->Modified) << "every edit since the file was read is undone";
    // Redo makes it a change again.
    Trigger(QStringLiteral("RedoMenu"));
    ASSERT_TRUE(WaitFor([&] { return Parts(*song->Song()) != before; }));
    EXPECT_TRUE(song->Song()->Modified);
    Trigger(QStringLiteral("UndoMenu"));
    ASSERT_TRUE(WaitFor([&] { return Parts(*song->Song()) == before; }));
    Trigger(QStringLiteral("Songschliessen")); // no question: none answered
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr || SongWindow()->Song() == nullptr; }));

    OpenWithFileMenu(path);
    song = WaitForWidget<TSongForm>();
    ASSERT_NE(song, nullptr);
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return Arrangement(song) != nullptr; }));
    area = Arrangement(song)->PartArea();
    ASSERT_TRUE(WaitFor([&] { return area->isVisible() && area->height() > 6 * TPartRoll::RowPixels; }));
    move();
    QString question;
    AnswerNextDialog(ReadDialog(&question, PressNo()));
    Trigger(QStringLiteral("Songschliessen"));
    EXPECT_TRUE(question.split(QLatin1Char('\n')).contains(QStringLiteral("Änderungen an <%1> speichern?").arg(path)))
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("  "))) << question.toStdString();
}

} // namespace arrangement_gui_test
