#include "app/forms/form.h"
#include "core/dictionary/field_values.h"

#include <limits>

namespace forms {
namespace {

bool nextRecordNo(const rec::Record* last, rec::Record& record, std::string& why) {
    const std::int64_t next = last ? std::int64_t(data::KIT_RECORDNO.get(*last)) + 1 : 1;
    if (next > std::numeric_limits<std::int32_t>::max()) {
        why = "The next record number, " + std::to_string(next) + ", is beyond the highest one";
        return false;
    }
    return bool(data::KIT_RECORDNO.set(record, static_cast<std::int32_t>(next)));
}

bool nextVendorId(const rec::Record* last, rec::Record& record, std::string& why) {
    // A last vendor number that holds no number counts as 0, as the text reads as a number.
    const std::int64_t next =
        last ? data::vendorIdNumber(data::VEN_VENDORID.get(*last)).value_or(0) + 1 : 1;
    const auto text = data::vendorIdText(next);
    if (!text) {
        why = "Vendor numbers run to " + std::to_string(data::HighestVendorNumber) +
              "; the next one, " + std::to_string(next) + ", does not fit";
        return false;
    }
    return bool(data::VEN_VENDORID.set(record, *text));
}

rec::Error refusal(const std::string& why) {
    rec::Error error = rec::makeError(rec::ErrorKind::Other);
    error.text = why;
    return error;
}

} // namespace

bool reserveNewRecord(data::File file, const Numbering& numbering, rec::Record& record,
                      rec::Error& failure) {
    const data::View here = file.here();
    // The file is held from the read of the last number to the new record, so no other station
    // takes the number meanwhile.
    if (!here.beginReserving()) {
        failure = data::lastError();
        return false;
    }
    const bool found = here.setEnd(numbering.key.index()) && here.previous(false);
    const rec::Record last = here.record();
    here.record() = record; // the read overwrote it
    std::string why;
    if (!numbering.next(found ? &last : nullptr, here.record(), why)) {
        here.endReserving();
        failure = refusal(why);
        return false;
    }
    record = here.record();
    if (here.reserve())
        return true;
    failure = data::lastError();
    return false;
}

bool removeReservedRecord(data::File file, const Numbering& numbering,
                          const rec::Record& reserved) {
    rec::Record record = reserved;
    rec::Cursor cursor(file.decl());
    const data::View view(file.decl(), record, cursor);
    // Another station may have given an item the blank record meanwhile: with the items open the
    // removal can tell, and keeps it.
    const bool itemsOpened = file != data::KitEqu && !data::KitEqu.isOpen() && data::KitEqu.open();
    const bool removed = view.getByKey(numbering.key.index(), false) && view.remove();
    if (itemsOpened)
        (void)data::KitEqu.close();
    return removed;
}

const Numbering EquipmentNumbering{data::KIT_RECORDNOKEY, nextRecordNo};
const Numbering VendorNumbering{data::VEN_VENDORIDKEY, nextVendorId};

} // namespace forms
