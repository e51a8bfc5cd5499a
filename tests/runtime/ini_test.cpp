// INI files as people edit them by hand: keys match without case, and a write changes one value
// while comments, other sections and the file's own spellings stay as they were.
#include "toolkit/ini/ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

// Gives each test a temporary folder of its own as the folder for INI files, so that no real
// settings are touched. Tests lay down a file byte for byte with put(), go through rt::iniRead and
// rt::iniWrite by way of read() and write(), and compare the whole file with text(), which also
// catches changes to lines nobody asked to write. The folder is a setting shared by the whole
// process, so the one found at construction is kept and put back after each test.
class IniFile : public ::testing::Test {
protected:
    // If the folder could not be made, the fatal check returns before the setting is changed, and
    // the test body is skipped.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        rt::setIniFolder(dir_.path().toStdString());
    }
    // Runs before the members are destroyed, so the setting no longer names the temporary folder
    // when dir_ deletes it. It also undoes a folder set by the test itself.
    void TearDown() override { rt::setIniFolder(previous_); }
    QString path() const { return dir_.filePath("BRD.INI"); }
    // Opening for writing empties an earlier file, and without Qt's text mode the line ends go out
    // exactly as given. The file closes on return, so the bytes are there before the next read.
    void put(const std::string& text) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }
    // A file that cannot be opened gives the same empty string as an empty one. An ASSERT could
    // not stand here, as it needs a function returning void.
    std::string text() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }
    static std::string read(const char* section, const char* key) {
        return rt::iniRead("BRD.INI", section, key);
    }
    static bool write(const char* section, const char* key, const char* value) {
        return rt::iniWrite("BRD.INI", section, key, value);
    }
    QTemporaryDir dir_;
    // Initialized with the fixture, before SetUp() changes the folder; read any later, it would
    // hold the temporary one.
    std::string previous_ = rt::iniFolder();
};

TEST_F(IniFile, AHandEditedFileKeepsEverythingButTheValuesWritten) {
    const std::string before = "; Brindle's window places\n"
                               "\n"
                               "; my own tool's settings\n"
                               "[Lens Tool]\n"
                               "Last Folder = /home/ann/My%20Lenses\n"
                               "Same=1\n"
                               "same=2\n"
                               "a line without an equals sign\n"
                               "\n"
                               "[main]\n"
                               "; where I like the frame\n"
                               "xposit=5\n"
                               "  YPOSIT =  7   \n"
                               "Colour=Blue\n"
                               "\n"
                               "[Vend_Brw]\n"
                               "XPosit=9\n"
                               "\n"
                               "# the end\n";
    put(before);
    EXPECT_EQ(read("Main", "XPosit"), "5");
    // Spaces around the key and around the value do not count in reading: "  YPOSIT =  7   " gives
    // "7".
    EXPECT_EQ(read("MAIN", "yposit"), "7");
    // The value comes back as written, its %20 not turned into a space.
    EXPECT_EQ(read("lens tool", "last folder"), "/home/ann/My%20Lenses");
    EXPECT_EQ(read("Lens Tool", "Same"), "1"); // a key given twice reads as its first value

    // Two of these keys exist in [main] and are changed where they stand, under the file's own
    // spelling. Maximize, Width and Height are new and follow Colour=Blue in the order written,
    // ahead of the blank line that parts the sections.
    for (const auto& [key, value] : {std::pair{"Maximize", "No"},
                                     {"XPosit", "51"},
                                     {"YPosit", "4"},
                                     {"Width", "102"},
                                     {"Height", "159"}})
        EXPECT_TRUE(write("Main", key, value));
    EXPECT_TRUE(write("Cat Lup", "X Posit", "12"));
    // Of two keys alike but for case the first is changed, as it is the one reading finds:
    // "Same=1" becomes "Same=3", although "same=2" matches the spelling asked for.
    EXPECT_TRUE(write("Lens Tool", "same", "3"));

    // The XPosit of [Vend_Brw] must still be 9: a key is looked for in its own section only. The
    // new section comes last, after a blank line.
    EXPECT_EQ(text(), "; Brindle's window places\n"
                      "\n"
                      "; my own tool's settings\n"
                      "[Lens Tool]\n"
                      "Last Folder = /home/ann/My%20Lenses\n"
                      "Same=3\n"
                      "same=2\n"
                      "a line without an equals sign\n"
                      "\n"
                      "[main]\n"
                      "; where I like the frame\n"
                      "xposit=51\n"
                      "  YPOSIT =  4   \n"
                      "Colour=Blue\n"
                      "Maximize=No\n"
                      "Width=102\n"
                      "Height=159\n"
                      "\n"
                      "[Vend_Brw]\n"
                      "XPosit=9\n"
                      "\n"
                      "# the end\n"
                      "\n"
                      "[Cat Lup]\n"
                      "X Posit=12\n");
    EXPECT_EQ(read("Cat Lup", "X Posit"), "12");
}

