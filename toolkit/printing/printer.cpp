/*
 * Creates the one QPrinter on first use, then returns that same object.
 */
#include "toolkit/printing/printer.h"

#include <QPrinter>

namespace rt {
QPrinter& printer() {
    static QPrinter shared(QPrinter::HighResolution);
    return shared;
}
} // namespace rt
