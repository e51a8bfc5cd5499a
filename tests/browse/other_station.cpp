/*
 * Edits equipment records through a separate station: change and remove first scan for the model,
 * then write through the shared cursor, which that scan left on the matching record.
 */
#include "tests/browse/other_station.h"

namespace browse::testing {

using namespace data;

OtherStation::OtherStation() : record_(KitEqu.decl()), cursor_(KitEqu.decl()) {
    station_.open(KitEqu.decl());
}

OtherStation::~OtherStation() {
    station_.close(KitEqu.decl());
}

// The comparison is exact, so letter case counts; among duplicate models the first in record order
// wins.
bool OtherStation::find(const std::string& wanted) {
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
    // Sets one field in the buffer find() filled, so the rewrite keeps the others; "MODEL" becomes
    // "KIT:MODEL".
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
    // Records numbered 3 and 7 give the new item 8; an empty file gives 1.
    while (station_.next(cursor_, record_))
        highest = std::max(highest, KIT_RECORDNO.get(record_));
    // The scan leaves an existing item in record_; without clearing, its values would carry into
    // fields not set below.
    rec::clearRecord(KitEqu.decl(), record_);
    if (!KIT_RECORDNO.set(record_, highest + 1) || !KIT_CATALOG.set(record_, item.category) ||
        !KIT_MAKE.set(record_, item.make) || !KIT_MODEL.set(record_, item.model) ||
        !KIT_VENDORID.set(record_, item.vendor))
        return "the item does not fit";
    return station_.append(cursor_, record_) ? "" : station_.lastError().text;
}

} // namespace browse::testing
