/*
 * Creates the shared high-resolution printer on first call, which needs QApplication.
 */
#include "runtime/ui/printer.h"

#include <QPrinter>

namespace rt {
QPrinter& printer() {
    static QPrinter shared(QPrinter::HighResolution);
    return shared;
}
} // namespace rt
