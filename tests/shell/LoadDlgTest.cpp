// The file browser: its entries and their sorts, what OK accepts, the
// preview, favourites, rename and delete, all in a temporary folder.
#include "ShellTestEnv.h"
#include "WindowRig.h"
#include "../common/UnprivilegedUser.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionFit.h"
#include "controls/C2_PushButtons.h"
#include "shell/LoadDlgEntries.h"
#include "shell/TFolderTreeModel.h"
#include "shell/TLoadDlg.h"
#include "shell/TRenameDlg.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QKeySequence>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>
#include <QTimer>

#include <functional>

#include <unistd.h>

namespace load_dlg_test {

namespace {

// File kinds OK reports (the file-kind names clash with the engine's).
constexpr int KindBandSong = 1, KindSong = 4, KindMidi = 10, KindKaraoke = 13, KindMidiStyle = 19;

TMyShellItem Item(const std::string& name, int group, uint64_t size = 0, int64_t time = 0)
{
    TMyShellItem i;
    i.Name = name;
    i.NameKey = QString::fromStdString(name).toCaseFolded().toStdString();
    i.Group = group;
    i.Size = size;
    i.Time = time;
    return i;
}

std::string Names(const std::vector<TMyShellItem>& items)
{
    std::string s;
    for (const auto& i : items)
        s += (s.empty() ? "" : " ") + i.Name;
    return s;
}

// A Standard MIDI File header: format 1, two tracks, 96 per quarter.
const std::string MidiHeader("MThd\0\0\0\6\0\1\0\2\0\x60", 14);

void Write(const QString& path, const std::string& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

// A browser on a temporary folder of songs, MIDI files, styles and folders.
struct TBrowserRig : TStartedProgram {
    QTemporaryDir Folder;
    TLoadDlg Dialog;

    TBrowserRig()
    {
        Write(Path("song.tsn"));
        Write(Path("tune.mid"), MidiHeader);
        Write(Path("broken.mid"), "not midi");
        Write(Path("karaoke.kar"), MidiHeader);
        Write(Path("style.sty"), std::string("CASM") + MidiHeader);
        Write(Path("midistyle.sty"), MidiHeader);
        Write(Path("band.bsn"));
        Write(Path("notes.txt"));
        QDir(Folder.path()).mkdir(QStringLiteral("Sub"));
        Dialog.SetInitialFolder(Folder.path());
        Dialog.OpenFolder(Folder.path());
    }
    QString Path(const QString& name) const { return Folder.path() + QLatin1Char('/') + name; }
    int Row(const QString& name) const
    {
        const auto& e = Dialog.Entries();
        for (std::size_t i = 0; i < e.size(); ++i)
            if (QString::fromStdString(e[i].Name) == name)
                return int(i);
        return -1;
    }
    void Select(const QString& name) { Dialog.SelectEntry(Row(name)); }
};

// Answers the name-entry dialog with a name typed and Enter pressed.
void TypeNameAndEnter(const QString& name)
{
    QTimer::singleShot(0, [name] {
        ASSERT_NE(RenameDlg, nullptr);
        RenameDlg->Edit->setText(name);
        QTest::keyClick(RenameDlg->Edit, Qt::Key_Return);
    });
}

} // namespace

TEST(FileBrowserSort, EachColumnAndDirection)
{
    // Listing order: folders mixed in, equal sizes and times to show stability.
    const std::vector<TMyShellItem> listed = {
        Item("zeta.bsn", sgBandSong, 30, 3), Item("Beta", sgFolder),  Item("alpha.tsn", sgSong, 10, 2),
        Item("mid.mid", sgMidi, 30, 1),      Item("alpha", sgFolder), Item("Echo.tsn", sgSong, 10, 2),
    };
    struct TCase {
        int Column;
        bool Descending;
        const char* Expected;
    } cases[] = {
        {1, false, "alpha Beta alpha.tsn Echo.tsn mid.mid zeta.bsn"},
        {1, true, "alpha Beta zeta.bsn mid.mid Echo.tsn alpha.tsn"},
        {2, false, "alpha Beta alpha.tsn Echo.tsn zeta.bsn mid.mid"},
        {2, true, "alpha Beta zeta.bsn mid.mid alpha.tsn Echo.tsn"},
        {4, false, "alpha Beta mid.mid alpha.tsn Echo.tsn zeta.bsn"},
        {4, true, "alpha Beta zeta.bsn alpha.tsn Echo.tsn mid.mid"},
        // The kind walk: alpha.tsn goes before zeta.bsn (a greater name),
        // mid.mid before alpha.tsn (a higher group), Echo.tsn before
        // mid.mid (a greater name); no ordering by (group, name) gives this.
        {3, false, "alpha Beta Echo.tsn mid.mid alpha.tsn zeta.bsn"},
        {3, true, "alpha Beta Echo.tsn mid.mid alpha.tsn zeta.bsn"},
        {5, false, "alpha Beta zeta.bsn alpha.tsn mid.mid Echo.tsn"},
        {9, true, "alpha Beta zeta.bsn alpha.tsn mid.mid Echo.tsn"},
    };
    for (const TCase& c : cases) {
        std::vector<TMyShellItem> items = listed;
        SortShellItems(items, c.Column, c.Descending);
        EXPECT_EQ(Names(items), c.Expected) << "column " << c.Column << " descending " << c.Descending;
    }
}

TEST(FileBrowserSort, KindWalkIsNoOrdering)
{
    // a goes before z for its name, m before a for a's higher group, and
    // the band song listed last goes first for m's higher group.
    std::vector<TMyShellItem> items = {Item("z.bsn", sgBandSong), Item("a.tsn", sgSong), Item("m.mid", sgMidi)};
    SortShellItems(items, 3, false);
    EXPECT_EQ(Names(items), "m.mid a.tsn z.bsn");
    // The same files listed in name order.
    items = {Item("a.tsn", sgSong), Item("m.mid", sgMidi), Item("z.bsn", sgBandSong)};
    SortShellItems(items, 3, false);
    EXPECT_EQ(Names(items), "z.bsn m.mid a.tsn");
}

TEST(FileBrowserEntries, FolderListingByGroup)
{
    TShellUser user;
    QTemporaryDir dir;
    for (const char* name : {"Song.TSN", "v.tsnv", "c.mid", "d.KAR", "e.sty", "f.bsn", "g.txt", ".hidden.tsn"})
        Write(dir.path() + QLatin1Char('/') + QLatin1String(name));
    QDir(dir.path()).mkdir(QStringLiteral("Sub"));
    QDir(dir.path()).mkdir(QStringLiteral(".hiddenDir"));
    std::vector<TMyShellItem> items = ListShellFolder(dir.path().toStdString());
    SortShellItems(items, 1, false);
    EXPECT_EQ(Names(items), "Sub c.mid d.KAR e.sty f.bsn Song.TSN v.tsnv");
    std::map<std::string, int> groups;
    for (const auto& i : items)
        groups[i.Name] = i.Group;
    EXPECT_EQ(groups["Sub"], sgFolder);
    EXPECT_EQ(groups["v.tsnv"], sgSong);
    EXPECT_EQ(groups["d.KAR"], sgMidi);
    EXPECT_EQ(groups["f.bsn"], sgBandSong);
    EXPECT_TRUE(ListShellFolder(dir.path().toStdString() + "/missing").empty());
    {
        TUnprivilegedUser user({dir.path().toStdString()});
        QFile::setPermissions(dir.path() + QStringLiteral("/Sub"), QFileDevice::Permissions());
        EXPECT_TRUE(ListShellFolder(dir.path().toStdString() + "/Sub").empty());
        QFile::setPermissions(dir.path() + QStringLiteral("/Sub"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(FileBrowserEntries, NamesOfRenamedFiles)
{
    struct TCase {
        const char* Old;
        const char* Typed;
        const char* Expected;
    } cases[] = {
        {"song.tsn", "mysong", "mysong.tsn"}, // no known extension typed: the song stays a song
        {"song.TSN", "take 2.v1", "take 2.v1.TSN"},
        {"song.tsn", "tune.MID", "tune.mid"}, // a known one typed: the program's spelling
        {"tune.mid", "tune", "tune.mid"},
        {"song.tsn", "a/b", ""},
        {"song.tsn", ".", ""},
        {"song.tsn", "..", ""},
        {"song.tsn", "", ""},
        {"song.tsn", ".tsn", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RenamedFileName(c.Old, c.Typed), c.Expected) << c.Old << " -> " << c.Typed;
    EXPECT_EQ(SizeColumnText(0), "0 KB");
    EXPECT_EQ(SizeColumnText(1), "1 KB");
    EXPECT_EQ(SizeColumnText(1234567890), "1'205'633 KB");
    EXPECT_EQ(PermissionText(0754), "rwxr-xr--");
}

TEST(FileBrowser, OkByKind)
{
    TBrowserRig rig;
    rig.Dialog.show();
    struct TCase {
        const char* Name;
        bool Closes;
        int Kind;
    } cases[] = {
        {"song.tsn", true, KindSong},       {"tune.mid", true, KindMidi},
        {"karaoke.kar", true, KindKaraoke}, {"midistyle.sty", true, KindMidiStyle},
        {"band.bsn", true, KindBandSong},   {"style.sty", false, 0}, // a style without a MIDI header cannot be chosen
    };
    for (const TCase& c : cases) {
        rig.Dialog.show();
        rig.Dialog.setResult(-1);
        rig.Select(QLatin1String(c.Name));
        // The button is clicked: its modal result must not close before the check.
        QTest::mouseClick(rig.Dialog.OkBtn, Qt::LeftButton);
        EXPECT_EQ(!rig.Dialog.isVisible(), c.Closes) << c.Name;
        if (!c.Closes) {
            EXPECT_EQ(rig.Dialog.result(), -1) << c.Name;
        }
        if (c.Closes) {
            EXPECT_EQ(rig.Dialog.result(), QDialog::Accepted) << c.Name;
            EXPECT_EQ(rig.Dialog.GetChosenKind(), c.Kind) << c.Name;
            EXPECT_EQ(rig.Dialog.ChosenName(), QLatin1String(c.Name));
            EXPECT_EQ(rig.Dialog.ChosenFolder(), rig.Folder.path() + QLatin1Char('/'));
            EXPECT_EQ(ProgramSettings->GetString(Setting::LastFolder, ""), rig.Folder.path().toStdString() + "/");
        }
    }
    // A folder, or nothing selected, closes with abort.
    rig.Dialog.show();
    rig.Select(QStringLiteral("Sub"));
    QTest::mouseClick(rig.Dialog.OkBtn, Qt::LeftButton);
    EXPECT_FALSE(rig.Dialog.isVisible());
    EXPECT_EQ(rig.Dialog.result(), QDialog::Rejected);
}

TEST(FileBrowser, PreviewLabels)
{
    TBrowserRig rig;
    struct TCase {
        const char* Name;
        const char* Type;
        const char* Comment;
        bool CanRename;
    } cases[] = {
        {"tune.mid", " (mid/kar)", "Format:1 nTrack:2 ppQ:96", true},
        {"broken.mid", "no MIDI File", "error", true},
        {"midistyle.sty", "Yamaha-MIDI-Style (sty)", "Format:1 nTrack:2 ppQ:96", true},
        {"style.sty", " (sty)", "not loadable", true},
        {"song.tsn", "Melvado Song", "", true},
        {"Sub", "", "", true},
    };
    for (const TCase& c : cases) {
        rig.Select(QLatin1String(c.Name));
        EXPECT_EQ(rig.Dialog.TypeLabel->text(), QLatin1String(c.Type)) << c.Name;
        EXPECT_EQ(rig.Dialog.CommentLabel->text(), QLatin1String(c.Comment)) << c.Name;
        EXPECT_EQ(rig.Dialog.RenameItem->isEnabled(), c.CanRename) << c.Name;
        const bool file = QLatin1String(c.Name) != QLatin1String("Sub");
        EXPECT_EQ(rig.Dialog.FileNameLabel->text().endsWith(rig.Path(QLatin1String(c.Name))), file) << c.Name;
    }
}

TEST(FileBrowser, UnsetFavouritesAndVanishedLastFolder)
{
    TStartedProgram program;
    const QString docs = QString::fromStdString(DocumentsFolder);
    {
        TLoadDlg dlg;
        EXPECT_EQ(dlg.FavouriteFolder(1), docs + QStringLiteral("Songs/"));
        EXPECT_EQ(dlg.FavouriteFolder(2), docs + QStringLiteral("Songs_Midi/"));
        EXPECT_EQ(dlg.FavouriteFolder(3), docs + QStringLiteral("Songs_Band/"));
        for (int n = 4; n <= 6; ++n) {
            EXPECT_EQ(dlg.FavouriteFolder(n), QStringLiteral("...")) << n;
            dlg.OpenFavourite(n);
            EXPECT_EQ(dlg.CurrentFolder(), docs + QStringLiteral("Songs/")) << n;
        }
        EXPECT_TRUE(dlg.FavouriteButtons[0]->toolTip().startsWith(QStringLiteral("1. ")));
        EXPECT_EQ(GetSetting(*ProgramSettings, Setting::BrowserFavouriteUsed), 6);
    }
    // A last folder that vanished opens the favourite used last.
    ProgramSettings->SetInteger(Setting::BrowserFavouriteUsed.Id, 2);
    TLoadDlg dlg;
    dlg.SetInitialFolder(docs + QStringLiteral("gone/"));
    dlg.show();
    EXPECT_EQ(dlg.CurrentFolder(), docs + QStringLiteral("Songs_Midi/"));
    EXPECT_TRUE(dlg.FavouriteButtons[1]->isChecked());
    // A favourite set from the list's menu names the current folder.
    QTemporaryDir other;
    dlg.OpenFolder(other.path());
    dlg.SetFavouriteClick(5);
    EXPECT_EQ(dlg.FavouriteFolder(5), other.path() + QLatin1Char('/'));
    EXPECT_EQ(dlg.FavouriteItems[4]->text(), QStringLiteral("5. / ") + other.path() + QLatin1Char('/'));
}

// Favourites whose last folder's name alone is wider than its button, whose
// folders are deep, or whose names hold an "&": the caption, measured as the
// caption fitting measures what the button draws, ends inside the button,
// and an "&" is shown as written, not taken for a shortcut letter.
TEST(FileBrowser, AFavouritesCaptionEndsInsideItsButton)
{
    TStartedProgram program;
    QTemporaryDir root;
    QStringList names = {QStringLiteral("Melvado-ASongFolderNamedAtLengthForTheTest"),
                         QStringLiteral("a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/Songs"),
                         QStringLiteral("Rock & Roll"), QStringLiteral("Tom&Jerry/Songs_Band")};
    // Folders of letters of every width, that end their shortened captions
    // at many fractions of a pixel: by the folder cut short and by the
    // name's middle given way.
    const QString letters = QStringLiteral("rrsmXYilWQfjMwKatTg1_Vx.ZbyeRdpLhoAvuNcqGz-kPnEDSHOBCFIJU");
    for (int length = 1; length <= letters.size(); ++length) {
        names << QStringLiteral("Melvado-%1/Songs_Band").arg(letters.left(length));
        names << QStringLiteral("Songs_%1").arg(letters.left(length).repeated(3));
    }
    TLoadDlg dlg;
    dlg.show();
    const int n = 4;
    const TC2_SpeedBttn &button = *dlg.FavouriteButtons[std::size_t(n - 1)];
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QDir(root.path()).mkpath(name));
        dlg.OpenFolder(root.path() + QLatin1Char('/') + name);
        dlg.SetFavouriteClick(n);
        EXPECT_FALSE(button.text().isEmpty());
        EXPECT_LE(CaptionWidth(&button), button.width()) << button.text().toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty()) << button.text().toStdString();
        EXPECT_TRUE(QKeySequence::mnemonic(dlg.FavouriteItems[std::size_t(n - 1)]->text()).isEmpty());
    }
}

TEST(FileBrowser, RenameKeepsTheKindAndTheEnterStaysInTheNameDialog)
{
    TBrowserRig rig;
    rig.Dialog.show();
    rig.Select(QStringLiteral("song.tsn"));
    TypeNameAndEnter(QStringLiteral("mysong"));
    rig.Dialog.RenameClick();
    EXPECT_TRUE(rig.Dialog.isVisible()); // the Enter closed the name dialog only
    EXPECT_TRUE(QFile::exists(rig.Path(QStringLiteral("mysong.tsn"))));
    EXPECT_FALSE(QFile::exists(rig.Path(QStringLiteral("song.tsn"))));
    EXPECT_GE(rig.Row(QStringLiteral("mysong.tsn")), 0);

    // A name taken by another file is refused and nothing is replaced.
    rig.Select(QStringLiteral("mysong.tsn"));
    TypeNameAndEnter(QStringLiteral("tune.mid"));
    QString message;
    // Polls until the refusal is up: on a busy machine the name dialog
    // before it may still be open when a single check fires.
    std::function<void()> answer = [&] {
        if (!CurrentMessageDlg) {
            QTimer::singleShot(20, answer);
            return;
        }
        message = CurrentMessageDlg->Text1->text();
        CurrentMessageDlg->done(mrMsgOk);
    };
    QTimer::singleShot(50, answer);
    rig.Dialog.RenameClick();
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(QFile::exists(rig.Path(QStringLiteral("mysong.tsn"))));
    QFile tune(rig.Path(QStringLiteral("tune.mid")));
    ASSERT_TRUE(tune.open(QIODevice::ReadOnly));
    EXPECT_EQ(tune.readAll().left(4), QByteArray("MThd"));

    // A folder is renamed as typed.
    rig.Select(QStringLiteral("Sub"));
    TypeNameAndEnter(QStringLiteral("Takes"));
    rig.Dialog.RenameClick();
    EXPECT_TRUE(QFileInfo(rig.Path(QStringLiteral("Takes"))).isDir());
}

TEST(FileBrowser, DeleteAsksFirstAndReportsAFailure)
{
    TBrowserRig rig;
    rig.Select(QStringLiteral("band.bsn"));
    QString question;
    AnswerNextBox([&](TQORMessageDlg* box) {
        question = box->Text1->text();
        box->done(mrMsgNo);
    });
    rig.Dialog.DeleteClick();
    EXPECT_TRUE(question.contains(QStringLiteral("band.bsn")));
    EXPECT_TRUE(QFile::exists(rig.Path(QStringLiteral("band.bsn"))));

    rig.Select(QStringLiteral("band.bsn"));
    int boxes = 0;
    AnswerNextBox([&](TQORMessageDlg* box) {
        ++boxes;
        box->done(mrMsgOk);
    });
    rig.Dialog.DeleteClick();
    EXPECT_EQ(boxes, 1); // the question only: success shows nothing
    EXPECT_FALSE(QFile::exists(rig.Path(QStringLiteral("band.bsn"))));
    EXPECT_LT(rig.Row(QStringLiteral("band.bsn")), 0);
    // A fresh home has no data folder yet; the file still goes to the
    // user's trash, not into a folder beside the working directory.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("band.bsn")));

    // The file vanished behind the list's back: the move fails and says so.
    rig.Select(QStringLiteral("tune.mid"));
    QFile::remove(rig.Path(QStringLiteral("tune.mid")));
    QStringList texts;
    QTimer::singleShot(0, [&] {
        texts << CurrentMessageDlg->Text1->text();
        QTimer::singleShot(0, [&] {
            if (CurrentMessageDlg) {
                texts << CurrentMessageDlg->Text1->text();
                CurrentMessageDlg->done(mrMsgOk);
            }
        });
        CurrentMessageDlg->done(mrMsgOk);
    });
    rig.Dialog.DeleteClick();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[1], MessageText(12233, QString()));
}

TEST(FileBrowser, HeaderClickResortsAndOkStoresTheColumns)
{
    TBrowserRig rig;
    rig.Dialog.resize(990, 565);
    rig.Dialog.show();
    rig.Dialog.SortBy(1, false);
    EXPECT_EQ(rig.Dialog.Entries().front().Name, "Sub");
    EXPECT_EQ(rig.Dialog.Entries()[1].Name, "band.bsn");
    rig.Dialog.SortBy(2, true);
    EXPECT_EQ(rig.Dialog.Entries()[1].Name, "style.sty"); // the largest file
    rig.Select(QStringLiteral("tune.mid"));
    rig.Dialog.OkBtnClick();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::BrowserSortColumn), 2);
    EXPECT_TRUE(GetSetting(*ProgramSettings, Setting::BrowserSortDescending));
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::BrowserColumn2Width), 70);
}

