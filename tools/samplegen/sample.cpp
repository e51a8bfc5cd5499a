/*
 * Invents vendors, equipment items and one personal record from a seed. Generator's constructor
 * makes the vendors first, and nextItem then picks among them, so an item always names a vendor
 * that exists. The choices all come from one Rng, which makes the sequence of draws part of the
 * result: adding, dropping or moving a draw changes whatever is generated after it. The Profile
 * table keeps category, makes and prices plausible together, and small helpers fill in name
 * templates and trim text to a width.
 */
#include "tools/samplegen/sample.h"

#include "core/dictionary/field_values.h"

#include <algorithm>
#include <array>
#include <string>

namespace sample {

// This is SplitMix64. The state moves by a fixed odd step, so it passes through all 64-bit values
// before it repeats; the mixing works on the copy z and is not fed back. Unsigned overflow is
// intended.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1 and always uses up one draw. With n = 10 and a high half of 0x80000000, the
// product shifted down is 5. Both factors fit in 32 bits, so the product cannot overflow.
std::uint32_t Rng::below(std::uint32_t n) {
    // Multiply-shift: unbiased enough for sample data and free of library differences.
    return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
}

// Both ends are included, so between(2, 4) adds 0, 1 or 2 to 2. `high` must not be less than
// `low`.
int Rng::between(int low, int high) {
    return low + static_cast<int>(below(static_cast<std::uint32_t>(high - low + 1)));
}

namespace {

using Names = std::span<const std::string_view>;

// A category with the makes that sell it, model name templates, a cost range in whole currency
// units and typical descriptions. Templates: {n} a number in the model range, {f} a focal
// length, {z} a zoom range, {a} an aperture, {d} a filter diameter.
struct Profile {
    std::string_view category;
    // An entry with fewer than six makes would still compile and leave empty names that can be
    // drawn; the same goes for the four models and descriptions.
    std::array<std::string_view, 6> makes;
    // Picked independently of the make, so any make of the profile can come with any of these.
    std::array<std::string_view, 4> models;
    // The range for {n}, both ends included.
    int modelLow, modelHigh;
    // price adds the cents on top, so an upper bound of 6000 can give 6000.99.
    int costLow, costHigh;
    // The most pieces one item record stands for. With 1, nextItem does not even draw for a larger
    // count.
    int maxCount;
    std::array<std::string_view, 4> descriptions;
};

// The size must match the number of entries: one too few would leave an empty profile that can be
// drawn. The order matters as well, since profiles are drawn by index and categories() lists them
// in this order.
const std::array<Profile, 20> Profiles{{
    {"Camera Body",
     {"Nikon", "Canon", "Leica", "Pentax", "Olympus", "Fujifilm"},
     {"F{n}", "EOS {n}", "M{n}", "X-T{n}"},
     1,
     9,
     300,
     6000,
     1,
     {"35mm SLR body", "Digital SLR body", "Rangefinder body", "Mirrorless body"}},
    {"Lens",
     {"Nikon", "Canon", "Sigma", "Tamron", "Tokina", "Zeiss"},
     {"{f}mm f/{a}", "{z}mm f/{a}", "{f}mm f/{a} Macro", "{z}mm f/{a} VR"},
     1,
     9,
     150,
     4500,
     1,
     {"Prime lens", "Standard zoom lens", "Telephoto lens", "Wide angle lens"}},
    {"Flash",
     {"Nikon", "Canon", "Metz", "Vivitar", "Sunpak", "Godox"},
     {"SB-{n}00", "Speedlite {n}80EX", "{n}5 CT-4", "{n}83"},
     1,
     9,
     60,
     900,
     2,
     {"Shoe mount flash", "Handle mount flash", "Ring flash", "Slave flash"}},
    {"Tripod",
     {"Gitzo", "Manfrotto", "Benro", "Slik", "Bogen", "Velbon"},
     {"GT{n}542", "{n}55XPRO", "Mach{n}", "Pro {n}00"},
     1,
     9,
     80,
     1200,
     1,
     {"Carbon fibre tripod", "Aluminium tripod", "Table top tripod", "Monopod"}},
    {"Tripod Head",
     {"Gitzo", "Manfrotto", "Arca-Swiss", "Really Right Stuff", "Benro", "Bogen"},
     {"GH{n}382", "{n}410 Geared", "Z{n}", "BH-{n}5"},
     1,
     9,
     50,
     600,
     1,
     {"Ball head", "Pan and tilt head", "Geared head", "Gimbal head"}},
    {"Filter",
     {"B+W", "Hoya", "Tiffen", "Lee Filters", "Cokin", "Heliopan"},
     {"{d}mm Polarizer", "{d}mm UV Haze", "{d}mm ND8", "{d}mm Skylight 1A"},
     1,
     9,
     15,
     250,
     4,
     {"Circular polarizer", "Protective filter", "Neutral density filter", "Warming filter"}},
    {"Light Meter",
     {"Sekonic", "Gossen", "Minolta", "Pentax", "Spectra", "Kenko"},
     {"L-{n}58", "Digisix {n}", "Auto Meter {n}F", "Spotmeter V{n}"},
     1,
     9,
     90,
     700,
     1,
     {"Incident light meter", "Spot meter", "Flash meter", "Combination meter"}},
    {"Camera Bag",
     {"Lowepro", "Billingham", "Domke", "Tamrac", "Think Tank", "Tenba"},
     {"Nova {n}", "Hadley {n}", "F-{n}", "Expedition {n}"},
     1,
     9,
     40,
     400,
     1,
     {"Shoulder bag", "Backpack", "Rolling case", "Hard case"}},
    {"Studio Strobe",
     {"Profoto", "Broncolor", "Elinchrom", "Norman", "Speedotron", "Dynalite"},
     {"D{n}", "Siros {n}00", "BRX {n}00", "Pro {n}000"},
     1,
     9,
     250,
     3500,
     2,
     {"Monolight", "Power pack", "Strobe head", "Battery strobe"}},
    {"Light Stand",
     {"Manfrotto", "Matthews", "Impact", "Avenger", "Bogen", "Photoflex"},
     {"{n}004B", "C-Stand {n}0", "Air Cushioned {n}", "Roller {n}"},
     1,
     9,
     30,
     300,
     4,
     {"Air cushioned stand", "C-stand", "Background stand", "Boom arm"}},
    {"Reflector",
     {"Lastolite", "Photoflex", "Westcott", "Impact", "Sunbounce", "California Sun"},
     {"TriGrip {n}", "LiteDisc {n}2", "{n}-in-1", "Pro Panel {n}"},
     1,
     9,
     20,
     180,
     3,
     {"Collapsible reflector", "Diffusion panel", "Gold reflector", "Silver reflector"}},
    {"Film Back",
     {"Hasselblad", "Mamiya", "Bronica", "Pentax", "Rollei", "Graflex"},
     {"A{n}2", "RZ{n} 120", "SQ-{n}", "Polaroid {n}"},
     1,
     9,
     150,
     1200,
     3,
     {"120 film magazine", "220 film magazine", "Instant film back", "Sheet film holder"}},
    {"Memory Card",
     {"SanDisk", "Lexar", "Sony", "Kingston", "ProGrade", "Transcend"},
     {"Extreme {n}4GB", "Pro {n}28GB", "Tough {n}2GB", "Canvas {n}GB"},
     1,
     9,
     15,
     300,
     6,
     {"SD card", "CompactFlash card", "CFexpress card", "microSD card"}},
    {"Battery Grip",
     {"Nikon", "Canon", "Meike", "Vello", "Pentax", "Olympus"},
     {"MB-D{n}", "BG-E{n}", "MK-{n}D", "BG-{n}"},
     1,
     9,
     60,
     400,
     1,
     {"Vertical grip", "Battery pack", "Grip with remote", "Power grip"}},
    {"Remote Release",
     {"Nikon", "Canon", "Vello", "PocketWizard", "Hahnel", "Phottix"},
     {"MC-{n}0", "RS-{n}0E3", "Plus {n}", "Giga T{n}"},
     1,
     9,
     15,
     150,
     2,
     {"Cable release", "Radio trigger", "Intervalometer", "Infrared remote"}},
    {"Slide Projector",
     {"Kodak", "Leitz", "Rollei", "Braun", "Elmo", "Bell & Howell"},
     {"Carousel {n}600", "Pradovit {n}", "P{n}6", "Paximat {n}"},
     1,
     9,
     100,
     900,
     1,
     {"Carousel projector", "Tray projector", "Dissolve unit", "Projection screen"}},
    {"Enlarger",
     {"Beseler", "Durst", "Omega", "Saunders", "LPL", "Kaiser"},
     {"{n}3C", "M{n}05", "D{n}", "VCCE {n}"},
     1,
     9,
     200,
     2500,
     1,
     {"Colour enlarger", "Condenser enlarger", "Enlarging lens", "Easel"}},
    {"Scanner",
     {"Nikon", "Epson", "Plustek", "Imacon", "Minolta", "Microtek"},
     {"Coolscan {n}000", "Perfection V{n}0", "OpticFilm {n}200", "Flextight {n}"},
     1,
     9,
     150,
     2000,
     1,
     {"Film scanner", "Flatbed scanner", "Slide scanner", "Drum scanner"}},
    {"Backdrop",
     {"Savage", "Westcott", "Lastolite", "Impact", "Calumet", "Botero"},
     {"Seamless {n}07", "Muslin {n}x12", "Canvas {n}", "Vinyl {n}"},
     1,
     9,
     40,
     300,
     3,
     {"Seamless paper roll", "Muslin backdrop", "Painted canvas", "Collapsible backdrop"}},
    {"Loupe",
     {"Schneider", "Peak", "Rodenstock", "Hoodman", "Kaiser", "Lupe"},
     {"{n}x Loupe", "Anastigmat {n}x", "HoodLoupe {n}", "Prism {n}x"},
     2,
     9,
     20,
     200,
     2,
     {"Slide loupe", "Focusing loupe", "Screen loupe", "Grain focuser"}},
}};

// Sorted, distinct makes of all profiles, computed once.
const std::vector<std::string_view>& allMakes() {
    // Built on the first call and kept for the rest of the program. The views point at string
    // literals, so they stay valid too.
    static const std::vector<std::string_view> makes = [] {
        std::vector<std::string_view> out;
        for (const Profile& p : Profiles)
            out.insert(out.end(), p.makes.begin(), p.makes.end());
        std::sort(out.begin(), out.end());
        // unique only drops equal neighbours, so the sort has to come first. Nikon, listed in
        // several profiles, is left once.
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }();
    return makes;
}

// Kept in the order of the profiles and not filtered, because no two profiles share a category.
const std::vector<std::string_view>& allCategories() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const Profile& p : Profiles)
            out.push_back(p.category);
        return out;
    }();
    return names;
}

