/*
 * Makes one change to one record on whatever station it is given, and turns such a change into
 * program arguments and back. The change runs in a fixed order: open, read by number, then delete
 * or set and rewrite, with the first failure returned as text.
 */
#include "tests/guarded/other_station.h"

#include <exception>

namespace data::testing {

std::string changeAsAnotherStation(rec::Station& station, const OtherChange& change) {
    const rec::FileDecl& decl = change.file.decl();
    const auto failed = [&](const std::string& what) {
        const rec::Error& e = station.lastError();
        return what + ": " + e.text + " " + e.driverText;
    };
    if (!station.isOpen(decl) && !station.open(decl))
        return failed("open");
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    // The read also places the cursor, which the removal and the rewrite below act on.
    if (!station.getByNumber(cursor, change.recordNumber, record))
        return failed("read");
    if (change.field == Delete)
        return station.remove(cursor) ? std::string() : failed("delete");
    const rec::SetResult set = change.field == Notes
                                   ? rec::setMemo(decl, record, change.value)
                                   : rec::setText(decl, record, change.field, change.value);
    if (!set)
        return set.message;
    return station.rewrite(cursor, record) ? std::string() : failed("rewrite");
}

std::vector<std::string> toArguments(const OtherChange& change) {
    return {std::string(change.file.label()), std::to_string(change.recordNumber), change.field,
            change.value};
}

bool fromArguments(const std::vector<std::string>& arguments, OtherChange& change) {
    if (arguments.size() != 4)
        return false;
    for (File f : AllFiles)
        if (f.label() == arguments[0])
            change.file = f;
    // An unknown label leaves the file as it was, so comparing once more tells a match from none.
    if (change.file.label() != arguments[0])
        return false;
    // stoll throws both for text that is no number and for one out of range; either way the
    // arguments are refused.
    try {
        change.recordNumber = std::stoll(arguments[1]);
    } catch (const std::exception&) {
        return false;
    }
    change.field = arguments[2];
    change.value = arguments[3];
    return true;
}

} // namespace data::testing