namespace {

QStringList ChildNames(TFolderTreeModel& model, const QModelIndex& parent)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

// Waits for the model to read a changed folder again.
bool ChildrenBecome(TFolderTreeModel& model, const QString& folder, const QStringList& names)
{
    for (int waited = 0; waited < 5000; waited += 20) {
        if (ChildNames(model, model.index(folder)) == names)
            return true;
        QTest::qWait(20);
    }
    return false;
}

} // namespace

TEST(FolderTree, ReadsOnlyTheFoldersAlongTheWayAndListsFoldersAlone)
{
    TStartedProgram program;
    QTemporaryDir dir;
    const QString deep = dir.path() + QStringLiteral("/a/b/c");
    ASSERT_TRUE(QDir().mkpath(deep));
    // A crowded folder: ten thousand files among a few folders, one hidden.
    const QString crowded = dir.path() + QStringLiteral("/crowd");
    for (const char* sub : {"zeta", "Alpha", "beta", ".hidden"})
        ASSERT_TRUE(QDir().mkpath(crowded + QLatin1Char('/') + QLatin1String(sub)));
    for (int i = 0; i < 10000; ++i)
        Write(crowded + QStringLiteral("/take%1.mid").arg(i));
    TFolderTreeModel model;
    const QModelIndex c = model.index(deep);
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(model.filePath(c), deep);
    EXPECT_EQ(c.data().toString(), QStringLiteral("c"));
    EXPECT_EQ(model.filePath(c.parent().parent()), dir.path() + QStringLiteral("/a"));
    // "/" and each folder above "c": nothing beside the way is read.
    EXPECT_EQ(model.ReadFolderCount(), int(deep.count(QLatin1Char('/'))));
    EXPECT_TRUE(model.hasChildren(c)) << "a folder not read yet may be opened";
    model.fetchMore(c);
    EXPECT_FALSE(model.hasChildren(c));
    const QModelIndex crowd = model.index(crowded);
    model.fetchMore(crowd);
    EXPECT_EQ(ChildNames(model, crowd), (QStringList{"Alpha", "beta", "zeta"}));
    EXPECT_FALSE(model.index(crowded + QStringLiteral("/.hidden")).isValid());
    EXPECT_FALSE(model.index(crowded + QStringLiteral("/take1.mid")).isValid());
    EXPECT_FALSE(model.index(dir.path() + QStringLiteral("/gone")).isValid());
}

