#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace shell {

// Only one copy of the program runs per user and display. The first start listens on a private
// local socket; a later start reaches it, asks it to show itself and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // `name` is a file name inside the user's runtime directory; the default is derived from the
    // user and the display, so each desktop has its own running copy.
    // The folder is the user's runtime folder when it is private to the user (theirs, writable by
    // nobody else), else Qt's fallback for it, else "brindle-<uid>" in the temporary folder, each
    // checked; without any, the copy runs on its own and errorString() says why.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    // The socket in `folder`, taken as given (tests); who listens there is still checked.
    SingleInstance(QString name, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();
    // "brindle-<uid>-<display>", the display made safe for a file name ("none" when empty).
    static QString nameFor(uint uid, const QString& display);

    // true: this process is the running copy (and listens for later starts, unless
    // errorString() says why it could not: no private folder, or the socket held by a listener
    // of another user, which is never asked). false: a running copy was found and asked to
    // activate itself, and to offer the catalogue in `folder` (absolute) when one is named; the
    // caller must end at once.
    bool claim(const QString& folder = {});
    // What a later start sends: the request to show itself, with the folder when there is one.
    static QByteArray requestFor(const QString& folder);

    QString name() const { return name_; }
    // Empty when no private folder was found.
    QString serverPath() const { return serverPath_; }
    QString lockPath() const;
    bool isListening() const;
    // Why the last claim could not listen or could not reach the running copy; empty otherwise.
    QString errorString() const { return error_; }

signals:
    void activationRequested();
    // A later start named this catalogue folder (absolute, as that start resolved it).
    void openRequested(const QString& folder);

private:
    enum class Outcome { Running, Second, Retry };

    Outcome claimOnce();
    Outcome askRunningCopy(QLocalSocket& socket);
    void listen();
    void acceptRequests();
    void watchRequest(QLocalSocket* socket);
    void readRequest(QLocalSocket* socket);

    QString name_;
    QString serverPath_;
    QString noFolder_; // why no folder was private enough
    QString error_;
    QByteArray request_;
    QLocalServer* server_ = nullptr;
};

} // namespace shell
