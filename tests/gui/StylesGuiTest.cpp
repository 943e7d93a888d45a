// The styles windows reached from the menu on a real song: the style
// player on the style fixture, the style manager and the favourites.
#include "GuiDriver.h"

#include "FixtureNames.h"
#include "StyleFixture.h"
#include "engine/TLoopbackBackend.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "shell/TMV.h"
#include "shell/TSongForm.h"
#include "song/CasmData.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "styles/ui/TCASMForm.h"
#include "styles/ui/TCASMMuteFrom.h"
#include "styles/ui/TCtabChangeDlg.h"
#include "styles/ui/TCtabRowDelegate.h"
#include "styles/ui/TSTYPlayerDialog.h"
#include "styles/ui/TStVerwChngNameDlg.h"
#include "styles/ui/TStyleVerwaltungDlg.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QCoreApplication>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

namespace styles_gui_test {

using namespace stylefixture;

namespace {

// Four beats of 500,000,000 ns each; the player test divides by it to see how far into a bar a
// note fell.
constexpr int64_t BarNs = 2'000'000'000; // a bar of 4/4 at 120 beats per minute

// Note-ons (velocity above 0) sent on the status's channel, with their times.
std::vector<TLoopbackSent> NoteOns(TLoopbackBackend &ports, uint8_t status)
{
    // The result keeps the order of the sent messages, so front() is the earliest entry in the
    // record for that status. The status byte holds the channel: 0x99 is a note-on on MIDI channel
    // 10, 0x9A on channel 11. A note-on with velocity 0 means note-off in MIDI and is left out.
    std::vector<TLoopbackSent> out;
    for (const TLoopbackSent &s : ports.Sent())
        if (s.Bytes.size() == 3 && s.Bytes[0] == status && s.Bytes[2] > 0)
            out.push_back(s);
    return out;
}

// Goes through the whole record at each call, so inside WaitFor it turns true as soon as the note
// has been sent and does not miss one that came between two polls.
bool HasNoteOn(TLoopbackBackend &ports, uint8_t status, uint8_t key)
{
    for (const TLoopbackSent &s : NoteOns(ports, status))
        if (s.Bytes[1] == key)
            return true;
    return false;
}

QString ScreenshotPath(const QString &name)
{
    // The folder lies in the build tree. mkpath also creates missing parents and does no harm when
    // the folder exists, so each test can ask for a path without preparing anything.
    const QString folder = QStringLiteral(MV_BINARY_DIR) + QStringLiteral("/gui_screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

void Click(QWidget *dialog, const char *name)
{
    // findChild searches all levels below the dialog by object name. A missing button ends this
    // helper alone: the ASSERT returns from Click, and the calling handler goes on with its next
    // step.
    auto *b = dialog->findChild<QAbstractButton *>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    ClickButton(b);
}

// Plays a drag from one tree node onto another to the tree's own drag
// handlers (a drag session needs a real pointer).
void DragNode(TStyleTree *tree, QTreeWidgetItem *from, QTreeWidgetItem *to)
{
    // A row that is not laid out or not visible has an empty rectangle, and the drop point below
    // would then hit no node.
    ASSERT_TRUE(WaitFor([&] { return !tree->visualItemRect(to).isEmpty(); }));
    // The mime data stays empty, so the events say nothing about the dragged node. The current
    // item has to be set first, as the one thing here that tells the tree what is being moved.
    tree->setCurrentItem(from);
    QMimeData mime;
    const QPoint at = tree->visualItemRect(to).center();
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    tree->dragMoveEvent(&move);
    // As in a real drag, a drop follows only where the move was accepted; otherwise the helper
    // ends here and the tree stays as it was.
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    tree->dropEvent(&drop);
}

QString ReadText(const QString &path)
{
    // Opened without the Text flag, so line ends stay "\r\n", which the checks on Styles.ini spell
    // out. A file that cannot be opened reads as an empty string.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// Hands out the song's own list, not a copy. A test that wants to compare with an earlier state
// takes a CreateCopy before it edits, and asks again here after an edit, undo or redo.
const TCASM_CtabList *SongTables(TSongForm *window) { return window->Song()->StyleSection.Get<TCASM_CtabList>(); }

bool SameTables(const TCASM_CtabList &a, const TCASM_CtabList &b)
{
    // Equal counts keep the index valid for both lists in the loop. Kind is compared as well,
    // because the editor can convert a whole list from Ctab to Ctb2.
    if (a.Count() != b.Count() || a.Kind != b.Kind)
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!CtabDataEqual(*a.Items(i), *b.Items(i)) || a.Items(i)->SectionIndex != b.Items(i)->SectionIndex)
            return false;
    return true;
}

QString RowText(QListWidget *list, int row)
{
    // Joins the texts a row carries for its delegate, for example "Main A|11|12|...", so that one
    // string check covers several columns. The row must exist, since item() gives null outside the
    // list.
    return list->item(row)->data(CtabRowTextsRole).toStringList().join(QLatin1Char('|'));
}

} // namespace

TEST_F(TGuiTest, StylePlayerPlaysTheStyleInCMinorAndGoesOverToMainBAtTheBar)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::StyleMid)), {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    // A failed ASSERT in the handler leaves just the handler, and a dialog that never came would
    // run no handler at all. The flag is set right before the closing click, so checking it after
    // Trigger shows that the steps were reached to the end.
    bool played = false;
    // The user writes chord names with B: the grid does too.
    ProgramSettings->SetBoolean(Setting::ChordGermanNames.Id, false);
    AnswerNextDialog([&](QWidget *dialog) {
        auto *player = qobject_cast<TSTYPlayerDialog *>(dialog);
        ASSERT_NE(player, nullptr);
        // The first index counts semitones from C (0 is C, 10 is A#, 11 is B), the second picks
        // major (0) or minor (1). With German names the root at 11 would read H.
        EXPECT_EQ(player->ChordButton(11, 0)->text(), QStringLiteral("B"));
        EXPECT_EQ(player->ChordButton(11, 1)->text(), QStringLiteral("Bm"));
        EXPECT_EQ(player->ChordButton(10, 0)->text(), QStringLiteral("A#"));
        TLoopbackBackend &ports = Ports();
        ports.TakeSent();
        // Record goes down before Play, so the playing is taken down from its start; the tracks it
        // yields are checked after the dialog has closed.
        Click(player, "RecordBttn");
        Click(player, "PlayBttn");
        ClickButton(player->ChordButton(0, 1)); // "Cm"
        // The kick of Main A, and the bass in C minor: E2 sounds as Eb2.
        ASSERT_TRUE(WaitFor([&] { return HasNoteOn(ports, 0x99, MainAKick); }));
        ASSERT_TRUE(WaitFor([&] { return HasNoteOn(ports, 0x9A, 39); }, 6000));
        // Asked after key 39 has sounded, so the missing 40 means that the bass was transposed and
        // not that it had yet to begin.
        EXPECT_FALSE(HasNoteOn(ports, 0x9A, 40));
        player->grab().save(ScreenshotPath(QStringLiteral("StylePlayerDialog")));
        EXPECT_EQ(player->size(), QSize(TSTYPlayerDialog::ClientWidth, TSTYPlayerDialog::ClientHeight));
        Click(player, "MainBBttn");
        ASSERT_TRUE(WaitFor([&] { return HasNoteOn(ports, 0x99, MainBSnare); }, 8000));
        // Main B begins on a bar line of the first kick's bars.
        const int64_t first = NoteOns(ports, 0x99).front().SentNs;
        // The first snare marks the entry of Main B, so the search stops there; later hits would
        // say nothing about the change. The wait above has made sure that there is one.
        int64_t snare = 0;
        for (const TLoopbackSent &s : NoteOns(ports, 0x99))
            if (s.Bytes[1] == MainBSnare) {
                snare = s.SentNs;
                break;
            }
        // The remainder is the distance from the last bar line, and both ends of the bar count as
        // on time, within 60 ms. A snare 8.01 s after the first kick leaves 10,000,000 ns and
        // passes; one at 7.98 s leaves 1,980,000,000 ns, which is above 1,940,000,000, and passes
        // too. One at 7 s leaves half a bar and fails.
        const int64_t intoBar = (snare - first) % BarNs;
        EXPECT_TRUE(intoBar < 60'000'000 || intoBar > BarNs - 60'000'000) << intoBar;
        EXPECT_TRUE(HasNoteOn(ports, 0x99, FillBKey)); // through Fill B
        Click(player, "StopBttn");
        // Controller 123 is All Notes Off. The mask drops the channel from the status byte, so the
        // messages of all channels are added up: sixteen for the sixteen MIDI channels.
        int allNotesOff = 0;
        for (const TLoopbackSent &s : ports.Sent())
            allNotesOff += s.Bytes.size() == 3 && (s.Bytes[0] & 0xF0) == 0xB0 && s.Bytes[1] == 123;
        EXPECT_EQ(allNotesOff, 16);
        played = true;
        Click(player, "C2_SpeedBttn1");
    });
    Trigger(QStringLiteral("CASMPlayer"));
    EXPECT_TRUE(played);
    // Record was down: what played came in as sixteen tracks, one undo step.
    TTapeSong &song = *SongWindow()->Song();
    // Channels 0 to 15 land on tracks 18 to 33, named "Instr 1" to "Instr 16". Track 27 below is
    // 18 + 9, MIDI channel 10, on which the kick was heard as 0x99.
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(song.Track(18 + channel)->TrackName, "Instr " + std::to_string(channel + 1));
    EXPECT_FALSE(song.Track(27)->PartList->Empty());
    ASSERT_TRUE(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled());
    Trigger(QStringLiteral("UndoMenu"));
    // A single Undo has to empty the recorded track again; a recording split into several steps
    // could leave parts behind.
    EXPECT_EQ(song.Track(27)->PartList->Count(), 0);
}

TEST_F(TGuiTest, StyleDraggedIntoUserIsInStylesIni)
{
    // The file is written before the restart so that the new start finds it. Its three groups
    // become the top-level nodes in file order: 0 is Standard, 1 is the empty User, 2 is More with
    // Waltz as its only child.
    const QString ini = UserFile(QStringLiteral("Styles.ini"));
    WriteTestFile(
        ini, std::string("[Standard]\r\nPop=/s/pop.sty\r\n\r\n[User]\r\n\r\n[More]\r\nWaltz=/s/waltz.sty\r\n\r\n"));
    RestartProgram();
    bool dragged = false;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *manager = qobject_cast<TStyleVerwaltungDlg *>(dialog);
        ASSERT_NE(manager, nullptr);
        TStyleTree *tree = manager->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 3);
        DragNode(tree, tree->topLevelItem(2)->child(0), tree->topLevelItem(1));
        ASSERT_EQ(tree->topLevelItem(1)->childCount(), 1);
        EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Waltz ->/s/waltz.sty"));
        // The selection goes along with the moved node, so a next command in the window would act
        // on Waltz in its new folder.
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)->child(0));
        // The standard folder stays: deleting it is refused with a message.
        tree->setCurrentItem(tree->topLevelItem(0));
        QString said;
        // The answer must be in place before the click, because the message opens while the click
        // is still being handled. When Click returns, the text has been read into said.
        AnswerNextDialog(ReadDialog(&said, PressOk()));
        Click(manager, "DelSelected");
        EXPECT_TRUE(said.contains(QStringLiteral("standard"), Qt::CaseInsensitive)) << said.toStdString();
        EXPECT_EQ(tree->topLevelItemCount(), 3);
        manager->grab().save(ScreenshotPath(QStringLiteral("StyleManagerDialog")));
        // A new folder: the name offered goes as the user types.
        AnswerNextDialog([](QWidget *d) {
            auto *names = qobject_cast<TStVerwChngNameDlg *>(d);
            ASSERT_NE(names, nullptr);
            QTest::keyClicks(names->StyName, QStringLiteral("Latin"));
            EXPECT_EQ(names->StyName->text(), QStringLiteral("Latin"));
            Click(names, "OkBtn");
        });
        Click(manager, "MakeOrdner");
        ASSERT_EQ(tree->topLevelItemCount(), 4);
        // Looks through all folders, as the test does not depend on where the new one is put.
        bool latin = false;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            latin |= tree->topLevelItem(i)->text(0) == QStringLiteral("Latin");
        EXPECT_TRUE(latin);
        dragged = true;
        Click(manager, "OkBtn");
    });
    Trigger(QStringLiteral("StyleVerwaltung"));
    ASSERT_TRUE(dragged);
    // The entry is looked for together with the heading right above it, so a Waltz still under
    // [More] does not pass. The whole text then serves as the reference for the cancelled run.
    const QString written = ReadText(ini);
    EXPECT_TRUE(written.contains(QStringLiteral("[User]\r\nWaltz=/s/waltz.sty"))) << written.toStdString();

    // Cancel keeps the list and the file as they are.
    AnswerNextDialog([&](QWidget *dialog) {
        auto *manager = qobject_cast<TStyleVerwaltungDlg *>(dialog);
        ASSERT_NE(manager, nullptr);
        // The drag now goes from User back to More, so the cancelled tree differs from the file,
        // and a write in spite of Cancel would change the text compared below.
        DragNode(manager->Tree(), manager->Tree()->topLevelItem(1)->child(0), manager->Tree()->topLevelItem(2));
        Click(manager, "CancelBtn");
    });
    Trigger(QStringLiteral("StyleVerwaltung"));
    EXPECT_EQ(ReadText(ini), written);
}