// Held as text because they are pasted into the templates as they stand: "{f}mm f/{a}" with 50 and
// 1.8 becomes "50mm f/1.8".
constexpr std::array<std::string_view, 10> Focals{"20", "24",  "28",  "35",  "50",
                                                  "85", "105", "135", "180", "300"};
constexpr std::array<std::string_view, 6> Zooms{"12-24",  "17-35",  "24-70",
                                                "24-120", "70-200", "100-400"};
constexpr std::array<std::string_view, 8> Apertures{"1.2", "1.4", "1.8", "2",
                                                    "2.8", "3.5", "4",   "5.6"};
constexpr std::array<std::string_view, 7> Diameters{"49", "52", "55", "58", "62", "72", "77"};
constexpr std::array<std::string_view, 8> Payments{"Cash", "Check", "AmEx", "MC",
                                                   "Visa", "P.O.",  "M.O.", "Other"};
constexpr std::array<std::string_view, 12> Notes{
    "Bought used from a local club member.",
    "Includes original box, caps and manual.",
    "Sent for cleaning and calibration last spring.",
    "Minor scuffs on the housing, optics are clean.",
    "Extended warranty purchased with the item.",
    "Kept in the studio cabinet, second shelf.",
    "Insured under the equipment rider of the business policy.",
    "Replaced the battery door after it cracked.",
    "Gift voucher covered part of the price.",
    "Works best with the newer firmware.",
    "Loaned to the workshop group twice a year.",
    "Receipt filed with the tax papers for this year.",
};

