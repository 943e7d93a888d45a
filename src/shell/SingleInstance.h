#pragma once
// One running program per user.  A second start finds the first through a
// local socket, hands over the file it was started with and ends before it
// opens the settings or writes anything.  The message is the file's
// absolute path (resolved in the second start's own folder) in UTF-8,
// behind a 4-byte little-endian length, at most MaxOpenRequestBytes.  The
// running program takes only an absolute path naming an existing regular
// file; anything else is dropped.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

class QSocketNotifier;
class TInstancePeer;

constexpr int MaxOpenRequestBytes = 4096;

// The socket name of this user on this desktop: "melvado-<uid>" and the
// desktop's mark, in the user's runtime folder when there is one, else in
// the temporary folder.  The mark is the display (X or Wayland) or, without
// one, the login session: every session of a user may share one runtime
// folder, or have none, and a file handed to a program on another screen
// opens where the user cannot see it.
QString DefaultInstanceName();
// The same from the values of the environment; an empty runtime folder
// stands for none.
QString InstanceNameFor(uint32_t uid, const QString& runtimeFolder, const QString& display,
                        const QString& waylandDisplay, const QString& session);
// The mark of a desktop in a socket name: one display reached by its two
// spellings (":0" and "unix:0.0") gives one mark; empty without any.
QString DesktopMark(const QString& display, const QString& waylandDisplay, const QString& session);
// The socket file a name stands for: a relative name lives in the
// temporary folder.
QString InstanceSocketPath(const QString& name);

// The argument resolved against `folder` when it is relative.
QString ResolveStartArgument(const QString& argument, const QString& folder);
// Empty for a path that does not fit the limit.
QByteArray EncodeOpenRequest(const QString& absolutePath);
// The path of a complete message; nothing for a short, oversized or
// mismatched length or bytes that are not UTF-8.
std::optional<QString> DecodeOpenRequest(const QByteArray& message);
// Absolute, existing, a regular file (after links are followed).
bool IsAcceptableOpenPath(const QString& path);
// Absolute and an existing folder: nothing is opened, the user is told, as
// at a start with a folder for its file.
bool IsHandedOverFolder(const QString& path);

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(QString name, QObject* parent = nullptr);
    ~TSingleInstance() override;

    const QString& Name() const { return FName; }

    // True when a running program answered: the argument (when not empty)
    // was sent to it and this start should end.  False when none answers
    // (none runs, or its socket is stale or refuses).
    bool SendToRunning(const QString& argument, const QString& folder, int timeoutMs = 1000);
    // Starts listening, removing a stale socket of the same name first.
    bool Listen();

signals:
    // An accepted request from a second start, sent from the event loop
    // once the socket that brought it is closed.
    void FileRequested(const QString& path);

private:
    bool BindInPlace(const QString& path);
    void Accept();
    void ReadFrom(TInstancePeer* peer);
    void QueueRequest(const QString& path);
    void Close();

    QString FName;
    // The operating system's socket rather than Qt Network's: that library
    // and the ones it brings would load before the first window.
    int FListenFd = -1;
    QString FBoundPath;
    QSocketNotifier* FNotifier = nullptr;
};