TEST_F(TGuiTest, FavouriteAddedAndRenamedIsInTheMenuAfterARestart)
{
    // Without a song there is nothing to add.
    QString said;
    AnswerNextDialog(ReadDialog(&said, PressOk()));
    Trigger(QStringLiteral("zudenFavoritenhinzufgen"));
    EXPECT_FALSE(said.isEmpty());

    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::FourTracksMid)), {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    AnswerNextDialog([&](QWidget *dialog) {
        auto *manager = qobject_cast<TStyleVerwaltungDlg *>(dialog);
        ASSERT_NE(manager, nullptr);
        // The style manager's dialog class serves the favourites as well, here without its
        // InsertStyle button. The name it offers is the song's file name without folder and
        // extension.
        EXPECT_FALSE(manager->findChild<QPushButton *>(QStringLiteral("InsertStyle"))->isVisible());
        EXPECT_EQ(manager->findChild<QLineEdit *>(QStringLiteral("Favorit_Text"))->text(),
                  QStringLiteral("four_tracks"));
        Click(manager, "OkBtn");
    });
    Trigger(QStringLiteral("zudenFavoritenhinzufgen"));

    AnswerNextDialog([&](QWidget *dialog) {
        auto *manager = qobject_cast<TStyleVerwaltungDlg *>(dialog);
        ASSERT_NE(manager, nullptr);
        QTreeWidget *tree = manager->Tree();
        // The one entry is the favourite that the first dialog added and its OK kept.
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0));
        AnswerNextDialog([](QWidget *d) {
            auto *names = qobject_cast<TStVerwChngNameDlg *>(d);
            ASSERT_NE(names, nullptr);
            EXPECT_EQ(names->StyPfad->text(), QString::fromStdString(fixtures::FixturePath(fixtures::FourTracksMid)));
            names->StyName->setText(QStringLiteral("My tune"));
            names->grab().save(ScreenshotPath(QStringLiteral("StyleNameDialog")));
            Click(names, "OkBtn");
        });
        Click(manager, "ChangeSel");
        // A node reads as name, " ->" and path. Only the beginning is compared, since the path of
        // the fixture depends on where the tests are built.
        EXPECT_TRUE(tree->topLevelItem(0)->text(0).startsWith(QStringLiteral("My tune ->")));
        Click(manager, "OkBtn");
    });
    Trigger(QStringLiteral("Favoritenverwalten"));

    Trigger(QStringLiteral("Songschliessen"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow() == nullptr; }));
    RestartProgram();
    QMenu *menu = Window().Menu(QStringLiteral("FavoritenMenu"));
    ASSERT_NE(menu, nullptr);
    // The favourite was renamed at the top level of the tree, so it is looked for among the menu's
    // own actions and not in submenus.
    bool found = false;
    for (QAction *a : menu->actions())
        found |= a->text() == QStringLiteral("My tune");
    EXPECT_TRUE(found);
}

