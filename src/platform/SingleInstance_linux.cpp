/*
 * Keeps one instance per user on Linux with a lock file and a local socket, both named by
 * SessionPath. Acquire takes the lock. Listen then opens a socket server, and each line it reads
 * becomes a Take call. Send runs in a second instance with a plain socket, and it retries while
 * the first instance may still be starting. Release closes the server before it gives up the lock.
 */
#include "SingleInstance.h"


#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
QString SessionPath(const char* suffix)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    // For uid 1000 with XDG_RUNTIME_DIR set to /run/user/1000, the suffix "socket" gives
    // "/run/user/1000/peerglow-1000.socket". The uid in the name keeps the lock and socket of each
    // user apart, even in the shared temporary folder.
    return dir + QStringLiteral("/peerglow-%1.%2").arg(getuid()).arg(QLatin1String(suffix));
}

// A plain socket: a second instance has no application object and must not need one.
bool SendOnce(const QByteArray& path, const QByteArray& message)
{
    sockaddr_un address {};
    // The path must be shorter than sun_path, so that the zeroed address keeps a terminating NUL
    // after the copy.
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // When connect fails, the short-circuit below skips send and the descriptor is still closed.
    bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    // The listener reads whole lines, so the newline is what lets it take the message.
    const QByteArray line = message + '\n';
    // MSG_NOSIGNAL turns a peer that has closed into a failed send instead of a SIGPIPE.
    sent = sent && send(fd, line.constData(), line.size(), MSG_NOSIGNAL) == line.size();
    close(fd);
    return sent;
}

QString SocketPath()
{
    return SessionPath("socket");
}
}

struct TSingleInstance::TSession {
    // Null while the lock is not held: after a failed tryLock or after Release.
    std::unique_ptr<QLockFile> Lock;
    QLocalServer* Server = nullptr;
};

// The session always exists; only its members come and go.
TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent), FSession(std::make_unique<TSession>()) {}

// The lock goes with the session, and the server goes with this object as its parent.
TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::Acquire()
{
    auto& lock = FSession->Lock;
    lock = std::make_unique<QLockFile>(SessionPath("lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        const bool held = lock->error() == QLockFile::LockFailedError;
        lock.reset();
        // Without a usable lock directory the program still runs, only unguarded.
        if (held)
            return false;
    }
    return true;
}

void TSingleInstance::Listen()
{
    auto* server = new QLocalServer(this);
    FSession->Server = server;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(SocketPath()); // left by an instance that crashed; the lock is ours now
    server->listen(SocketPath());
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        // The loop drains every connection that is waiting, since one signal may stand for
        // several.
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            // Each socket is deleted when its sender disconnects. SendOnce closes right after
            // sending, so this happens for each message.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // A partial line stays in the socket until its newline arrives; trimmed drops that
                // newline.
                while (socket->canReadLine())
                    Take(socket->readLine().trimmed());
            });
        }
    });
}

void TSingleInstance::Release()
{
    // The server goes first, so no message is taken once another process can hold the lock.
    delete FSession->Server;
    FSession->Server = nullptr;
    FSession->Lock.reset();
}

bool TSingleInstance::Send(const QByteArray& message)
{
    // The running instance may hold the lock but not listen yet: it is still starting.
    const QByteArray path = QFile::encodeName(SocketPath());
    // There are 30 tries 50 ms apart, so the sender gives up after about 1.5 seconds.
    for (int attempt = 0; attempt < 30; ++attempt) {
        if (SendOnce(path, message))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
