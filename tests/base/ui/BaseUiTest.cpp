// The Qt side of the base library: key mapping, file filters, window
// placement, shell file operations, help URLs, the port list box and the
// cursor pictures.
#include "base/FileUtils.h"
#include "base/HotKeys.h"
#include "base/LanguageTexts.h"
#include "base/ProgramFolders.h"
#include "base/ProgramSettings.h"
#include "base/ui/FileDialogs.h"
#include "base/ui/HelpPages.h"
#include "base/ui/KeyMapping.h"
#include "base/ui/PrinterMetrics.h"
#include "base/ui/ProgramCursors.h"
#include "base/PrintPageMetrics.h"
#include "base/SettingIds.h"
#include <QPrinterInfo>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

namespace {

TEST(KeyMapping, EveryDefaultHotKeyMapsBothWays)
{
    // Going both ways matters because key presses arrive as Qt keys while the table holds virtual
    // keys; a key that came back different would never trigger its command.
    for (const auto &def : HotKeyTable) {
        // 0 means the command has no key by default.
        if (def.DefaultKey == 0)
            continue;
        const int qt = VirtualKeyToQtKey(def.DefaultKey);
        EXPECT_NE(qt, 0) << def.SettingId;
        EXPECT_EQ(QtKeyToVirtualKey(qt), def.DefaultKey) << def.SettingId;
    }
    EXPECT_EQ(VirtualKeyToQtKey(32), Qt::Key_Space);
    EXPECT_EQ(VirtualKeyToQtKey(119), Qt::Key_F8);
    EXPECT_EQ(VirtualKeyToQtKey(33), Qt::Key_PageUp);
    EXPECT_EQ(VirtualKeyToQtKey(99), Qt::Key_3); // number pad
    // 0 tells the caller that there is no matching key.
    EXPECT_EQ(VirtualKeyToQtKey(255), 0);
    // The number pad's Enter counts as the main Return key, code 13.
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Enter), 13);
    // 189 is the minus of the main keyboard, not the one on the number pad.
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Minus), 189);
}

TEST(FileDialogs, FiltersIgnoreCase)
{
    // Each pattern is listed in both cases because matching may depend on case. "*.*" becomes "*",
    // since otherwise a file without a dot in its name would be hidden.
    const QString f = ConvertFileFilter(QStringLiteral("Songs|*.tsn;*.bsn|Alle Dateien|*.*"));
    EXPECT_EQ(f, QStringLiteral("Songs (*.tsn *.TSN *.bsn *.BSN);;Alle Dateien (*)"));
    // Takes the text between the first pair of brackets, so only the song patterns are tried and
    // not the "*" that matches everything.
    const QStringList patterns = f.section(QLatin1Char('('), 1, 1).section(QLatin1Char(')'), 0, 0).split(' ');
    auto listed = [&](const QString &name) {
        for (const QString &p : patterns)
            if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(name).hasMatch())
                return true;
        return false;
    };
    EXPECT_TRUE(listed(QStringLiteral("SONG.TSN")));
    EXPECT_TRUE(listed(QStringLiteral("song.tsn")));
    EXPECT_TRUE(listed(QStringLiteral("band.BSN")));
    EXPECT_FALSE(listed(QStringLiteral("song.mid")));
}

TEST(FileDialogs, PlaceNearPoint)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    // The window starts at the point's x and is centred on its y: 400 - 100 / 2 = 350. At y = 30
    // that would be -20, above the screen, so the window moves down.
    EXPECT_EQ(PlaceNearPoint(size, {300, 400}, screen), QPoint(300, 350));
    EXPECT_EQ(PlaceNearPoint(size, {300, 30}, screen), QPoint(300, 70));   // near the top
    EXPECT_EQ(PlaceNearPoint(size, {300, 700}, screen), QPoint(300, 660)); // near the bottom
}

