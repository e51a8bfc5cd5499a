#pragma once
// The column format of a list, as window definitions write it: per column its width in dialog
// units, the alignment of its data, a bar for a line on its right, its heading between tildes
// followed by the heading's alignment, its display picture between at-signs, and a '?' mark that
// is kept as written and changes nothing shown:
//     "60L|~Category~C@s15@?80L|~Make~C@s20@83L|~Model~C@s20@5R~Total~C@n10.2@"
//     "60L@s15@"                        one column, no heading
// Alignments are L (left), R (right) and C (centred); a heading without one takes its column's.
// The last column takes whatever width is left.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class Align { Left, Right, Centre };

struct ColumnDef {
    int width = 0; // dialog units
    Align align = Align::Left;
    bool bar = false;
    std::string heading; // empty: no heading
    Align headingAlign = Align::Left;
    std::string picture; // empty: the value as it is
    bool marked = false; // the '?' mark
    friend bool operator==(const ColumnDef&, const ColumnDef&) = default;
};

// The columns of a format string; nullopt for one that is not of the form above (an unknown
// letter, an unclosed heading or picture, a picture that is no display picture, no width).
std::optional<std::vector<ColumnDef>> parseListFormat(std::string_view format);

// A cell's value as the column shows it: text cut to the picture's width, a number right-aligned
// in its width with its decimals, a day number as a date; a value its picture cannot read shows
// as it is.
std::string formatCell(const ColumnDef& column, std::string_view value);

} // namespace rt
