#include "app/forms/form.h"

namespace forms {
namespace {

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
    const std::optional<data::File> referrer = numbering.referencedFrom;
    const bool opened = referrer && !referrer->isOpen() && referrer->open();
    const bool removed = view.getByKey(numbering.key.index(), false) && view.remove();
    if (opened)
        (void)referrer->close();
    return removed;
}

} // namespace forms
