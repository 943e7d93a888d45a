#include "shell/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int LengthBytes = 4;
// A sender that connects and then stalls is dropped after this.
constexpr int ReadTimeoutMs = 2000;
constexpr int ListenBacklog = 16;
constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;
constexpr int MsPerSecond = 1000;
constexpr int UsPerMs = 1000;

uint32_t ReadLength(const QByteArray& bytes)
{
    uint32_t n = 0;
    for (int i = LengthBytes - 1; i >= 0; --i)
        n = (n << 8) | uint8_t(bytes[i]);
    return n;
}

// False for a path that does not fit a socket address.
bool FillAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

int NewSocket(int flags) { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0); }

void SetSendTimeout(int fd, int ms)
{
    const timeval tv{ms / MsPerSecond, (ms % MsPerSecond) * UsPerMs};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// No SIGPIPE when the running program has already closed the connection.
bool SendAll(int fd, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

} // namespace

// One sender's connection and the bytes it has sent so far.
class TInstancePeer : public QObject {
public:
    TInstancePeer(int fd, QObject* parent)
        : QObject(parent), FFd(fd), FNotifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {}
    ~TInstancePeer() override { Close(); }

    QSocketNotifier* Notifier() const { return FNotifier; }
    const QByteArray& Buffer() const { return FBuffer; }
    bool Ended() const { return FEnded; }
    bool Done() const { return FDone; }
    void SetDone() { FDone = true; }

    // Reads what has arrived, but never much beyond the largest message.
    void ReadAvailable()
    {
        char chunk[MaxOpenRequestBytes];
        while (FFd >= 0 && FBuffer.size() <= LengthBytes + MaxOpenRequestBytes) {
            const ssize_t n = ::read(FFd, chunk, sizeof chunk);
            if (n > 0) {
                FBuffer.append(chunk, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                FEnded = true;
            return;
        }
    }
    void Close()
    {
        if (FFd < 0)
            return;
        FNotifier->setEnabled(false);
        ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
    QSocketNotifier* FNotifier;
    QByteArray FBuffer;
    bool FEnded = false;
    bool FDone = false;
};

namespace {

// Letters, digits, "-" and "." stay; anything else that could reach a
// file name becomes "_".
QString FileNameSafe(const QString& text)
{
    QString safe;
    for (QChar c : text)
        safe += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') ? c : QLatin1Char('_');
    return safe;
}

// An X display without the "unix" host and the screen number: ":0.1" and
// "unix:0" are the display of ":0".
QString XDisplayOf(QString display)
{
    if (display.startsWith(QLatin1String("unix:")))
        display.remove(0, 4);
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon < 0 ? 0 : colon);
    if (colon >= 0 && dot > colon)
        display.truncate(dot);
    return display;
}

QString Environment(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

} // namespace

QString DesktopMark(const QString& display, const QString& waylandDisplay, const QString& session)
{
    if (!display.isEmpty())
        return QStringLiteral("x") + FileNameSafe(XDisplayOf(display));
    if (!waylandDisplay.isEmpty())
        return QStringLiteral("w") + FileNameSafe(waylandDisplay);
    if (!session.isEmpty())
        return QStringLiteral("s") + FileNameSafe(session);
    return {};
}

QString InstanceNameFor(uint32_t uid, const QString& runtimeFolder, const QString& display,
                        const QString& waylandDisplay, const QString& session)
{
    QString base = QStringLiteral("melvado-%1").arg(uid);
    const QString mark = DesktopMark(display, waylandDisplay, session);
    if (!mark.isEmpty())
        base += QLatin1Char('-') + mark;
    if (!runtimeFolder.isEmpty() && QFileInfo(runtimeFolder).isDir())
        return QDir(runtimeFolder).filePath(base);
    return base;
}

QString DefaultInstanceName()
{
    // The runtime folder only when the environment names it: Qt makes up a
    // folder of its own for a missing one, which every session would share.
    const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                                ? QString()
                                : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return InstanceNameFor(getuid(), runtime, Environment("DISPLAY"), Environment("WAYLAND_DISPLAY"),
                           Environment("XDG_SESSION_ID"));
}

QString InstanceSocketPath(const QString& name)
{
    if (QDir::isAbsolutePath(name))
        return name;
    return QDir(QDir::tempPath()).filePath(name);
}

QString ResolveStartArgument(const QString& argument, const QString& folder)
{
    if (argument.isEmpty())
        return {};
    return QDir::cleanPath(QDir(folder).absoluteFilePath(argument));
}

QByteArray EncodeOpenRequest(const QString& absolutePath)
{
    const QByteArray text = absolutePath.toUtf8();
    if (text.isEmpty() || text.size() > MaxOpenRequestBytes)
        return {};
    QByteArray message(LengthBytes, '\0');
    for (int i = 0; i < LengthBytes; ++i)
        message[i] = char((uint32_t(text.size()) >> (8 * i)) & 0xFF);
    return message + text;
}

std::optional<QString> DecodeOpenRequest(const QByteArray& message)
{
    if (message.size() < LengthBytes)
        return std::nullopt;
    const uint32_t n = ReadLength(message);
    if (n == 0 || n > uint32_t(MaxOpenRequestBytes) || qsizetype(n) != message.size() - LengthBytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(message.mid(LengthBytes));
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

bool IsAcceptableOpenPath(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.exists() && info.isFile();
}

bool IsHandedOverFolder(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isAbsolute() && info.isDir();
}

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent), FName(std::move(name)) {}

TSingleInstance::~TSingleInstance() { Close(); }

bool TSingleInstance::SendToRunning(const QString& argument, const QString& folder, int timeoutMs)
{
    sockaddr_un address;
    if (!FillAddress(QFile::encodeName(InstanceSocketPath(FName)), address))
        return false;
    const int fd = NewSocket(0);
    if (fd < 0)
        return false;
    // Also bounds the wait for a running program whose queue is full.
    SetSendTimeout(fd, timeoutMs);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray message = EncodeOpenRequest(ResolveStartArgument(argument, folder));
    if (!message.isEmpty())
        SendAll(fd, message);
    ::close(fd);
    return true;
}

bool TSingleInstance::Listen()
{
    if (FListenFd >= 0)
        return true;
    if (!BindInPlace(InstanceSocketPath(FName)))
        return false;
    FNotifier = new QSocketNotifier(FListenFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
    return true;
}

// The socket is bound in a folder of its own that only this user can enter,
// made owner-only there and only then linked under its name: nobody else
// can connect to it in between.
bool TSingleInstance::BindInPlace(const QString& path)
{
    const QByteArray target = QFile::encodeName(path);
    sockaddr_un address;
    if (!FillAddress(target, address))
        return false;
    QByteArray folder = target + ".XXXXXX";
    if (!::mkdtemp(folder.data()))
        return false;
    const QByteArray privatePath = folder + "/s";
    int fd = -1;
    bool ok = FillAddress(privatePath, address) && (fd = NewSocket(SOCK_NONBLOCK)) >= 0
              && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
              && ::chmod(privatePath.constData(), OwnerOnly) == 0 && ::listen(fd, ListenBacklog) == 0;
    if (ok && ::link(privatePath.constData(), target.constData()) != 0) {
        // Nobody answered SendToRunning, so a socket file left by a program
        // that did not end cleanly is in the way.
        ok = errno == EEXIST && ::unlink(target.constData()) == 0
             && ::link(privatePath.constData(), target.constData()) == 0;
    }
    ::unlink(privatePath.constData());
    ::rmdir(folder.constData());
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    FListenFd = fd;
    FBoundPath = path;
    return true;
}

void TSingleInstance::Close()
{
    if (FListenFd < 0)
        return;
    delete FNotifier;
    FNotifier = nullptr;
    ::close(FListenFd);
    FListenFd = -1;
    QFile::remove(FBoundPath);
}

void TSingleInstance::Accept()
{
    for (;;) {
        const int fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        auto* peer = new TInstancePeer(fd, this);
        connect(peer->Notifier(), &QSocketNotifier::activated, this, [this, peer] { ReadFrom(peer); });
        QTimer::singleShot(ReadTimeoutMs, peer, [peer] {
            peer->Close();
            peer->deleteLater();
        });
        ReadFrom(peer);
    }
}

void TSingleInstance::ReadFrom(TInstancePeer* peer)
{
    if (peer->Done())
        return;
    peer->ReadAvailable();
    const QByteArray& buffer = peer->Buffer();
    const bool tooLong = buffer.size() > LengthBytes + MaxOpenRequestBytes;
    const bool complete = buffer.size() >= LengthBytes && buffer.size() >= LengthBytes + qsizetype(ReadLength(buffer));
    if (!tooLong && !complete && !peer->Ended())
        return;
    peer->SetDone();
    std::optional<QString> path;
    if (!tooLong)
        path = DecodeOpenRequest(buffer);
    // The connection is closed before anything is opened: opening a file
    // may show a modal dialog, whose event loop would otherwise run inside
    // this handler while the connection is deleted under it.
    peer->Close();
    peer->deleteLater();
    if (path && (IsAcceptableOpenPath(*path) || IsHandedOverFolder(*path)))
        QueueRequest(*path);
}

void TSingleInstance::QueueRequest(const QString& path)
{
    QMetaObject::invokeMethod(
        this, [this, path] { emit FileRequested(path); }, Qt::QueuedConnection);
}
