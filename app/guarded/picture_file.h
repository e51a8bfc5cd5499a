#pragma once
// A picture or PDF document made from the bytes of a file: its kind and its thumbnail, the
// original kept byte for byte. What the form's Add and an import of pictures share. Safe on any
// chain or thread; a document's thumbnail draws text, which needs a QGuiApplication.
#include "app/guarded/pictures.h"

#include <optional>
#include <string>

namespace data {

// `name` is the file name it came from, shown on a document's thumbnail and in messages; the
// kind is found from the bytes and the name `file` has (`name` when empty). nullopt, with why
// (naming the file), when the bytes are neither a picture Qt reads nor a PDF.
std::optional<Picture> pictureFromBytes(const std::string& name, std::string bytes,
                                        std::string& why, const std::string& file = {});

} // namespace data
