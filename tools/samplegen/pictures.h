#pragma once
// Pictures for a sample catalogue: drawings of camera gear, as PNG files would hold them, each
// with its thumbnail, so that the forms have something to show.
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

struct SamplePicture {
    std::string name;      // "item-12-1.png"
    std::string caption;   // "Front"
    std::string original;  // PNG bytes
    std::string thumbnail; // JPEG bytes, at most 240 x 180
};

// One to three pictures of item `item`, the same for the same seed.
std::vector<SamplePicture> samplePictures(std::int64_t item, std::uint64_t seed);

} // namespace sample