TEST_F(TGuiTest, CasmEditorChangesATableOnOkAndUndoGivesTheOldOneBack)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::StyleMid)), {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    ASSERT_NE(SongTables(SongWindow()), nullptr);
    // The imported style shows its score, where the editor is off; the
    // sequencer view offers it.
    ASSERT_NE(SongWindow()->ScoreView(), nullptr);
    EXPECT_FALSE(Window().MenuItem(QStringLiteral("CASMEditor"))->isEnabled());
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow()->TapeView() != nullptr; }));
    // Taken before the editor opens: the later checks need the state from before the edit, and
    // SongTables would show the edited list.
    const auto before = TCASM_CtabList::CreateCopy(SongTables(SongWindow()));
    // Cleared so that a flag left by the import cannot pass for the one that the editor's OK has
    // to set.
    SongWindow()->Song()->Modified = false;
    bool edited = false;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *form = qobject_cast<TCASMForm *>(dialog);
        ASSERT_NE(form, nullptr);
        QListWidget *list = form->ListBox();
        // Eight sections of three tables each.
        ASSERT_EQ(list->count(), 24);
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("TotalLabel"))->text(), QStringLiteral("Total 24 Ctabs"));
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("CtabPanel"))->text(), QStringLiteral("Ctab"));
        // Channels are shown counted from 1. The note names put E0 at 28 and F#2 at 54, so octaves
        // here are numbered one lower than in the player test, where E2 is 40.
        EXPECT_EQ(RowText(list, 1), QStringLiteral("Main A|11|11|Bass    |C|Dur|Trans|Bass|RetrToRoot|D#|E0=28|"
                                                   "F#2=54|-|-|-|Yes|Yes|0||Yes"));
        // The double click takes row 1 into the editor. Until it is saved or aborted the list is
        // disabled, so no other row can be picked in the middle of an edit.
        DoubleClickMouse(list->viewport(), list->visualItemRect(list->item(1)).center());
        ASSERT_EQ(form->Editor().Selected(), 1);
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("SektionName"))->text(), QStringLiteral("Main A"));
        EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("CnttSpin"))->isEnabled());
        auto *name = form->findChild<QLineEdit *>(QStringLiteral("NameEdit"));
        EXPECT_EQ(name->text(), QStringLiteral("Bass    "));
        // The name keeps its eight characters: "Dr" typed into "Bass    " overwrites the first two
        // and gives "Drss    ", even though the whole text was selected.
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Dr"));
        auto *out = form->findChild<QComboBox *>(QStringLiteral("OutChnBox"));
        QTest::keyClick(out, Qt::Key_Down); // channel 11 to 12
        EXPECT_EQ(out->currentText(), QStringLiteral("12"));
        AnswerNextDialog([](QWidget *d) {
            auto *mute = qobject_cast<TCASMMuteFrom *>(d);
            ASSERT_NE(mute, nullptr);
            // The twelve notes use the boxes 1 to 12 and the rest stay hidden. The same dialog
            // class serves the chord mutes, where the next test goes up to box 34.
            EXPECT_FALSE(mute->Box(13)->isVisible());
            Click(mute, "SelectAllBttn");
            EXPECT_TRUE(mute->Box(12)->isChecked());
            mute->grab().save(ScreenshotPath(QStringLiteral("CasmNoteMuteDialog")));
            Click(mute, "SaveBttn");
        });
        Click(form, "NoteMuteBttn");
        auto *editable = form->findChild<QCheckBox *>(QStringLiteral("EditableCheckBox"));
        ASSERT_TRUE(editable->isChecked());
        editable->click();
        form->grab().save(ScreenshotPath(QStringLiteral("CasmEditorEditing")));
        Click(form, "CtabSaveBttn");
        EXPECT_EQ(form->Editor().Selected(), -1);
        EXPECT_TRUE(list->isEnabled());
        EXPECT_TRUE(RowText(list, 1).startsWith(QStringLiteral("Main A|11|12|Drss    |")))
            << RowText(list, 1).toStdString();
        // Before the edit these two columns read "Yes|Yes". Ticking every note turns the first to
        // "No", as nothing is muted any more.
        EXPECT_TRUE(RowText(list, 1).contains(QStringLiteral("|No|Yes|"))) << "all notes play";
        EXPECT_TRUE(RowText(list, 1).endsWith(QStringLiteral("|No"))) << "no longer editable";
        form->grab().save(ScreenshotPath(QStringLiteral("CasmEditor")));
        edited = true;
        Click(form, "CloseBttn");
    });
    Trigger(QStringLiteral("CASMEditor"));
    ASSERT_TRUE(edited);
    const TCASM_CtabList *after = SongTables(SongWindow());
    ASSERT_NE(after, nullptr);
    const TCtab_Data &bass = *after->Items(1);
    EXPECT_EQ(std::string(bass.Name.begin(), bass.Name.end()), "Drss    ");
    // Stored channels count from 0, so the 12 chosen in the box is 11 here.
    EXPECT_EQ(bass.DestChannel, 11);
    // A set bit means that the note plays. Twelve notes need twelve bits, four in the first byte
    // (15) and eight in the second (255), so with every box ticked all of them are set.
    EXPECT_EQ(bass.NoteMute, (std::array<uint8_t, 2>{15, 255}));
    // The stored byte runs opposite to the check box: 1 belongs to the unticked box and to the
    // "No" in the row.
    EXPECT_EQ(bass.Editable, 1);
    for (int i = 0; i < after->Count(); ++i)
        EXPECT_TRUE(i == 1 || CtabDataEqual(*after->Items(i), *before->Items(i))) << i;
    EXPECT_TRUE(SongWindow()->Song()->Modified);

    // One undo step gives the tables back, redo the edited ones.
    Trigger(QStringLiteral("UndoMenu"));
    // Name, channel, note mutes and the editable mark were changed in one visit to the dialog, so
    // one Undo has to bring back all four.
    EXPECT_TRUE(SameTables(*SongTables(SongWindow()), *before));
    Trigger(QStringLiteral("RedoMenu"));
    EXPECT_EQ(SongTables(SongWindow())->Items(1)->DestChannel, 11);
}

