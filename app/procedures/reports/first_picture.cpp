/*
 * Finds the bytes of an item's first picture by walking its picture list in order and passing over
 * entries that are not images. A reader installed at run time takes the place of that walk for
 * later calls.
 */
#include "app/procedures/reports/first_picture.h"

#include "app/guarded/pictures.h"
#include "core/dictionary/dictionary.h"

#include <vector>

namespace reports {
namespace {

PictureSource& source() {
    static PictureSource reader;
    return reader;
}

// The first of the item's pictures that is an image; its original bytes.
std::string storedFirstPicture(std::int64_t item) {
    std::vector<data::Picture> pictures;
    if (!data::ListPictures(static_cast<std::int32_t>(item), pictures))
        return {};
    for (const data::Picture& p : pictures) {
        if (p.kind.rfind("image/", 0) != 0)
            continue;
        // An image whose original cannot be read is passed over, and the next one is tried.
        std::string bytes;
        if (data::PIC_ORIGINAL.read(p.recordNumber, bytes))
            return bytes;
    }
    return {};
}

} // namespace

void setFirstPictureSource(PictureSource reader) {
    source() = std::move(reader);
}

std::string firstPicture(std::int64_t itemRecordNumber) {
    return source() ? source()(itemRecordNumber) : storedFirstPicture(itemRecordNumber);
}

} // namespace reports
