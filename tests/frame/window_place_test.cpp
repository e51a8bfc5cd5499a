// Window places kept in BRD.INI: what a section restores, and what closing a window stores.
#include "frame/window_place.h"
#include "runtime/ui/ini.h"
#include "tests/support/run.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using Section = std::map<std::string, std::string>;

// Left, top, width and height, as the cases below show. No side equals a value stored in a
// section, so a fallback can't be mistaken for a restored value.
constexpr rt::Rect Defined{20, 30, 120, 80};

rt::WindowDef placeWindow(bool resizable) {
    return rt::WindowDef{.name = "PLACE$WINDOW",
                         .kind = rt::WindowKind::Ordinary,
                         .title = "Place",
                         .place = Defined,
                         .resizable = resizable,
                         .maximizeBox = resizable};
}

class WindowPlace : public ::testing::Test {
protected:
    // BRD.INI is written to a temporary folder of the test's own, so neither a user's settings nor
    // another test's sections can change a result.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        rt::setIniFolder(dir_.path().toStdString());
    }
    void TearDown() override { rt::setIniFolder(previous_); }
    static void write(const std::string& section, const Section& values) {
        for (const auto& [key, value] : values)
            rt::iniWrite("BRD.INI", section, key, value);
    }
    // The window runs for a few milliseconds after show(), so the tests place and maximise a
    // window that is already up.
    static std::unique_ptr<rt::Window> shown(bool resizable) {
        auto window = rt::Window::create(placeWindow(resizable));
        window->show();
        support::runFor(std::chrono::milliseconds(5));
        return window;
    }
    QTemporaryDir dir_;
    // Read while the fixture is constructed, which is before SetUp() changes the folder. Reading
    // it any later would make TearDown() put back the temporary folder.
    std::string previous_ = rt::iniFolder();
};

TEST_F(WindowPlace, RestoreTakesWhatTheSectionHolds) {
    struct Case {
        const char* name;
        Section ini;
        bool resizable;
        rt::Rect expected;
        bool maximized;
    };
    const Section full{{"XPosit", "51"}, {"YPosit", "4"}, {"Width", "102"}, {"Height", "159"}};
    // The section is taken by value, so full stays as it is and calls can be nested. A null value
    // removes the key, which is how a case leaves a setting out altogether.
    auto with = [](Section s, const char* key, const char* value) {
        if (value)
            s[key] = value;
        else
            s.erase(key);
        return s;
    };
    // X decides first: at 0 nothing of the section counts, Maximize included. With a usable X, a
    // bad Y, Width or Height costs the whole rectangle but not the maximising. For example, Y of 0
    // with Maximize=Yes gives 20, 30, 120, 80 and a maximised window, while a fixed-size window
    // takes 51 and 4 but keeps its own 120 by 80.
    const std::vector<Case> cases = {
        {"no section", {}, true, Defined, false},
        {"full section", with(full, "Maximize", "No"), true, {51, 4, 102, 159}, false},
        {"closed while maximised", with(full, "Maximize", "Yes"), true, {51, 4, 102, 159}, true},
        {"left edge at 0 is no place, not even maximised",
         with(with(full, "XPosit", "0"), "Maximize", "Yes"), true, Defined, false},
        {"X that is no number reads as 0", with(with(full, "XPosit", "abc"), "Maximize", "Yes"),
         true, Defined, false},
        {"Y of 0 keeps the defined place but maximises",
         with(with(full, "YPosit", "0"), "Maximize", "Yes"), true, Defined, true},
        {"width missing keeps place and size but maximises",
         with(with(full, "Width", nullptr), "Maximize", "Yes"), true, Defined, true},
        {"height of 0 keeps place and size", with(full, "Height", "0"), true, Defined, false},
        {"a fixed-size window ignores width and height", full, false, {51, 4, 120, 80}, false},
        {"only the exact text Yes maximises",
         with(full, "Maximize", "yes"),
         true,
         {51, 4, 102, 159},
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a section of its own, Case0, Case1 and so on. Writing adds keys and
        // removes none, so in a shared section a Width from an earlier case would still be there
        // for the case that leaves it out.
        const std::string section = "Case" + std::to_string(n++);
        write(section, c.ini);
        auto window = shown(c.resizable);
        frame::RestoreWindowPlace(*window, "BRD.INI", section);
        EXPECT_EQ(window->isMaximized(), c.maximized);
        // place() is compared for maximised windows too, so it has to give the normal rectangle
        // and not the one that fills the screen.
        EXPECT_EQ(window->place(), c.expected);
    }
}

TEST_F(WindowPlace, StoreKeepsTheNormalPlaceOfAMaximisedWindow) {
    {
        auto window = shown(true);
        // Moved and resized before maximising, so 40, 50, 130, 90 is the normal place that the
        // store has to find behind the maximised state.
        window->moveTo(40, 50);
        window->resizeTo(130, 90);
        window->setMaximized(true);
        frame::StoreWindowPlace(*window, "BRD.INI", "Stored");
        EXPECT_FALSE(window->isMaximized()); // taken out of the maximised state
    }
    EXPECT_EQ(rt::iniRead("BRD.INI", "Stored", "Maximize"), "Yes");
    EXPECT_EQ(rt::iniRead("BRD.INI", "Stored", "XPosit"), "40");
    EXPECT_EQ(rt::iniRead("BRD.INI", "Stored", "YPosit"), "50");
    EXPECT_EQ(rt::iniRead("BRD.INI", "Stored", "Width"), "130");
    EXPECT_EQ(rt::iniRead("BRD.INI", "Stored", "Height"), "90");

    // Next time it opens maximised, and un-maximising returns it to where it was before.
    auto again = shown(true);
    frame::RestoreWindowPlace(*again, "BRD.INI", "Stored");
    EXPECT_TRUE(again->isMaximized());
    again->setMaximized(false);
    support::runFor(std::chrono::milliseconds(5));
    EXPECT_EQ(again->place(), (rt::Rect{40, 50, 130, 90}));
}

// The store writes the 0 as it is, but a restore takes X of 0 for no place. The Y of 50 is dropped
// with it, so the window opens at 20, 30 and not at 20, 50.
TEST_F(WindowPlace, StoredAtTheLeftEdgeComesBackAtTheDefinedPlace) {
    {
        auto window = shown(true);
        window->moveTo(0, 50);
        frame::StoreWindowPlace(*window, "BRD.INI", "Edge");
    }
    EXPECT_EQ(rt::iniRead("BRD.INI", "Edge", "XPosit"), "0");
    auto again = shown(true);
    frame::RestoreWindowPlace(*again, "BRD.INI", "Edge");
    EXPECT_EQ(again->place(), Defined);
}

} // namespace
