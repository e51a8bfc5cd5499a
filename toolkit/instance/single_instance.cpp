#include "toolkit/instance/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// One line: "brindle:activate", or "brindle:open " and the folder, percent-encoded, so that no
// name can end the line early or carry another request.
const QByteArray kRequest = QByteArrayLiteral("brindle:activate\n");
const QByteArray kOpenRequest = QByteArrayLiteral("brindle:open ");
const QByteArray kAck = QByteArrayLiteral("ok\n");
constexpr qsizetype kMaxFolderBytes = 4096; // PATH_MAX
const qsizetype kMaxRequest = kOpenRequest.size() + 3 * kMaxFolderBytes + 1;

constexpr int kAttempts = 3;      // a copy that is just ending is tried again
constexpr int kLockWaitMs = 5000; // the lock is held for milliseconds only
constexpr int kLockRetryMs = 5;
constexpr int kStaleLockMs = 10000; // a live holder never keeps it this long
constexpr int kConnectMs = 1000;
constexpr int kAckMs = 2000;
constexpr int kRequestWaitMs = 2000;       // a connection that says nothing is dropped
constexpr qsizetype kMaxDisplayChars = 40; // keeps the socket path well inside sun_path

// X displays differ only in the screen after the dot (":0" and ":0.1" are one desktop).
QString withoutScreen(const QString& display) {
    static const QRegularExpression screen(QStringLiteral("^(.*:\\d+)\\.\\d+$"));
    const QRegularExpressionMatch match = screen.match(display);
    return match.hasMatch() ? match.captured(1) : display;
}

QString fileSafe(const QString& text) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    QString safe = text;
    safe.replace(unsafe, QStringLiteral("_"));
    if (safe.size() <= kMaxDisplayChars)
        return safe;
    // Long Wayland socket paths: keep them apart by a stable digest of the whole text.
    const QByteArray digest =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return safe.left(kMaxDisplayChars - 9) + u'-' + QString::fromLatin1(digest);
}

// A folder may hold the socket only when it belongs to this user and nobody else can write into
// it: whoever can could put a socket of their own there first and answer for the running copy.
// lstat: a link to a folder elsewhere is not the folder it names.
QString whyNotPrivate(const QString& dir) {
    struct stat info {};
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to user %1").arg(info.st_uid);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return QStringLiteral("others can write into it");
    return {};
}

// The user's runtime folder, else Qt's fallback for it, else a folder of our own in the temporary
// folder; each only when it is private. Empty, with the reasons in `why`, when none is.
QString privateDirectory(QString& why) {
    QStringList refused;
    const auto isPrivate = [&refused](const QString& dir) {
        const QString reason = whyNotPrivate(dir);
        if (!reason.isEmpty())
            refused << dir + QStringLiteral(": ") + reason;
        return reason.isEmpty();
    };
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && isPrivate(xdg))
        return xdg;
    // Qt makes its fallback (and mends the mode of a folder of the user's); checked all the same.
    const QString qt = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!qt.isEmpty() && isPrivate(qt))
        return qt;
    const QString own = QDir::tempPath() + QStringLiteral("/brindle-%1").arg(::geteuid());
    (void)::mkdir(QFile::encodeName(own).constData(), 0700); // one that is there is checked
    if (isPrivate(own))
        return own;
    why = refused.join(QStringLiteral("; "));
    return {};
}

// The user at the other end of a connected local socket; -1 when the system does not say.
long long peerUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        size != sizeof peer)
        return -1;
    return peer.uid;
}

bool sameUser(const QLocalSocket& socket) {
    return peerUser(socket.socketDescriptor()) == ::geteuid();
}

// Short steady retries: a start that loses the race waits milliseconds, not QLockFile's
// doubling back-off; errors other than a held lock end the wait at once.
bool takeLock(QLockFile& lock) {
    const QDeadlineTimer deadline(kLockWaitMs);
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(kLockRetryMs);
    }
    return true;
}

QByteArray readReply(QLocalSocket& socket) {
    QByteArray reply;
    const QDeadlineTimer deadline(kAckMs);
    while (reply.size() < kAck.size() && socket.waitForReadyRead(int(deadline.remainingTime())))
        reply += socket.readAll();
    return reply + socket.readAll();
}

void drop(QLocalSocket* socket) {
    socket->abort();
    socket->deleteLater();
}

} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
    const QString dir = privateDirectory(noFolder_);
    if (!dir.isEmpty())
        serverPath_ = dir + u'/' + name_;
}

SingleInstance::SingleInstance(QString name, const QString& folder, QObject* parent)
    : QObject(parent), name_(std::move(name)), serverPath_(folder + u'/' + name_) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return nameFor(uint(::getuid()), display);
}

QString SingleInstance::nameFor(uint uid, const QString& display) {
    const QString shown = display.isEmpty() ? QStringLiteral("none") : withoutScreen(display);
    return QStringLiteral("brindle-%1-%2").arg(uid).arg(fileSafe(shown));
}

QString SingleInstance::lockPath() const {
    return serverPath_ + QStringLiteral(".lock");
}

bool SingleInstance::isListening() const {
    return server_ && server_->isListening();
}

