// The disk search: the scan on its thread, the mask, the window's count,
// selection and stored settings.
#include "ShellTestEnv.h"
#include "WindowRig.h"
#include "base/SettingIds.h"
#include "controls/C2_CaptionControls.h"
#include "controls/C2_PushButtons.h"
#include "shell/FileScan.h"
#include "shell/TScanForFilesDlg.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace scan_for_files_test {

namespace {

// Makes the missing parent folders first, since opening a file for writing does not create them.
// The file stays empty; these tests look only at names.
void Touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Songs in any case of the extension, in sub-folders, and in a hidden one.
struct TTree {
    // Removes the folder with everything in it when the tree goes. Of the eight files four count
    // as songs: e.mid, band.bsn and the longer f.tsnv have other extensions, and g.tsn lies in a
    // hidden folder.
    QTemporaryDir Dir;
    TTree()
    {
        for (const char* name :
             {"a.TSN", "b.tsn", "Sub/c.Tsn", "Sub/Deeper/d.tsn", "e.mid", "f.tsnv", ".hidden/g.tsn", "band.bsn"})
            Touch(Path(name));
    }
    QString Path(const char* name) const { return Dir.path() + QLatin1Char('/') + QLatin1String(name); }
    std::string Std(const char* name) const { return Path(name).toStdString(); }
};

} // namespace

TEST(DiskSearch, ScanFindsTheExtensionInAnyCase)
{
    TTree tree;
    std::atomic<bool> cancel{false};
    std::atomic<int> count{0};
    const auto found = ScanFolderForFiles(tree.Dir.path().toStdString(), "*", ".TSN", cancel, count);
    // The order is part of the check: a folder's sub-folders come before its own files, so the
    // deepest file is first.
    EXPECT_EQ(found, (std::vector<std::string>{tree.Std("Sub/Deeper/d.tsn"), tree.Std("Sub/c.Tsn"), tree.Std("a.TSN"),
                                               tree.Std("b.tsn")}));
    EXPECT_EQ(count, 4);
    count = 0;
    EXPECT_EQ(ScanFolderForFiles(tree.Dir.path().toStdString(), "b", ".tsn", cancel, count),
              std::vector<std::string>{tree.Std("b.tsn")});
    // A flag that is set before the call gives an empty list, not a partial one.
    cancel = true;
    EXPECT_TRUE(ScanFolderForFiles(tree.Dir.path().toStdString(), "*", ".TSN", cancel, count).empty());
    EXPECT_TRUE(ScanFolderForFiles(tree.Std("missing"), "*", ".TSN", cancel, count).empty());
    // Only the part before the dot is kept, as the extension is a separate argument of the scan.
    EXPECT_EQ(ScanMaskPart("take.xyz"), "take");
    EXPECT_EQ(ScanMaskPart("*"), "*");
}

TEST(DiskSearch, ThreadedScanCanBeCancelledAndRestarted)
{
    TTree tree;
    TFileScan scan;
    scan.Start(tree.Dir.path().toStdString(), "*", ".BSN");
    // Only band.bsn matches the first scan, so four results show that the second scan replaced it
    // and nothing of the first was left over.
    scan.Start(tree.Dir.path().toStdString(), "*", ".TSN"); // the first one ends first
    QTRY_VERIFY_WITH_TIMEOUT(scan.Finished(), 5000);
    EXPECT_EQ(scan.TakeResults().size(), 4u);
    EXPECT_EQ(scan.Count(), 4);
    scan.Start(tree.Dir.path().toStdString(), "*", ".TSN");
    // A cancelled scan also reaches Finished, and WasCancelled tells the two endings apart. The
    // number of results is not checked, because it depends on how far the thread got.
    scan.Cancel();
    QTRY_VERIFY_WITH_TIMEOUT(scan.Finished(), 5000);
    EXPECT_TRUE(scan.WasCancelled());
}

