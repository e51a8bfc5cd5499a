/*
 * Holds one replaceable reader and asks it for an item's first picture.
 */
#include "app/reports/item_pictures.h"

namespace reports {
namespace {

PictureSource& source() {
    // Built on first use, so it is ready even during static initialisation.
    static PictureSource reader;
    return reader;
}

} // namespace

void setFirstPictureSource(PictureSource reader) {
    source() = std::move(reader);
}

std::string firstPicture(std::int64_t itemRecordNumber) {
    return source() ? source()(itemRecordNumber) : std::string();
}

} // namespace reports
