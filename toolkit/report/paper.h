#pragma once
// Paper named by the Windows paper codes that report definitions and their callers use.
#include <QPageSize>
#include <optional>

namespace rt {

inline constexpr int PaperLetter = 1;
inline constexpr int PaperLegal = 5;
inline constexpr int PaperA4 = 9;
inline constexpr int PaperEnvelope10 = 20;

// nullopt for 0 and every code not known here: the printer's current paper then.
std::optional<QPageSize::PageSizeId> paperOfCode(int code);

} // namespace rt