constexpr std::array<std::string_view, 16> FirstNames{
    "James",  "Mary",  "Robert", "Linda", "Michael", "Susan", "David", "Karen",
    "Thomas", "Nancy", "Daniel", "Laura", "Paul",    "Helen", "Mark",  "Ruth"};
constexpr std::array<std::string_view, 16> Surnames{
    "Adams",  "Baker",  "Carter", "Dalton", "Ellis",  "Foster", "Garcia", "Hughes",
    "Irving", "Jensen", "Keller", "Lawson", "Morgan", "Nolan",  "Ortiz",  "Porter"};
// Here {c} stands for the vendor's city and {s} for a surname; makeVendor fills them in.
constexpr std::array<std::string_view, 6> ShopForms{
    "{s} Camera",  "{c} Photo Supply",       "{s} & Sons Photographic",
    "{s} Imaging", "Camera Exchange of {c}", "{c} Pro Photo"};
constexpr std::array<std::string_view, 12> Streets{"Main", "Oak",        "Maple", "Cedar",
                                                   "Elm",  "Washington", "Lake",  "Hill",
                                                   "Park", "Pine",       "River", "Market"};
constexpr std::array<std::string_view, 4> StreetKinds{"St", "Ave", "Blvd", "Rd"};

struct Place {
    // The fields are drawn together as one row so that city, postal code and telephone number
    // agree. zipPrefix is only the first three characters; postalCode adds the rest in the way the
    // country asks for.
    std::string_view city, state, zipPrefix, areaCode, country;
};
constexpr std::array<Place, 12> Places{{
    {"Chicago", "IL", "606", "312", "USA"},
    {"Boston", "MA", "021", "617", "USA"},
    {"Denver", "CO", "802", "303", "USA"},
    {"Seattle", "WA", "981", "206", "USA"},
    {"Austin", "TX", "787", "512", "USA"},
    {"Portland", "OR", "972", "503", "USA"},
    {"Atlanta", "GA", "303", "404", "USA"},
    {"Minneapolis", "MN", "554", "612", "USA"},
    {"Rochester", "NY", "146", "585", "USA"},
    {"San Diego", "CA", "921", "619", "USA"},
    {"Toronto", "ON", "M5V", "416", "Canada"},
    {"Vancouver", "BC", "V6B", "604", "Canada"},
}};