TEST_F(TGuiTest, CasmEditorAbortKeepsTheSongsTablesAfterSavesAndAConversion)
{
    OpenWithFileMenu(QString::fromStdString(fixtures::FixturePath(fixtures::StyleMid)), {StartMidiImport()});
    ASSERT_TRUE(WaitFor([&] { return SongWindow() && SongWindow()->Song(); }));
    Trigger(QStringLiteral("SequenzerMenu"));
    ASSERT_TRUE(WaitFor([&] { return SongWindow()->TapeView() != nullptr; }));
    const auto before = TCASM_CtabList::CreateCopy(SongTables(SongWindow()));
    SongWindow()->Song()->Modified = false;
    // Remembered rather than assumed, because the check at the end is that the aborted dialog
    // leaves Undo as it found it, whatever the import had done.
    const bool undoBefore = Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled();
    bool aborted = false;
    AnswerNextDialog([&](QWidget *dialog) {
        auto *form = qobject_cast<TCASMForm *>(dialog);
        ASSERT_NE(form, nullptr);
        QListWidget *list = form->ListBox();
        // Row 0 is edited and saved inside the dialog, then the list is converted. Both changes
        // stand in the window's list, so the final abort has something to throw away.
        DoubleClickMouse(list->viewport(), list->visualItemRect(list->item(0)).center());
        QTest::keyClick(form->findChild<QComboBox *>(QStringLiteral("OutChnBox")), Qt::Key_Down);
        Click(form, "CtabSaveBttn");
        // The whole list to Ctb2: the bass table's "Bass" becomes bass + "Melody".
        AnswerNextDialog([](QWidget *d) {
            auto *ask = qobject_cast<TCtabChangeDlg *>(d);
            ASSERT_NE(ask, nullptr);
            ask->grab().save(ScreenshotPath(QStringLiteral("CtabChangeDialog")));
            Click(ask, "OkBtn");
        });
        Click(form, "ChangeCtabBttn");
        EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("CtabPanel"))->text(), QStringLiteral("Ctb2"));
        EXPECT_TRUE(RowText(list, 1).contains(QStringLiteral("|B-Melody|"))) << RowText(list, 1).toStdString();
        DoubleClickMouse(list->viewport(), list->visualItemRect(list->item(1)).center());
        auto *tabs = form->findChild<QTabBar *>(QStringLiteral("CtabTabControl"));
        ASSERT_TRUE(tabs->isVisible());
        EXPECT_TRUE(form->findChild<QCheckBox *>(QStringLiteral("BassOnCheckBox"))->isChecked());
        form->grab().save(ScreenshotPath(QStringLiteral("CasmEditorCtb2")));
        // The fourth tab swaps the controls: the ones for a note range, such as NTRComboBox, give
        // way to the extension bytes.
        tabs->setCurrentIndex(3);
        EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("NTRComboBox"))->isVisible());
        EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("Byte40Spin"))->isVisible());
        form->grab().save(ScreenshotPath(QStringLiteral("CasmEditorExtension")));
        // The chord families, and an aborted mute dialog stores nothing.
        const TCtabChordBits chords = form->Editor().ChordMutes();
        AnswerNextDialog([](QWidget *d) {
            auto *mute = qobject_cast<TCASMMuteFrom *>(d);
            ASSERT_NE(mute, nullptr);
            Click(mute, "OnlyMajorBttn");
            // Boxes 1, 20 and 34 stand for major chords and must be ticked. 9 and 19 must not be;
            // 9 is labelled "moll", German for minor.
            EXPECT_TRUE(mute->Box(1)->isChecked() && mute->Box(20)->isChecked() && mute->Box(34)->isChecked());
            EXPECT_FALSE(mute->Box(9)->isChecked() || mute->Box(19)->isChecked());
            EXPECT_EQ(mute->Box(9)->text(), QStringLiteral("moll"));
            mute->grab().save(ScreenshotPath(QStringLiteral("CasmChordMuteDialog")));
            Click(mute, "AbortBttn");
        });
        Click(form, "ChordMuteBttn");
        EXPECT_EQ(form->Editor().ChordMutes(), chords);
        // Two levels are left in turn: first the edit of the one table, then the whole dialog.
        Click(form, "CtabAbortBttn");
        aborted = true;
        Click(form, "AbortBttn");
    });
    Trigger(QStringLiteral("CASMEditor"));
    ASSERT_TRUE(aborted);
    // The comparison includes the list's Kind and every table, so neither the saved channel of row
    // 0 nor the conversion to Ctb2 may have reached the song.
    EXPECT_TRUE(SameTables(*SongTables(SongWindow()), *before));
    EXPECT_FALSE(SongWindow()->Song()->Modified);
    EXPECT_EQ(Window().MenuItem(QStringLiteral("UndoMenu"))->isEnabled(), undoBefore);
}

TEST_F(TGuiTest, DamagedCasmSectionIsReportedAndOpensNoSong)
{
    QFile fixture(QString::fromStdString(fixtures::FixturePath(fixtures::StyleMid)));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    // The first table claims more bytes than its section holds.
    const qsizetype table = bytes.indexOf("Ctab");
    // indexOf gives -1 when the tag is missing, and the write below would then land in the file's
    // header instead of in a table.
    ASSERT_GT(table, 0);
    // The tag takes four bytes and a four-byte length follows, highest byte first. Offset 6 is the
    // length's third byte, worth 256 a step, so 0x7F claims at least 127 * 256 = 32,512 bytes.
    bytes[table + 6] = char(0x7F);
    const QString path = UserFile(QStringLiteral("damaged style.mid"));
    WriteTestFile(path, bytes.toStdString());
    QString message;
    // Two answers in the order the dialogs come: the import is confirmed first, then the error
    // message is read and closed.
    OpenWithFileMenu(path, {StartMidiImport(), ReadDialog(&message, PressOk())});
    EXPECT_TRUE(message.contains(QStringLiteral("CASM"))) << message.toStdString();
    EXPECT_EQ(SongWindow(), nullptr);
}

} // namespace styles_gui_test
