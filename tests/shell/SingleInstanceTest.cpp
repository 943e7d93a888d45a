#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace single_instance_test {

namespace {

QString Touch(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

// Waits until the spy has a signal or the time is up.
bool WaitFor(QSignalSpy& spy, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (spy.isEmpty() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !spy.isEmpty();
}

// Sends raw bytes the way a broken or hostile sender might.
void SendRaw(const QString& server, const QByteArray& bytes)
{
    QLocalSocket s;
    s.connectToServer(server);
    ASSERT_TRUE(s.waitForConnected(1000));
    s.write(bytes);
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
}

} // namespace

TEST(SingleInstanceTest, MessageFormat)
{
    const QString path = QStringLiteral("/home/u/Songs/Grüße.tsn");
    const QByteArray m = EncodeOpenRequest(path);
    ASSERT_EQ(m.size(), 4 + path.toUtf8().size());
    EXPECT_EQ(uint8_t(m[0]), path.toUtf8().size());
    EXPECT_EQ(DecodeOpenRequest(m), path);

    struct Case {
        const char* What;
        QByteArray Bytes;
    };
    QByteArray tooLong = EncodeOpenRequest(QString(4096, QLatin1Char('a')));
    QByteArray longer(4, '\0');
    longer[0] = char(0x01);
    longer[1] = char(0x10); // 4097
    longer += QByteArray(4097, 'a');
    const Case refused[] = {
        {"empty", {}},
        {"short header", QByteArray("\x05\x00", 2)},
        {"length beyond the bytes", QByteArray("\x09\x00\x00\x00/a/b", 8)},
        {"length below the bytes", QByteArray("\x01\x00\x00\x00/a/b", 8)},
        {"over 4096 bytes", longer},
        {"not UTF-8", QByteArray("\x03\x00\x00\x00/\xff\xfe", 7)},
        {"zero length", QByteArray("\x00\x00\x00\x00", 4)},
        {"embedded NUL", QByteArray("\x03\x00\x00\x00/a\x00", 7)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(DecodeOpenRequest(c.Bytes).has_value());
    }
    EXPECT_FALSE(tooLong.isEmpty()); // exactly 4096 bytes still fits
    EXPECT_TRUE(EncodeOpenRequest(QString(4097, QLatin1Char('a'))).isEmpty());
}

TEST(SingleInstanceTest, OnlyExistingRegularFilesByAbsolutePath)
{
    QTemporaryDir dir;
    const QString file = Touch(dir, QStringLiteral("song.tsn"));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    EXPECT_TRUE(IsAcceptableOpenPath(file));
    EXPECT_FALSE(IsAcceptableOpenPath(QStringLiteral("song.tsn")));
    EXPECT_FALSE(IsAcceptableOpenPath(dir.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(IsAcceptableOpenPath(dir.filePath(QStringLiteral("missing.tsn"))));
    EXPECT_FALSE(IsAcceptableOpenPath(QStringLiteral("/dev/null")));
    EXPECT_FALSE(IsAcceptableOpenPath(QString()));
    // A folder is handed over to be told about, not opened.
    EXPECT_TRUE(IsHandedOverFolder(dir.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(IsHandedOverFolder(QStringLiteral("folder")));
    EXPECT_FALSE(IsHandedOverFolder(file));
    EXPECT_EQ(ResolveStartArgument(QStringLiteral("a/../song.tsn"), dir.path()), file);
    EXPECT_EQ(ResolveStartArgument(file, QStringLiteral("/elsewhere")), file);
}

TEST(SingleInstanceTest, SecondStartHandsItsFileToTheRunningOne)
{
    QTemporaryDir dir;
    const QString file = Touch(dir, QStringLiteral("song.tsn"));
    const QString nameA = dir.filePath(QStringLiteral("a.sock"));
    const QString nameB = dir.filePath(QStringLiteral("b.sock"));
    TSingleInstance running(nameA);
    ASSERT_TRUE(running.Listen());
    QSignalSpy spy(&running, &TSingleInstance::FileRequested);

    // No program listens on B: that start goes on normally.
    TSingleInstance other(nameB);
    EXPECT_FALSE(other.SendToRunning(QStringLiteral("song.tsn"), dir.path(), 300));

    // A relative argument is resolved in the second start's own folder.
    TSingleInstance second(nameA);
    EXPECT_TRUE(second.SendToRunning(QStringLiteral("song.tsn"), dir.path()));
    ASSERT_TRUE(WaitFor(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), file);

    // Without an argument the second start ends and nothing is opened.
    EXPECT_TRUE(second.SendToRunning(QString(), dir.path()));
    EXPECT_FALSE(WaitFor(spy, 300));
}

TEST(SingleInstanceTest, RequestsComeAfterTheirSocketIsClosedInTheirOrder)
{
    QTemporaryDir dir;
    const QString first = Touch(dir, QStringLiteral("first.mid"));
    const QString second = Touch(dir, QStringLiteral("second.tsn"));
    const QString name = dir.filePath(QStringLiteral("a.sock"));
    TSingleInstance running(name);
    ASSERT_TRUE(running.Listen());
    QStringList opened;
    QObject::connect(&running, &TSingleInstance::FileRequested, [&](const QString& path) {
        opened << path;
        // What a modal import dialog does: an event loop of its own, long
        // enough for the sender to end and its socket to go.
        QEventLoop dialog;
        QTimer::singleShot(300, &dialog, &QEventLoop::quit);
        dialog.exec();
    });
    TSingleInstance sender(name);
    ASSERT_TRUE(sender.SendToRunning(first, dir.path()));
    ASSERT_TRUE(sender.SendToRunning(second, dir.path()));
    QElapsedTimer t;
    t.start();
    while (opened.size() < 2 && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opened, (QStringList{first, second}));
    // The server still answers afterwards.
    QSignalSpy spy(&running, &TSingleInstance::FileRequested);
    ASSERT_TRUE(sender.SendToRunning(first, dir.path()));
    EXPECT_TRUE(WaitFor(spy));
}

TEST(SingleInstanceTest, BadRequestsAreIgnored)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.sock"));
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    TSingleInstance running(name);
    ASSERT_TRUE(running.Listen());
    QSignalSpy spy(&running, &TSingleInstance::FileRequested);
    SendRaw(name, EncodeOpenRequest(QStringLiteral("relative.tsn")));
    SendRaw(name, EncodeOpenRequest(dir.filePath(QStringLiteral("missing.tsn"))));
    SendRaw(name, QByteArray(10000, 'z'));
    SendRaw(name, QByteArray("\x10\x00"));
    EXPECT_FALSE(WaitFor(spy, 500));
    // The server still answers after all that.
    const QString file = Touch(dir, QStringLiteral("ok.tsn"));
    SendRaw(name, EncodeOpenRequest(file));
    ASSERT_TRUE(WaitFor(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), file);
    // A folder is passed on, so that the program tells the user what it is.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    SendRaw(name, EncodeOpenRequest(folder));
    ASSERT_TRUE(WaitFor(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), folder);
}

TEST(SingleInstanceTest, StaleSocketIsReplaced)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("stale.sock"));
    Touch(dir, QStringLiteral("stale.sock")); // left behind by a crashed program
    TSingleInstance second(name);
    EXPECT_FALSE(second.SendToRunning(QString(), dir.path(), 300));
    TSingleInstance running(name);
    EXPECT_TRUE(running.Listen());
}

TEST(SingleInstanceTest, TheSocketIsTheOwnersAndASilentSenderBlocksNobody)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.sock"));
    auto running = std::make_unique<TSingleInstance>(name);
    ASSERT_TRUE(running->Listen());
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing but the socket is left in its folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{"a.sock"});

    QSignalSpy spy(running.get(), &TSingleInstance::FileRequested);
    QLocalSocket silent;
    silent.connectToServer(name);
    ASSERT_TRUE(silent.waitForConnected(1000));
    const QString file = Touch(dir, QStringLiteral("ok.tsn"));
    SendRaw(name, EncodeOpenRequest(file));
    ASSERT_TRUE(WaitFor(spy));
    EXPECT_EQ(spy.takeFirst().at(0).toString(), file);

    // A name longer than a socket address holds: no socket, no crash.
    TSingleInstance tooLong(dir.filePath(QString(200, QLatin1Char('n'))));
    EXPECT_FALSE(tooLong.Listen());
    EXPECT_FALSE(tooLong.SendToRunning(file, dir.path(), 300));

    // The socket file goes with the program.
    running.reset();
    EXPECT_FALSE(QFileInfo::exists(name));
}

} // namespace single_instance_test

namespace single_instance_test {

// The socket is found per user and desktop, with or without a runtime
// folder: two displays, a display written two ways, a Wayland desktop, a
// session without a display.
TEST(SingleInstanceTest, EachDesktopOfAUserHasItsOwnName)
{
    QTemporaryDir runtime;
    const struct {
        const char* What;
        QString Runtime, Display, Wayland, Session;
        QString Name;
    } cases[] = {
        {"X display, no runtime folder", {}, ":0", {}, "3", "melvado-1000-x_0"},
        {"the display's screen and host", {}, "unix:0.1", {}, {}, "melvado-1000-x_0"},
        {"another display", {}, ":1", {}, "3", "melvado-1000-x_1"},
        {"a remote display", {}, "localhost:10.0", {}, {}, "melvado-1000-xlocalhost_10"},
        {"Wayland", {}, {}, "wayland-0", "3", "melvado-1000-wwayland-0"},
        {"a session without a display", {}, {}, {}, "c2", "melvado-1000-sc2"},
        {"nothing to tell desktops apart", {}, {}, {}, {}, "melvado-1000"},
        {"a slash in a display name", {}, "../x:0", {}, {}, "melvado-1000-x.._x_0"},
        {"in the runtime folder", runtime.path(), ":0", {}, {}, QDir(runtime.path()).filePath("melvado-1000-x_0")},
        {"a runtime folder that is none", runtime.filePath("gone"), ":0", {}, {}, "melvado-1000-x_0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstanceNameFor(1000, c.Runtime, c.Display, c.Wayland, c.Session), c.Name) << c.What;
}

// Without a runtime folder a start on a second display finds no program
// there, even with one running on the first display: it starts its own.
TEST(SingleInstanceTest, AStartOnAnotherDisplayReachesNoProgramOfTheFirst)
{
    const uint32_t uid = 4000000000u; // no real user's
    TSingleInstance first(InstanceNameFor(uid, {}, QStringLiteral(":0"), {}, {}));
    ASSERT_TRUE(first.Listen());
    QSignalSpy spy(&first, &TSingleInstance::FileRequested);
    TSingleInstance otherDisplay(InstanceNameFor(uid, {}, QStringLiteral(":1"), {}, {}));
    EXPECT_FALSE(otherDisplay.SendToRunning(QString(), QDir::currentPath(), 300));
    TSingleInstance sameDisplay(InstanceNameFor(uid, {}, QStringLiteral(":0.0"), {}, {}));
    EXPECT_TRUE(sameDisplay.SendToRunning(QString(), QDir::currentPath(), 300));
}

} // namespace single_instance_test