// `from` must not be empty: below(0) returns 0, and element 0 would not exist.
template <class C> std::string_view pickFrom(Rng& rng, const C& from) {
    return from[rng.below(static_cast<std::uint32_t>(from.size()))];
}

// Returned as text so that leading zeros survive, as postal codes and telephone numbers need.
std::string digits(Rng& rng, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>('0' + rng.below(10));
    return out;
}

// Replaces each {x} token through `value`; other text is copied.
template <class F> std::string expand(std::string_view pattern, F value) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // i + 2 has to be a valid index before the closing brace is looked at. A brace that does
        // not open a complete token is copied like other text.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            // Called once for each token, from left to right, so two tokens in a pattern get
            // separate draws.
            out += value(pattern[i + 1]);
            // Together with the loop's own step this moves past the closing brace.
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Cuts first and trims afterwards, because the cut itself can leave a space at the end: "Pro Panel
// 5" cut to 4 bytes is "Pro ", which becomes "Pro". The limit counts bytes, not characters.
std::string within(std::string text, std::size_t bytes) {
    if (text.size() > bytes)
        text.resize(bytes);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Picks one of the profile's templates and draws a value for each token in it. The longest name
// the tables can give, "100-400mm f/5.6 VR", has 18 bytes, so the limit of 20 matters only when
// longer entries are added.
std::string modelName(Rng& rng, const Profile& p) {
    return within(expand(pickFrom(rng, p.models),
                         [&](char token) -> std::string {
                             switch (token) {
                             case 'n':
                                 return std::to_string(rng.between(p.modelLow, p.modelHigh));
                             case 'f':
                                 return std::string(pickFrom(rng, Focals));
                             case 'z':
                                 return std::string(pickFrom(rng, Zooms));
                             case 'a':
                                 return std::string(pickFrom(rng, Apertures));
                             case 'd':
                                 return std::string(pickFrom(rng, Diameters));
                             }
                             // A token with another letter disappears from the name.
                             return {};
                         }),
                  20);
}

// Starts with the first two capitals of the make: "Lee Filters" gives LF and "Nikon" just N. Six
// to nine digits follow.
std::string serialNumber(Rng& rng, std::string_view make) {
    std::string out;
    for (char c : make)
        if (c >= 'A' && c <= 'Z' && out.size() < 2)
            out += c;
    // For a make without a capital letter, so that a serial number never starts with its digits.
    if (out.empty())
        out = "SN";
    return out + digits(rng, rng.between(6, 9));
}

// A price with the cents shops like: .00, .50, .95 or .99.
rt::Decimal price(Rng& rng, int low, int high) {
    static constexpr std::array<int, 4> Cents{0, 50, 95, 99};
    const std::int64_t whole = rng.between(low, high);
    // Reckoned in whole cents to stay exact: 300 with the third choice is 30095 units at two
    // decimals, or 300.95.
    return rt::Decimal::fromUnits(whole * 100 + Cents[rng.below(4)], 2);
}

std::string notesText(Rng& rng) {
    // Returns before anything else is drawn, so an item without notes uses fewer draws than one
    // with them.
    if (rng.chance(40))
        return {};
    std::string out;
    // Drawn once before the loop; inside the condition it would be drawn again at each pass.
    const int sentences = rng.between(1, 3);
    for (int i = 0; i < sentences; ++i) {
        if (!out.empty())
            out += "  ";
        // Each pick is independent, so a sentence can appear twice in the same notes.
        out += pickFrom(rng, Notes);
    }
    return out;
}

// Keeps letters only: spaces, digits and signs such as & are dropped. It compares plain ASCII
// ranges, so the locale has no effect.
std::string lowerCase(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            out += c;
    return out;
}

// Five-digit codes in the United States, "A1A 1A1" in Canada.
std::string postalCode(Rng& rng, const Place& place) {
    // "606" and two digits make a code such as 60642, while "M5V" gets a space and digit, letter,
    // digit, as in "M5V 1A1".
    if (place.country != "Canada")
        return std::string(place.zipPrefix) + digits(rng, 2);
    return std::string(place.zipPrefix) + " " + digits(rng, 1) +
           static_cast<char>('A' + rng.below(26)) + digits(rng, 1);
}

} // namespace

