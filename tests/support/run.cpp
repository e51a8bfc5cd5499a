#include "tests/support/run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QTimer>

namespace support {

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is asked once more at the limit, so one that has just come true still
        // counts.
        if (clock.elapsed() > limit.count())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done())
            QThread::msleep(1);
    }
    return true;
}

void runFor(std::chrono::milliseconds span) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < span.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

namespace {

// Counts the events delivered to anything but the marker that ends a round.
class Activity : public QObject {
public:
    explicit Activity(const QObject& marker) : marker_(marker) {}
    bool eventFilter(QObject* receiver, QEvent*) override {
        if (receiver != &marker_)
            ++delivered;
        return false;
    }
    int delivered = 0;

private:
    const QObject& marker_;
};

} // namespace

void settle(std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    QObject marker;
    Activity activity(marker);
    QCoreApplication::instance()->installEventFilter(&activity);
    // A round ends at a zero timer queued behind what waits now; the loop has settled once a
    // round delivers nothing else.
    for (;;) {
        activity.delivered = 0;
        bool reached = false;
        QTimer::singleShot(0, &marker, [&] { reached = true; });
        while (!reached && clock.elapsed() <= limit.count()) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if ((reached && activity.delivered == 0) || clock.elapsed() > limit.count())
            break;
    }
    QCoreApplication::instance()->removeEventFilter(&activity);
}

} // namespace support
