#pragma once
// The report options window's variables. Global: the filtered reports read the filter values
// directly, while the window that set them is still open and after it closed.
#include <cstdint>
#include <string>

namespace reports {

extern std::string FormatChoice;   // STRING(12): "Detail" or "Packing List"
extern std::string SortChoice;     // STRING(10): "Category", "Make" or "Vendor"
extern std::uint8_t FilterSwitch;  // 1: OK runs the filtered report
extern std::string CategoryFilter; // STRING(15), compared with KIT:CATALOG
extern std::string MakeFilter;     // STRING(20), compared with KIT:MAKE
extern std::string VendorFilter;   // STRING(4), a vendor number compared with KIT:VENDORID

} // namespace reports