// The span refers to a static list, so callers may keep it.
std::span<const std::string_view> categories() {
    return allCategories();
}
std::span<const std::string_view> makes() {
    return allMakes();
}

// One vendor for each hundred items, within 5 to 9999: 1000 items give 10, 200 items give 5 and
// not 2. The clamp works in 64 bits, so the result fits an int however large `items` is.
int vendorCount(std::int64_t items) {
    return static_cast<int>(std::clamp<std::int64_t>(items / 100, 5, 9999));
}

// The vendors use up draws before the first item does, so the same seed with 1000 and with 2000
// items, which means 10 and 20 vendors, gives different items as well. Numbers start at 1.
Generator::Generator(std::uint64_t seed, std::int64_t items) : rng_(seed) {
    const int count = vendorCount(items);
    vendors_.reserve(count);
    for (int number = 1; number <= count; ++number)
        vendors_.push_back(makeVendor(number));
}

Vendor Generator::makeVendor(int number) {
    // Drawn once and used for the shop's name, address and telephone numbers, which therefore
    // agree.
    const Place& place = Places[rng_.below(Places.size())];
    // Drawn even when the shop's name turns out to use only the city, so the number of draws does
    // not depend on the template.
    const std::string_view surname = pickFrom(rng_, Surnames);
    Vendor v;
    // Dereferenced without a test, which relies on vendorIdText accepting numbers from 1 to the
    // 9999 that vendorCount allows.
    v.vendorId = *data::vendorIdText(number); // the form Vend_Form numbers vendors in
    v.name =
        within(expand(pickFrom(rng_, ShopForms),
                      [&](char token) { return std::string(token == 'c' ? place.city : surname); }),
               35);
    v.contact =
        std::string(pickFrom(rng_, FirstNames)) + " " + std::string(pickFrom(rng_, Surnames));
    v.address1 = std::to_string(rng_.between(1, 9899)) + " " +
                 std::string(pickFrom(rng_, Streets)) + " " +
                 std::string(pickFrom(rng_, StreetKinds));
    // The suite number is drawn only when there is a suite, so vendors differ in how many draws
    // they take.
    if (rng_.chance(30))
        v.address2 = "Suite " + std::to_string(rng_.between(100, 950));
    v.city = place.city;
    v.state = place.state;
    v.zipCode = postalCode(rng_, place);
    v.telephone = "(" + std::string(place.areaCode) + ") 555-" + digits(rng_, 4);
    if (rng_.chance(60))
        v.fax = "(" + std::string(place.areaCode) + ") 555-" + digits(rng_, 4);
    v.email =
        within("sales@" + lowerCase(v.name.substr(0, v.name.find(' '))).substr(0, 8) + ".com", 20);
    v.accountNo = "AC-" + digits(rng_, 6);
    v.country = place.country;
    return v;
}

