/*
 * Turns a list's format string into column definitions and shows cell values through their
 * pictures. The parser walks the string once with a single position that each step moves forward,
 * and gives up on the whole string at the first thing it does not know. The formatter falls back
 * to the raw value when a picture does not apply.
 */
#include "core/lists/list_format.h"

#include "core/values/picture.h"

#include <cctype>
#include <charconv>

namespace rt {
namespace {

std::optional<Align> alignment(char c) {
    switch (c) {
    case 'L':
        return Align::Left;
    case 'R':
        return Align::Right;
    case 'C':
        return Align::Centre;
    default:
        return std::nullopt;
    }
}

bool isDigit(char c) {
    // The cast is needed: isdigit is undefined for negative char values.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The text up to the closing `mark` after position `at` (the opening one); advances past it.
std::optional<std::string> enclosed(std::string_view format, std::size_t& at, char mark) {
    const std::size_t close = format.find(mark, at + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string inside(format.substr(at + 1, close - at - 1));
    at = close + 1;
    return inside;
}

} // namespace

std::optional<std::vector<ColumnDef>> parseListFormat(std::string_view format) {
    std::vector<ColumnDef> columns;
    std::size_t at = 0;
    while (at < format.size()) {
        ColumnDef column;
        const std::size_t digits = at;
        while (at < format.size() && isDigit(format[at]))
            ++at;
        if (at == digits || at == format.size())
            return std::nullopt;
        std::from_chars(format.data() + digits, format.data() + at, column.width);
        const auto data = alignment(format[at++]);
        if (!data)
            return std::nullopt;
        column.align = *data;
        column.headingAlign = *data;
        bool heading = false, picture = false;
        // The parts may come in any order, each at most once: a repeated one fails its flag test
        // and ends in the last branch. A digit starts the next column; those inside a heading or
        // picture are skipped by enclosed().
        while (at < format.size() && !isDigit(format[at])) {
            const char c = format[at];
            if (c == '|' && !column.bar) {
                column.bar = true;
                ++at;
            } else if (c == '?' && !column.marked) {
                column.marked = true;
                ++at;
            } else if (c == '~' && !heading) {
                auto text = enclosed(format, at, '~');
                if (!text)
                    return std::nullopt;
                column.heading = std::move(*text);
                heading = true;
                // An alignment letter counts only directly after the closing tilde; otherwise the
                // heading keeps the data's alignment set above.
                if (at < format.size())
                    if (const auto a = alignment(format[at])) {
                        column.headingAlign = *a;
                        ++at;
                    }
            } else if (c == '@' && !picture) {
                auto text = enclosed(format, at, '@');
                if (!text || !Picture::parse(*text))
                    return std::nullopt;
                column.picture = std::move(*text);
                picture = true;
            } else {
                return std::nullopt;
            }
        }
        columns.push_back(std::move(column));
    }
    if (columns.empty())
        return std::nullopt;
    return columns;
}

std::string formatCell(const ColumnDef& column, std::string_view value) {
    const std::optional<Picture> picture = Picture::parse(column.picture);
    if (!picture)
        return std::string(value);
    switch (picture->kind) {
    case Picture::Kind::Text:
        return formatText(*picture, value);
    case Picture::Kind::Number:
        if (const auto number = Decimal::parse(value))
            return formatNumberWhole(*picture, *number);
        break;
    case Picture::Kind::Date: {
        DayNumber day = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), day);
        // The whole text must be a number: "123x" stops early and is shown as it is.
        if (error == std::errc() && end == value.data() + value.size())
            return formatDate(*picture, day);
        break;
    }
    // Time pictures are not applied; the value is shown unformatted.
    case Picture::Kind::Time:
        break;
    }
    return std::string(value);
}

} // namespace rt
