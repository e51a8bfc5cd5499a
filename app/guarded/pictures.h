#pragma once
// The pictures and documents of the equipment items (KitPic), and the changes an equipment form
// holds for them until its record is saved.
//
// A form does not write a picture when the user adds or removes it: it keeps the change in a
// PictureEdits registered for its procedure chain, and the save of the record (SaveNewEquipment,
// GuardedUpdate_KitEqu) writes it in the record's own transaction, which then holds KitPic too.
// The item's pictures count as part of it against other stations: the save is refused as a
// change by another station when the item's pictures on file are no longer the ones the form
// read (another station added or removed one meanwhile). Cancelling the form writes nothing.
// A deletion of an item (GuardedDelete_KitEqu) removes its pictures in its transaction.
#include "app/guarded/guarded.h"

#include <cstdint>
#include <string>
#include <vector>

namespace data {

// One picture or document as a form holds it. recordNumber 0: added in the form, not yet saved
// (then `original` and `thumbnail` hold its bytes; a stored one's are read when wanted).
struct Picture {
    std::int64_t recordNumber = 0; // in KitPic
    std::string kind;              // "image/jpeg", "application/pdf"
    std::string name;              // the file name it came from
    std::string caption;
    std::string original;
    std::string thumbnail; // JPEG; empty for a stored one until read
};

// The stored pictures of an item (its KIT:RECORDNO), in the order they were added, without their
// bytes; read through KitPic's scan buffer. False when a read failed (lastError()).
bool ListPictures(std::int32_t item, std::vector<Picture>& out);

// The changes of the form running on this procedure chain, from construction to destruction.
class PictureEdits {
public:
    PictureEdits();
    ~PictureEdits();
    PictureEdits(const PictureEdits&) = delete;
    PictureEdits& operator=(const PictureEdits&) = delete;

    // The edits of the form on the running chain; null when none is registered.
    static PictureEdits* running();

    // What the form read: the item's stored pictures by record number.
    std::vector<std::int64_t> readAs;
    std::vector<Picture> added;
    std::vector<std::int64_t> removed;
    bool changed() const { return !added.empty() || !removed.empty(); }
    // Once written, a saved record has nothing left to write.
    void clear() {
        added.clear();
        removed.clear();
    }
};

// Inside a transaction that holds KitPic: the edits written for the item, after checking that
// its pictures on file are still the ones the form read. A conflict fails with
// UpdateOperationError and an ok() error (the "changed by another station" text).
std::int32_t WritePictureEdits(std::int32_t item, const PictureEdits& edits, StepFailure& failure);
// Inside a transaction that holds KitPic: one picture added to the item's, after the others.
std::int32_t AddPicture(std::int32_t item, const Picture& picture, StepFailure& failure);
// Inside a transaction that holds KitPic: every picture of the item removed.
std::int32_t RemovePicturesOf(std::int32_t item, StepFailure& failure);

} // namespace data