Item Generator::nextItem() {
    // Worked out once for all items; both days can be drawn.
    static const rt::DayNumber first = *rt::dayNumber({1985, 1, 1});
    static const rt::DayNumber last = *rt::dayNumber({2024, 12, 31});
    // Drawn first, because make, model, description, price and count all come from the same
    // profile.
    const Profile& p = Profiles[rng_.below(Profiles.size())];
    Item item;
    // Counts up by one for each call and takes no draw.
    item.recordNo = ++lastRecordNo_;
    item.catalog = p.category;
    item.make = pickFrom(rng_, p.makes);
    item.model = modelName(rng_, p);
    // Needs the make, which must be set by now.
    item.serial = serialNumber(rng_, item.make);
    item.description = pickFrom(rng_, p.descriptions);
    item.dateOfPurchase = rng_.between(first, last);
    item.paymentMethod = pickFrom(rng_, Payments);
    // The list is never empty, since vendorCount gives at least 5.
    item.vendorId = vendors_[rng_.below(static_cast<std::uint32_t>(vendors_.size()))].vendorId;
    item.costPer = price(rng_, p.costLow, p.costHigh);
    // The chance is drawn only for profiles that allow more than one piece; when it comes up, the
    // count is 2 to maxCount, otherwise 1.
    const int count = p.maxCount > 1 && rng_.chance(30) ? rng_.between(2, p.maxCount) : 1;
    item.numberOfItems = std::to_string(count);
    // Needs costPer set above, and takes the count as a number because the item keeps it only as
    // text.
    item.total = data::equipmentTotal(item.costPer, count); // as Equip_Form computes it
    item.notes = notesText(rng_);
    return item;
}

// Draws from the same Rng as nextItem, so calling it before or after the items changes what both
// return.
Personal Generator::personal() {
    const Place& place = Places[rng_.below(Places.size())];
    // Shared by the owner's name and the company's, so that the two match.
    const std::string_view surname = pickFrom(rng_, Surnames);
    Personal p;
    p.yourName = std::string(pickFrom(rng_, FirstNames)) + " " + std::string(surname);
    p.yourCompany = std::string(surname) + " Photography";
    p.yourAddress1 = std::to_string(rng_.between(1, 9899)) + " " +
                     std::string(pickFrom(rng_, Streets)) + " " +
                     std::string(pickFrom(rng_, StreetKinds));
    p.city = place.city;
    // Limited to two characters; the codes in Places already have that length.
    p.state = place.state.substr(0, 2);
    p.zipCode = postalCode(rng_, place);
    p.country = place.country;
    // The length is a number and the width is text, so the two are set differently.
    p.pageLength = 66;
    p.pageWidth = "80";
    return p;
}

} // namespace sample
