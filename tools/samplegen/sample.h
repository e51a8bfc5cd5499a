#pragma once
// The content of a sample catalogue: lookups, vendors, items and the personal record, made from a
// seed alone so the same seed always gives the same catalogue. No storage here.
#include "core/values/date.h"
#include "core/values/decimal.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

// splitmix64: tiny, fast, and the same sequence on every platform and library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in [0, n); n > 0.
    std::uint32_t below(std::uint32_t n);
    // Uniform in [low, high].
    int between(int low, int high);
    bool chance(int percent) { return below(100) < static_cast<std::uint32_t>(percent); }
    template <class T> const T& pick(std::span<const T> from) { return from[below(from.size())]; }

private:
    std::uint64_t state_;
};

struct Vendor {
    std::string vendorId, name, contact, address1, address2, city, state, zipCode, telephone, fax,
        email, accountNo, country;
};

struct Item {
    std::int32_t recordNo = 0;
    std::string make;
    rt::DayNumber dateOfPurchase = 0;
    std::string paymentMethod, catalog, model, serial, description, vendorId;
    rt::Decimal costPer;
    std::string numberOfItems;
    rt::Decimal total;
    std::string notes;
};

struct Personal {
    std::string yourName, yourCompany, yourAddress1, yourAddress2, city, state, zipCode, country;
    std::int16_t pageLength = 0;
    std::string pageWidth;
};

// Categories and makes of the catalogue (distinct, each within its field's size).
std::span<const std::string_view> categories();
std::span<const std::string_view> makes();
// How many vendors a catalogue of `items` items gets.
int vendorCount(std::int64_t items);

class Generator {
public:
    Generator(std::uint64_t seed, std::int64_t items);
    const std::vector<Vendor>& vendors() const { return vendors_; }
    // The next item; record numbers run 1, 2, 3, ...
    Item nextItem();
    Personal personal();

private:
    Vendor makeVendor(int number);
    Rng rng_;
    std::vector<Vendor> vendors_;
    std::int32_t lastRecordNo_ = 0;
};

} // namespace sample
