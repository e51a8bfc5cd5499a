/*
 * Brings a given window to the front, restoring it first if minimised; null is ignored.
 */
#include "shell/instance/activate_window.h"

#include <QWidget>

namespace shell {

void activateWindow(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    if (!window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

} // namespace shell