QByteArray SingleInstance::requestFor(const QString& folder) {
    if (folder.isEmpty())
        return kRequest;
    return kOpenRequest + folder.toUtf8().toPercentEncoding() + '\n';
}

bool SingleInstance::claim(const QString& folder) {
    request_ = requestFor(folder);
    error_.clear();
    if (isListening())
        return true;
    if (serverPath_.isEmpty()) {
        // Without a private folder nobody can be reached safely: this copy runs on its own.
        error_ = tr("No private folder for the start-up socket (%1).").arg(noFolder_);
        return true;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        switch (claimOnce()) {
        case Outcome::Running:
            return true;
        case Outcome::Second:
            return false;
        case Outcome::Retry:
            break;
        }
    }
    // Something keeps accepting and dropping us: a copy is there, even if it will not answer.
    error_ = tr("The running copy closed the connection without answering.");
    return false;
}

// Connecting first and removing only after a refused connect keeps a live socket safe; the lock
// makes connect, remove and listen one step, so of two simultaneous starts one listens and the
// other finds it.
SingleInstance::Outcome SingleInstance::claimOnce() {
    QLockFile lock(lockPath());
    lock.setStaleLockTime(kStaleLockMs);
    const bool locked = takeLock(lock);

    QLocalSocket socket;
    socket.connectToServer(serverPath());
    if (socket.waitForConnected(kConnectMs)) {
        if (locked)
            lock.unlock();
        if (!sameUser(socket)) {
            // Not a copy of ours, whatever it would answer: this copy runs, without the socket.
            socket.abort();
            error_ = tr("The start-up socket %1 is held by another user.").arg(serverPath());
            return Outcome::Running;
        }
        return askRunningCopy(socket);
    }
    switch (socket.error()) {
    case QLocalSocket::SocketTimeoutError:
        // The kernel's queue is full: a copy listens but does not accept.
        error_ = tr("The running copy did not accept the connection.");
        return Outcome::Second;
    case QLocalSocket::ServerNotFoundError:
    case QLocalSocket::ConnectionRefusedError:
        break;
    default:
        error_ = socket.errorString();
        return Outcome::Running;
    }
    if (!locked) {
        // Without the lock, listening could replace a socket another start creates right now.
        error_ = tr("Could not take the start-up lock %1.").arg(lockPath());
        return Outcome::Running;
    }
    if (socket.error() == QLocalSocket::ConnectionRefusedError)
        QLocalServer::removeServer(serverPath()); // left by a copy that crashed
    listen();
    return Outcome::Running;
}

SingleInstance::Outcome SingleInstance::askRunningCopy(QLocalSocket& socket) {
    socket.write(request_);
    socket.waitForBytesWritten(kAckMs);
    if (readReply(socket).startsWith(kAck))
        return Outcome::Second;
    if (socket.state() == QLocalSocket::UnconnectedState)
        return Outcome::Retry; // the copy was ending and closed its socket
    error_ = tr("The running copy did not answer.");
    return Outcome::Second;
}

void SingleInstance::listen() {
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverPath())) {
        error_ = server->errorString();
        delete server;
        return;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::acceptRequests);
    server_ = server;
}

void SingleInstance::acceptRequests() {
    while (QLocalSocket* socket = server_->nextPendingConnection())
        watchRequest(socket);
}

void SingleInstance::watchRequest(QLocalSocket* socket) {
    if (!sameUser(*socket)) {
        drop(socket); // only the user's own starts may bring this copy forward
        return;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    QTimer::singleShot(kRequestWaitMs, socket, [socket] { drop(socket); });
    readRequest(socket); // bytes may have come with the connection
}

// Anything but one whole request of ours drops the connection; a folder that is not absolute, or
// not text, is no request either.
void SingleInstance::readRequest(QLocalSocket* socket) {
    const QByteArray got = socket->peek(kMaxRequest);
    const qsizetype end = got.indexOf('\n');
    const QByteArray line = end < 0 ? got : got.left(end + 1);
    const bool activate = kRequest.startsWith(line);
    const bool open = kOpenRequest.startsWith(line) || line.startsWith(kOpenRequest);
    if ((!activate && !open) || (end < 0 && got.size() >= kMaxRequest) ||
        (end >= 0 && got.size() > line.size())) {
        drop(socket);
        return;
    }
    if (end < 0)
        return; // the rest is still coming
    QString folder;
    if (line != kRequest) {
        const QByteArray encoded =
            line.mid(kOpenRequest.size(), line.size() - kOpenRequest.size() - 1);
        const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
        const QString text = QString::fromUtf8(bytes);
        if (!line.startsWith(kOpenRequest) || bytes.isEmpty() || bytes.size() > kMaxFolderBytes ||
            bytes.contains('\0') || text.toUtf8() != bytes || !text.startsWith(u'/')) {
            drop(socket);
            return;
        }
        folder = text;
    }
    socket->read(line.size());
    if (folder.isEmpty())
        emit activationRequested();
    else
        emit openRequested(folder);
    socket->write(kAck);
    socket->disconnectFromServer();
}

} // namespace shell
