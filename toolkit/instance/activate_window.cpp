#include "toolkit/instance/activate_window.h"

#include <QWidget>

namespace shell {

void activateWindow(QWidget* window) {
    if (!window)
        return;
    // The toolkit keeps a minimised window's maximised state beside the minimised one: only the
    // minimised state goes, so that a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

} // namespace shell
