/*
 * Pumps Qt's event loop by polling: pending events are processed for up to 10 ms a turn, with a 1
 * ms sleep between turns so that waiting does not keep a processor busy.
 */
#include "tests/support/run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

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

} // namespace support
