// instance_probe claim <name> [--start-at <epoch ms>] [--linger <ms>] [--folder <path>]
//   prints "second" and ends, or "running" (listening) / "running-unlistened" and then one
//   "activated" per later start, or "open <folder>" for one that named a folder, until the
//   linger time ends.
// instance_probe hold-lock <name>
//   takes the start-up lock of <name>, prints "locked" and waits to be killed.
#include "toolkit/instance/single_instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kDefaultLingerMs = 30000;

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

qint64 option(const QStringList& args, const QString& flag, qint64 fallback) {
    const qsizetype at = args.indexOf(flag);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toLongLong() : fallback;
}

void waitUntil(qint64 epochMs) {
    const qint64 wait = epochMs - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(static_cast<unsigned long>(wait));
}

int claim(QCoreApplication& app, const QString& name, const QStringList& args) {
    waitUntil(option(args, QStringLiteral("--start-at"), 0));
    shell::SingleInstance instance(name);
    const qsizetype folderAt = args.indexOf(QStringLiteral("--folder"));
    const QString folder =
        folderAt >= 0 && folderAt + 1 < args.size() ? args[folderAt + 1] : QString();
    if (!instance.claim(folder)) {
        say("second");
        return 0;
    }
    say(instance.isListening() ? "running" : "running-unlistened");
    if (!instance.errorString().isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(instance.errorString()));
    QObject::connect(&instance, &shell::SingleInstance::activationRequested,
                     [] { say("activated"); });
    QObject::connect(&instance, &shell::SingleInstance::openRequested,
                     [](const QString& named) { say(("open " + named.toUtf8()).constData()); });
    QTimer::singleShot(int(option(args, QStringLiteral("--linger"), kDefaultLingerMs)), &app,
                       &QCoreApplication::quit);
    return app.exec();
}

int holdLock(QCoreApplication& app, const QString& name) {
    QLockFile lock(shell::SingleInstance(name).lockPath());
    if (!lock.tryLock(0))
        return 1;
    say("locked");
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    if (args[1] == QLatin1String("claim"))
        return claim(app, args[2], args);
    if (args[1] == QLatin1String("hold-lock"))
        return holdLock(app, args[2]);
    return 2;
}
