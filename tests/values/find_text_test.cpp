// The fold that finding uses: case and accents away for the Latin letters, nothing else touched.
#include "core/values/find_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FindFold, LatinLettersLoseTheirCaseAndAccentsAndNothingElseChanges) {
    struct Case {
        const char* text;
        const char* folded;
    };
    for (const Case& c : std::vector<Case>{
             {"Nikon F2", "nikon f2"},
             {"Café CAFÉ", "cafe cafe"},
             {"Zürich Ångström", "zurich angstrom"},
             {"Æro Œuvre Straße Þorn", "aero oeuvre strasse thorn"},
             {"Łódź Dvořák İstanbul", "lodz dvorak istanbul"},
             {"Cafe\xCC\x81", "cafe"},         // a combining accent after the letter
             {"× ÷ € Ω 日本", "× ÷ € Ω 日本"}, // signs and other scripts as they are
             {"f/2.8 \"pro\" 100%", "f/2.8 \"pro\" 100%"},
             {"bad \xC3 end", "bad \xC3 end"}, // a broken character passes byte for byte
             {"", ""},
         })
        EXPECT_EQ(rt::findFold(c.text), c.folded) << c.text;
}

} // namespace
