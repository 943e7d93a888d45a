#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr int LengthBytes = 4;
// A sender that connects and then stalls is dropped after this.
constexpr int ReadTimeoutMs = 2000;

uint32_t ReadLength(const QByteArray& bytes)
{
    uint32_t n = 0;
    for (int i = LengthBytes - 1; i >= 0; --i)
        n = (n << 8) | uint8_t(bytes[i]);
    return n;
}

} // namespace

QString DefaultInstanceName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString base = QStringLiteral("melvado-%1").arg(getuid());
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(base);
    return base;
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

TSingleInstance::TSingleInstance(QString name, QObject* parent) : QObject(parent), FName(std::move(name)) {}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::SendToRunning(const QString& argument, const QString& folder, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(FName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray message = EncodeOpenRequest(ResolveStartArgument(argument, folder));
    if (!message.isEmpty()) {
        socket.write(message);
        socket.waitForBytesWritten(timeoutMs);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool TSingleInstance::Listen()
{
    if (!FServer) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
    }
    if (FServer->listen(FName))
        return true;
    // Nobody answered SendToRunning, so a socket file left by a program
    // that did not end cleanly is in the way.
    QLocalServer::removeServer(FName);
    return FServer->listen(FName);
}

void TSingleInstance::Accept()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            ReadFrom(socket);
            socket->deleteLater();
        });
        QTimer::singleShot(ReadTimeoutMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket);
    }
}

void TSingleInstance::ReadFrom(QLocalSocket* socket)
{
    if (socket->property("mvDone").toBool())
        return;
    QByteArray buffer = socket->property("mvBuffer").toByteArray();
    buffer += socket->readAll();
    const bool tooLong = buffer.size() > LengthBytes + MaxOpenRequestBytes;
    const bool complete = buffer.size() >= LengthBytes && buffer.size() >= LengthBytes + qsizetype(ReadLength(buffer));
    const bool ended = socket->state() != QLocalSocket::ConnectedState;
    if (!tooLong && !complete && !ended) {
        socket->setProperty("mvBuffer", buffer);
        return;
    }
    socket->setProperty("mvDone", true);
    socket->setProperty("mvBuffer", QByteArray());
    std::optional<QString> path;
    if (!tooLong)
        path = DecodeOpenRequest(buffer);
    // The socket is answered and closed before anything is opened: opening
    // a file may show a modal dialog, whose event loop would otherwise run
    // inside this handler while the socket is deleted under it.
    socket->abort();
    if (path && IsAcceptableOpenPath(*path))
        QueueRequest(*path);
}

void TSingleInstance::QueueRequest(const QString& path)
{
    QMetaObject::invokeMethod(
        this, [this, path] { emit FileRequested(path); }, Qt::QueuedConnection);
}