TEST(FolderTree, FoldersOthersMakeOrRemoveAppearAndGo)
{
    TStartedProgram program;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Songs")));
    TFolderTreeModel model;
    model.fetchMore(model.index(dir.path()));
    EXPECT_EQ(ChildNames(model, model.index(dir.path())), QStringList{"Songs"});
    // Another program makes a folder and removes one: the tree follows.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Chor")));
    EXPECT_TRUE(ChildrenBecome(model, dir.path(), {"Chor", "Songs"}));
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/Songs")).removeRecursively());
    EXPECT_TRUE(ChildrenBecome(model, dir.path(), {"Chor"}));
    // A folder the program just made is found at once.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Neu")));
    EXPECT_TRUE(model.index(dir.path() + QStringLiteral("/Neu")).isValid());
    // Files written all the time beside the folders change nothing shown
    // (other programs' folders in the temporary folder above may come and go).
    int changes = 0;
    const QPersistentModelIndex folder = model.index(dir.path());
    const auto count = [&](const QModelIndex& parent) { changes += parent == folder; };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, count);
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, count);
    for (int i = 0; i < 50; ++i) {
        Write(dir.path() + QStringLiteral("/log.txt"), std::to_string(i));
        QTest::qWait(10);
    }
    QTest::qWait(2 * TFolderTreeModel::RereadDelayMs);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ChildNames(model, model.index(dir.path())), (QStringList{"Chor", "Neu"}));
}

