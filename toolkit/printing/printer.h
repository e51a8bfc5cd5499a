#pragma once
// The one printer of the program: set up from the Print Setup dialog, used by every report.
class QPrinter;

namespace rt {
QPrinter& printer();
}