TEST(FileDialogs, ShellFileOperations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.tsn"));
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Closed before the copy so that its content is on disk.
    f.close();
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString sub = dir.filePath(QStringLiteral("sub"));

    // 0 reports success and 1 failure, the reverse of a bool. Copying takes a folder as target,
    // renaming takes the full new name.
    EXPECT_EQ(ShellFileOperation(foCopy, {a}, sub), 0);
    EXPECT_TRUE(QFile::exists(sub + QStringLiteral("/a.tsn")));
    EXPECT_EQ(ShellFileOperation(foRename, {a}, dir.filePath(QStringLiteral("b.tsn"))), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.tsn"))));
    EXPECT_EQ(ShellFileOperation(foMove, {dir.filePath(QStringLiteral("missing"))}, sub), 1);

    // Delete goes to the trash of a home of our own.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    // On Linux the trash lies below this folder, so the test file does not end up in the user's
    // own trash.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    EXPECT_EQ(ShellFileOperation(foDelete, {dir.filePath(QStringLiteral("b.tsn"))}, {}), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("b.tsn"))));
    // qgetenv gives an empty result for a variable that is not set, and that one is removed again
    // rather than set to nothing.
    if (savedData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

TEST(HelpPages, UrlIsAFileUrlWithTheTopic)
{
    QTemporaryDir dir;
    // The data folder is shared by the whole process; the test points it at its own folder and
    // must put it back for later tests.
    const std::string saved = ProgramDataFolder;
    // File names are appended directly, so the folder has to end with a slash.
    ProgramDataFolder = dir.path().toStdString() + "/";
    QDir(dir.path()).mkpath(QStringLiteral("HelpD"));
    QFile page(dir.filePath(QStringLiteral("HelpD/Help_D.htm")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    // Drops any loaded settings so that an earlier test's language cannot choose another page than
    // the one made above.
    ProgramSettings.reset();
    const QUrl url = HelpTopicUrl(QStringLiteral("?71,a7,a71"));
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), dir.filePath(QStringLiteral("HelpD/Help_D.htm")));
    // The question mark only introduces the topic; it is not part of the query, or the address
    // would carry two.
    EXPECT_EQ(url.query(), QStringLiteral("71,a7,a71"));
    ProgramDataFolder = dir.path().toStdString() + "/none/";
    // When the page does not exist the result is an invalid URL, which the caller can test before
    // opening anything.
    EXPECT_FALSE(HelpTopicUrl(QStringLiteral("?1")).isValid());
    ProgramDataFolder = saved;
}

TEST(FileDialogs, MidiOutPortList)
{
    QComboBox box;
    // Stands in for the real port list so that the result does not depend on the machine's MIDI
    // devices.
    SetMidiOutPortLister([] {
        return std::vector<TMidiOutPortInfo>{{"Synth", false}, {std::string(40, 'P'), true}};
    });
    FillMidiOutDeviceCombo(&box, 1, QIcon(), QIcon());
    // Taken out before the checks, because a failing ASSERT leaves the test at once and would keep
    // it installed.
    SetMidiOutPortLister({});
    ASSERT_EQ(box.count(), 2);
    // Port names are cut to 32 characters; this one had 40.
    EXPECT_EQ(box.itemText(1).size(), 32);
    EXPECT_EQ(box.currentIndex(), 1);
    // Without ports the old entries must go, and a selected index past the end does no harm.
    FillMidiOutDeviceCombo(&box, 5, QIcon(), QIcon());
    EXPECT_EQ(box.count(), 0);
}

TEST(ProgramCursors, EveryCursorIsDrawn)
{
    const char *names[] = {"MOVE",      "COPY",  "PLUSMINUSKLEIN", "COPYIN",   "CUT",     "DELETE",
                           "STAMP",     "DELETEGOM", "MELT",       "MULTISELECT", "SELECT", "INSERTPEN",
                           "PLUSMINUS", "INSERT",    "STIFTNEU",   "RUBBER",  "LINE",    "BOXLEFT",
                           "BOXRIGHT"};
    // A contact sheet of all cursors on light and dark ground, for a look.
    QImage sheet(int(std::size(names)) * 40, 80, QImage::Format_ARGB32);
    sheet.fill(QColor(224, 222, 216));
    // Declared after the sheet so that it is destroyed first, even when an ASSERT leaves the loop
    // early.
    QPainter p(&sheet);
    p.fillRect(0, 40, sheet.width(), 40, QColor(40, 40, 48));
    int x = 4;
    for (const char *name : names) {
        const QImage img = CursorPicture(QLatin1String(name), 2.0);
        ASSERT_FALSE(img.isNull()) << name;
        // A scale of 2 doubles a cursor 32 pixels wide.
        EXPECT_EQ(img.width(), 64);
        int inked = 0;
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                inked += qAlpha(img.pixel(xx, yy)) > 0;
        // A picture can have the right size and still be fully transparent, so the visible pixels
        // are counted.
        EXPECT_GT(inked, 100) << name;
        p.drawImage(QPoint(x, 4), img);
        p.drawImage(QPoint(x, 44), img);
        x += 40;
    }
    // The painter has to let go of the sheet before it is saved.
    p.end();
    // The sheet is only for looking at; the test does not depend on whether it could be written.
    sheet.save(QStringLiteral(MV_BINARY_DIR "/tests/base/cursors.png"));
    EXPECT_TRUE(CursorPicture(QStringLiteral("NONE")).isNull());

    // The cursors are looked up by number, and the table behind that has to be filled first.
    LoadProgramCursors();
    EXPECT_EQ(ProgramCursor(1).hotSpot(), QPoint(16, 16));
    // A number without a picture falls back to the plain arrow.
    EXPECT_EQ(ProgramCursor(4).shape(), Qt::ArrowCursor);
    EXPECT_EQ(ProgramCursor(-20).shape(), Qt::BitmapCursor);
}

TEST(PrinterMetrics, FallbackWithoutPrinterAndSaneFiguresWithOne)
{
    // The setup is computed with the provider in place, which is then removed before the checks so
    // that later tests do not use it.
    InstallPrinterMetricsProvider();
    TConfigFile store("unused", ProgramSettingsVersion);
    store.ResetToHeader();
    const TPrintPageSetup s = LoadPrintPageSetup(store);
    SetPrinterMetricsProvider({});
    // Both outcomes are right, depending on the machine. Without a printer the figures are fixed
    // and can be compared exactly; with one only their ranges can be checked.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(s.PrintableWidth, 4836);
        EXPECT_EQ(s.PrintableHeight, 6916);
        EXPECT_DOUBLE_EQ(s.Scale, 1.0);
    } else {
        EXPECT_GT(s.Dpi, 0);
        EXPECT_GE(s.OffsetX, 0);
        EXPECT_LT(s.OffsetX, s.PageWidth);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // CTest lists the tests without the test environment: no display then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Reads the platform variable while being built, so the lines above must come first. Cursors
    // and widgets need it to exist, so it stays alive while the tests run. It also takes its own
    // options out of argv before the test library sees them.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
