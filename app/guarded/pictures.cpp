/*
 * Stores an item's pictures in KitPic and holds a form's pending changes to them until they are
 * written. A PictureEdits registers itself under the running chain, where code on the same chain
 * finds it through running(). Writing lists the item's record numbers again, compares them with
 * readAs, and goes on to the removals and then the additions when they agree. The writing steps
 * return 0 for success, or 1 with the StepFailure filled. They undo nothing themselves, so the
 * caller's transaction has to cover the whole sequence.
 */
#include "app/guarded/pictures.h"

#include <algorithm>
#include <unordered_map>

namespace data {
namespace {

std::unordered_map<rt::ChainId, PictureEdits*>& registered() {
    static std::unordered_map<rt::ChainId, PictureEdits*> edits;
    return edits;
}

std::int32_t failed(StepFailure& failure, rec::Error error) {
    failure = StepFailure{StandardMessage::UpdateOperationError, "KitPic", std::move(error)};
    return 1;
}

// The record numbers of the item's pictures, in the order they were added.
bool numbersOf(std::int32_t item, std::vector<std::int64_t>& out) {
    std::vector<Picture> pictures;
    if (!ListPictures(item, pictures))
        return false;
    out.clear();
    for (const Picture& p : pictures)
        out.push_back(p.recordNumber);
    return true;
}

} // namespace

bool ListPictures(std::int32_t item, std::vector<Picture>& out) {
    out.clear();
    const View scan = KitPic.scan();
    scan.clear();
    (void)PIC_RECORDNO.set(scan.record(), item);
    if (!scan.setAtValue(PIC_ITEMKEY.index()))
        return false;
    while (scan.next(false)) {
        if (PIC_RECORDNO.get(scan.record()) != item)
            return true;
        out.push_back({scan.recordNumber(),
                       PIC_KIND.get(scan.record()),
                       PIC_NAME.get(scan.record()),
                       PIC_CAPTION.get(scan.record()),
                       {},
                       {}});
    }
    // The loop ends here when next() gives no record. End of file is the normal end for an item
    // whose pictures come last in the key; another error means the list may be incomplete.
    return lastError().kind == rec::ErrorKind::EndOfFile;
}

PictureEdits::PictureEdits() {
    registered()[rt::currentChain()] = this;
}

PictureEdits::~PictureEdits() {
    auto it = registered().find(rt::currentChain());
    // A later PictureEdits on the same chain takes over the entry, and an older one that ends
    // after it must not erase it.
    if (it != registered().end() && it->second == this)
        registered().erase(it);
}

PictureEdits* PictureEdits::running() {
    auto it = registered().find(rt::currentChain());
    return it == registered().end() ? nullptr : it->second;
}

std::int32_t WritePictureEdits(std::int32_t item, const PictureEdits& edits, StepFailure& failure) {
    std::vector<std::int64_t> stored;
    if (!numbersOf(item, stored))
        return failed(failure, lastError());
    // Order and content both count: with {4, 7} read by the form, {4, 7, 9} or {4} on file is
    // refused. The check precedes the removals, which would otherwise look like a conflict
    // themselves.
    if (stored != edits.readAs) {
        failure = StepFailure{StandardMessage::UpdateOperationError,
                              "Record Changed by Another Station", rec::Error{}};
        return 1;
    }
    const View scan = KitPic.scan();
    for (std::int64_t number : edits.removed)
        if (!scan.getByNumber(number, false) || !scan.remove())
            return failed(failure, lastError());
    for (const Picture& p : edits.added)
        if (AddPicture(item, p, failure) != 0)
            return 1;
    return 0;
}

std::int32_t AddPicture(std::int32_t item, const Picture& p, StepFailure& failure) {
    const View scan = KitPic.scan();
    scan.clear();
    if (auto set = PIC_RECORDNO.set(scan.record(), item); !set)
        return failed(failure, rec::makeError(rec::ErrorKind::Other, set.message));
    // Names and captions longer than their fields are cut where a character ends.
    rec::storeText(PIC_KIND.decl(), p.kind, scan.record().bytes);
    rec::storeText(PIC_NAME.decl(), p.name, scan.record().bytes);
    rec::storeText(PIC_CAPTION.decl(), p.caption, scan.record().bytes);
    // The append comes first because the original and the thumbnail are written under the record
    // number it gives.
    if (!scan.append() || !PIC_ORIGINAL.write(scan.recordNumber(), p.original) ||
        !PIC_THUMBNAIL.write(scan.recordNumber(), p.thumbnail))
        return failed(failure, lastError());
    return 0;
}

std::int32_t RemovePicturesOf(std::int32_t item, StepFailure& failure) {
    // The numbers are gathered before the first removal, since listing and removing both work
    // through KitPic's scan.
    std::vector<std::int64_t> stored;
    if (!numbersOf(item, stored))
        return failed(failure, lastError());
    const View scan = KitPic.scan();
    for (std::int64_t number : stored)
        if (!scan.getByNumber(number, false) || !scan.remove())
            return failed(failure, lastError());
    return 0;
}

} // namespace data
