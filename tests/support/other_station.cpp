/*
 * Changes records through a Station of its own, separate from the program's buffers. The equipment
 * methods share one cursor and record: find() leaves both on the item, and change() or remove()
 * then acts on that position. The overload taking an OtherChange works on whichever file it names,
 * with a cursor and record made for the call. toArguments() and fromArguments() carry such a
 * change over a command line as four strings.
 */
#include "tests/support/other_station.h"

#include <exception>

namespace support {

using namespace data;

OtherStation::OtherStation() : record_(KitEqu.decl()), cursor_(KitEqu.decl()) {
    station_.open(KitEqu.decl());
}

OtherStation::~OtherStation() {
    station_.close(KitEqu.decl());
}

bool OtherStation::find(const std::string& wanted) {
    // Reads from the start in record order and compares models, so with duplicates the first one
    // read is taken.
    station_.setStart(cursor_, rec::Cursor::kRecordOrder);
    while (station_.next(cursor_, record_))
        if (KIT_MODEL.get(record_) == wanted)
            return true;
    return false;
}

std::string OtherStation::change(const std::string& wanted, const std::string& field,
                                 const std::string& value) {
    if (!find(wanted))
        return "no item " + wanted;
    // The field comes without its prefix, so "MODEL" becomes "KIT:MODEL". A value that is refused
    // ends here, before anything is written.
    const rec::SetResult set = rec::setText(KitEqu.decl(), record_, "KIT:" + field, value);
    if (!set)
        return set.message;
    return station_.rewrite(cursor_, record_) ? "" : station_.lastError().text;
}

std::string OtherStation::remove(const std::string& wanted) {
    if (!find(wanted))
        return "no item " + wanted;
    return station_.remove(cursor_) ? "" : station_.lastError().text;
}

std::string OtherStation::add(const Item& item) {
    // A record number above every one in use: the key of record numbers is unique.
    std::int32_t highest = 0;
    station_.setStart(cursor_, rec::Cursor::kRecordOrder);
    while (station_.next(cursor_, record_))
        highest = std::max(highest, KIT_RECORDNO.get(record_));
    // The scan above read into this same record, so it is emptied before the new item's values go
    // in. With 3 and 7 in use the new number is 8; in an empty file it is 1.
    rec::clearRecord(KitEqu.decl(), record_);
    if (!KIT_RECORDNO.set(record_, highest + 1) || !KIT_CATALOG.set(record_, item.category) ||
        !KIT_MAKE.set(record_, item.make) || !KIT_MODEL.set(record_, item.model) ||
        !KIT_VENDORID.set(record_, item.vendor))
        return "the item does not fit";
    return station_.append(cursor_, record_) ? "" : station_.lastError().text;
}

std::string OtherStation::change(const OtherChange& change) {
    rec::Station& station = station_;
    const rec::FileDecl& decl = change.file.decl();
    // Reads the station's last error when called, so it has to run straight after the call that
    // failed.
    const auto failed = [&](const std::string& what) {
        const rec::Error& e = station.lastError();
        return what + ": " + e.text + " " + e.driverText;
    };
    if (!station.isOpen(decl) && !station.open(decl))
        return failed("open");
    rec::Cursor cursor(decl);
    rec::Record record(decl);
    // Places the cursor as well as filling the record; the remove or rewrite below acts on that
    // cursor.
    if (!station.getByNumber(cursor, change.recordNumber, record))
        return failed("read");
    if (change.field == Delete)
        return station.remove(cursor) ? std::string() : failed("delete");
    // The notes are a memo and have a setter of their own; other names go to setText() as given,
    // without a prefix added here.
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
    // An unknown label leaves the loop without a match and `change.file` as it was, which this
    // comparison catches.
    if (change.file.label() != arguments[0])
        return false;
    try {
        // stoll() throws on text that does not start with a number and on one too large. The file
        // has already been set by then, so `change` may be partly filled when false is returned.
        change.recordNumber = std::stoll(arguments[1]);
    } catch (const std::exception&) {
        return false;
    }
    change.field = arguments[2];
    change.value = arguments[3];
    return true;
}

} // namespace support