TEST(DiskSearch, WindowSearchesSelectsAndStores)
{
    TStartedProgram program;
    TTree tree;
    TScanForFilesDlg dlg;
    dlg.show();
    dlg.SetFolder(tree.Dir.path());
    dlg.SetKind(0);
    dlg.MaskEdit->setText(QStringLiteral("*.anything"));
    dlg.ScanBttnClick();
    EXPECT_EQ(dlg.MaskEdit->text(), QStringLiteral("*")); // the part before the dot
    // The macro keeps the event loop running while it waits, so the window can take in the results
    // of the scan thread.
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Scanning(), 5000);
    EXPECT_EQ(dlg.ListBox->count(), 4);
    EXPECT_TRUE(dlg.nFileFoundLabel->text().startsWith(QStringLiteral("4 ")));
    EXPECT_FALSE(dlg.OkBttn->isEnabled());
    // Selected in the order 3, 1, but SelectedFiles answers in list order: row 1 is Sub/c.Tsn and
    // row 3 is b.tsn.
    dlg.ListBox->item(3)->setSelected(true);
    dlg.ListBox->item(1)->setSelected(true);
    EXPECT_TRUE(dlg.OkBttn->isEnabled());
    EXPECT_EQ(dlg.SelectedFiles(), (std::vector<std::string>{tree.Std("Sub/c.Tsn"), tree.Std("b.tsn")}));
    dlg.ListBox->clearSelection();
    EXPECT_FALSE(dlg.OkBttn->isEnabled());

    // Kind 1 looks for the other extension, so band.bsn is the only hit and the four songs of the
    // first search are gone from the list.
    dlg.SetKind(1);
    dlg.ScanBttnClick();
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.Scanning(), 5000);
    ASSERT_EQ(dlg.ListBox->count(), 1);
    dlg.StoreSettings();
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::ScanKind), 1);
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::ScanMask), "*");
    // The folder was set without a slash at its end and is stored with one.
    EXPECT_EQ(GetSetting(*ProgramSettings, Setting::ScanFolder), tree.Dir.path().toStdString() + "/");
    SaveLook(Render(&dlg), QStringLiteral("disk_search"));
}

// Without a kind the click starts no scan and lists nothing, but the label still shows a text.
TEST(DiskSearch, NothingToSearchWithoutAKind)
{
    TStartedProgram program;
    TScanForFilesDlg dlg;
    dlg.SetFolder(QString::fromStdString(DocumentsFolder));
    dlg.SetKind(-1);
    dlg.ScanBttnClick();
    EXPECT_FALSE(dlg.Scanning());
    EXPECT_EQ(dlg.ListBox->count(), 0);
    EXPECT_FALSE(dlg.nFileFoundLabel->text().isEmpty());
}

// The first folder that can be used wins, and the answer ends in a slash. A bare drive such as
// "c:" is passed over like a missing folder, and when both candidates fail the third argument is
// taken.
TEST(DiskSearch, StartFolderFallsBack)
{
    TShellUser user;
    QTemporaryDir a, b;
    const QString gone = a.path() + QStringLiteral("/gone");
    EXPECT_EQ(ScanStartFolder(a.path(), b.path(), QStringLiteral("/docs")), a.path() + QLatin1Char('/'));
    EXPECT_EQ(ScanStartFolder(QStringLiteral("c:"), b.path(), QStringLiteral("/docs")), b.path() + QLatin1Char('/'));
    EXPECT_EQ(ScanStartFolder(gone, gone, QStringLiteral("/docs")), QStringLiteral("/docs/"));
}

TEST(DiskSearch, ShownWithStoredSettings)
{
    TStartedProgram program;
    TTree tree;
    // The settings must be written before the window is built, as nothing later in the test loads
    // them.
    ProgramSettings->SetString(Setting::ScanFolder.Id, tree.Dir.path().toStdString());
    ProgramSettings->SetString(Setting::ScanMask.Id, "b");
    ProgramSettings->SetInteger(Setting::ScanKind.Id, 7); // out of range: songs
    TScanForFilesDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.Folder(), tree.Dir.path() + QLatin1Char('/'));
    EXPECT_EQ(dlg.DirEdit->text(), dlg.Folder());
    EXPECT_EQ(dlg.MaskEdit->text(), QStringLiteral("b"));
    // The stored 7 matches no kind and becomes 0 instead of leaving the window without a choice,
    // as -1 would.
    EXPECT_EQ(dlg.Kind(), 0);
    EXPECT_GE(dlg.width(), 653);
    EXPECT_GE(dlg.height(), 500);
}

} // namespace scan_for_files_test