TEST(FileBrowser, TreeShowsTheFolderFromTheLeftEdgeWithItsNameWhole)
{
    TBrowserRig rig;
    rig.Dialog.resize(990, 565);
    rig.Dialog.show();
    QApplication::processEvents();
    QTreeView* tree = rig.Dialog.FileTree;
    const QScrollBar* across = tree->horizontalScrollBar();
    EXPECT_EQ(tree->model()->data(tree->currentIndex()).toString(), QDir(rig.Folder.path()).dirName());
    EXPECT_EQ(across->value(), 0) << "a folder near the top opens at the tree's left edge";
    const QString deep = rig.Path(QStringLiteral("Chor/Advent/Lieder zum Mitsingen/Ein Ordner mit langem Namen"));
    ASSERT_TRUE(QDir().mkpath(deep));
    rig.Dialog.OpenFolder(deep);
    QApplication::processEvents();
    const QModelIndex current = tree->currentIndex();
    EXPECT_EQ(rig.Dialog.TreeModel->filePath(current), deep);
    // Its name starts inside the view, and the column holds it whole.
    constexpr int IconAndMargins = 16 + 8;
    const QRect r = tree->visualRect(current);
    EXPECT_GE(r.left(), 0);
    EXPECT_TRUE(r.intersects(tree->viewport()->rect()));
    const int nameRight = r.left() + across->value() + IconAndMargins +
                          tree->fontMetrics().horizontalAdvance(current.data().toString());
    EXPECT_GE(tree->header()->sectionSize(0), nameRight);
}

TEST(FileBrowser, Look)
{
    TBrowserRig rig;
    rig.Dialog.resize(990, 565);
    rig.Dialog.show();
    rig.Dialog.SortBy(1, false);
    rig.Select(QStringLiteral("tune.mid"));
    QApplication::processEvents();
    const QImage img = Render(&rig.Dialog);
    SaveLook(img, QStringLiteral("file_browser"));
    // The selected row is painted in the dialog colour, the others white.
    const QListView* list = rig.Dialog.FileList;
    const QRect row = list->visualRect(list->model()->index(rig.Row(QStringLiteral("tune.mid")), 0));
    const QPoint inRow = list->viewport()->mapTo(&rig.Dialog, QPoint(row.right() - 3, row.center().y()));
    EXPECT_EQ(img.pixelColor(inRow), QColor(224, 222, 216));
    const QRect other = list->visualRect(list->model()->index(rig.Row(QStringLiteral("song.tsn")), 0));
    const QPoint inOther = list->viewport()->mapTo(&rig.Dialog, QPoint(other.right() - 3, other.center().y()));
    EXPECT_EQ(img.pixelColor(inOther), QColor(Qt::white));
}

} // namespace load_dlg_test