TEST_F(IniFile, ANewFileHoldsTheKeysInTheOrderWritten) {
    // The first write makes both the file and the section, with no blank line above the header;
    // the later ones add below it.
    for (const auto& [key, value] : {std::pair{"Maximize", "Yes"},
                                     {"XPosit", "51"},
                                     {"YPosit", "4"},
                                     {"Width", "102"},
                                     {"Height", "159"}})
        EXPECT_TRUE(write("Equ_Cat_Brw", key, value));
    EXPECT_EQ(text(), "[Equ_Cat_Brw]\nMaximize=Yes\nXPosit=51\nYPosit=4\nWidth=102\nHeight=159\n");
    EXPECT_TRUE(write("equ_cat_brw", "xposit", "60")); // the same key, written in place
    EXPECT_EQ(read("Equ_Cat_Brw", "XPosit"), "60");
    EXPECT_EQ(text(), "[Equ_Cat_Brw]\nMaximize=Yes\nXPosit=60\nYPosit=4\nWidth=102\nHeight=159\n");
}

TEST_F(IniFile, OddLinesReadAsTheyStand) {
    put("[Main]\n"
        "XPosit=\n"
        "YPosit =   12  \n"
        "Width=1\n"
        "Width=2\n"
        "a line without an equals sign\n"
        "Maximize=yes\n"
        "[Main\n"
        "Height=3\n");
    // An empty value, a missing key and a missing section all read as the empty string, so a
    // caller cannot tell them apart.
    EXPECT_EQ(read("Main", "XPosit"), "");
    EXPECT_EQ(read("Main", "YPosit"), "12");
    EXPECT_EQ(read("Main", "Width"), "1");
    EXPECT_EQ(read("Main", "Maximize"), "yes");
    EXPECT_EQ(read("Main", "Height"), ""); // "[Main" is no section header, and ends [Main]
    EXPECT_EQ(read("Splash", "XPosit"), "");

    EXPECT_TRUE(write("Main", "XPosit", "8"));
    EXPECT_TRUE(write("Main", "Width", "300")); // the first of the two
    // Height=3 stands below the broken header and is not found in [Main], so a new Height=4 is
    // added at the end of that section, above "[Main", and the stray line stays.
    EXPECT_TRUE(write("Main", "Height", "4"));
    EXPECT_EQ(read("Main", "Width"), "300");
    EXPECT_EQ(read("Main", "Height"), "4");
    EXPECT_EQ(text(), "[Main]\n"
                      "XPosit=8\n"
                      "YPosit =   12  \n"
                      "Width=300\n"
                      "Width=2\n"
                      "a line without an equals sign\n"
                      "Maximize=yes\n"
                      "Height=4\n"
                      "[Main\n"
                      "Height=3\n");
}

TEST_F(IniFile, NewKeysFollowTheFilesOwnLineEnds) {
    put("[Main]\r\nXPosit=5\r\n\r\n[Other]\r\nA=1");
    EXPECT_TRUE(write("Main", "YPosit", "6"));
    // The last line, "A=1", has no line end. It must be given one before the new key is added, or
    // the two would run together as "A=1B=2".
    EXPECT_TRUE(write("Other", "B", "2"));
    EXPECT_TRUE(write("About", "XPosit", "7"));
    EXPECT_EQ(read("Main", "YPosit"), "6");
    EXPECT_EQ(text(), "[Main]\r\nXPosit=5\r\nYPosit=6\r\n\r\n[Other]\r\nA=1\r\nB=2\r\n"
                      "\r\n[About]\r\nXPosit=7\r\n");
}

TEST_F(IniFile, AFileOfCommentsOnlyKeepsThemInFront) {
    put("; nothing here yet\n");
    // With no section in the file, the comment stays on top and the new header follows after a
    // blank line.
    EXPECT_TRUE(write("About", "XPosit", "70"));
    EXPECT_EQ(text(), "; nothing here yet\n\n[About]\nXPosit=70\n");
}

TEST_F(IniFile, AFileStartingWithAByteOrderMarkKeepsIt) {
    // The mark stands directly before the bracket, so it has to be passed over for [Main] to be
    // seen as a header. In the literal, the bracket also ends the last hex escape; a letter from A
    // to F there would be read as part of it.
    put("\xEF\xBB\xBF[Main]\nXPosit=5\n");
    EXPECT_EQ(read("Main", "XPosit"), "5");
    EXPECT_TRUE(write("Main", "XPosit", "6"));
    EXPECT_EQ(text(), "\xEF\xBB\xBF[Main]\nXPosit=6\n");
}

TEST_F(IniFile, MissingOrUnusableFilesReadAsNothingAndFailSilently) {
    EXPECT_EQ(read("Main", "XPosit"), ""); // no file yet

    // A folder where the file should be: nothing read, nothing written, the folder left alone.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("BRD.INI"));
    EXPECT_EQ(read("Main", "XPosit"), "");
    // Failure comes back as false, with no exception to catch.
    EXPECT_FALSE(write("Main", "XPosit", "51"));
    EXPECT_TRUE(QFileInfo(path()).isDir());

    // A folder that cannot be made: a plain file stands where it should be.
    QFile blocker(dir_.filePath("blocker"));
    // Opened only so that the file exists; no folder can then be made beneath it, which is what
    // the path "blocker/brindle" asks for.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rt::setIniFolder(dir_.filePath("blocker/brindle").toStdString());
    EXPECT_FALSE(write("Main", "XPosit", "51"));
    EXPECT_EQ(read("Main", "XPosit"), "");
}

} // namespace
