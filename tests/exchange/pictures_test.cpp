// The equipment's pictures and documents in the CSV round trip: written as files beside the CSV
// and named in its PIC:FILES column, read back from there by an import.
#include "app/guarded/pictures.h"
#include "tests/exchange/fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace exchange::testing {
namespace {

using namespace data;
namespace fs = std::filesystem;

std::string encoded(int width, int height, QColor colour, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // save() reads the image.
    QPainter(&image).drawEllipse(2, 2, width / 2, height / 2);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, format);
    return bytes.toStdString();
}

// Holds bytes above 0x7F, as a binary document does, but no zero byte, so building the string from
// a literal keeps its full length.
const std::string Pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";

// A picture of the item straight into KitPic, as the form's save writes it.
void addPicture(std::int32_t item, std::string kind, std::string name, std::string caption,
                std::string original) {
    StepFailure failure;
    // The thumbnail stored here is plain text and not an image; storedPictures() does not read
    // thumbnails, so it plays no part in the comparisons. A failed assertion leaves only this
    // helper, and the calling test runs on.
    ASSERT_EQ(AddPicture(item,
                         {0, std::move(kind), std::move(name), std::move(caption),
                          std::move(original), "thumbnail"},
                         failure),
              0)
        << failure.error.text;
}

// Every stored picture with its original, in record-number order.
struct Stored {
    std::int32_t item;
    std::string kind, name, caption, original;
    // Compares the originals byte for byte along with the other members.
    friend bool operator==(const Stored&, const Stored&) = default;
    // gtest finds this overload when a comparison fails; the size and hash of the original keep
    // binary data out of the message while still showing that two originals differ.
    friend void PrintTo(const Stored& s, std::ostream* out) {
        *out << "{" << s.item << ", " << s.kind << ", \"" << s.name << "\", \"" << s.caption
             << "\", " << s.original.size() << " bytes " << std::hash<std::string>()(s.original)
             << "}";
    }
};
std::vector<Stored> storedPictures() {
    std::vector<Stored> out;
    const View view = KitPic.scan();
    EXPECT_TRUE(view.setStart(rec::Cursor::kRecordOrder));
    while (view.next(false)) {
        Stored s{PIC_RECORDNO.get(view.record()),
                 PIC_KIND.get(view.record()),
                 PIC_NAME.get(view.record()),
                 PIC_CAPTION.get(view.record()),
                 {}};
        // The original is not taken from the scanned record like the fields above but read
        // separately, by the record's number.
        EXPECT_TRUE(PIC_ORIGINAL.read(view.recordNumber(), s.original));
        out.push_back(std::move(s));
    }
    return out;
}

// Kept apart from storedPictures() because an imported thumbnail is made anew and need not equal
// the one in the source catalogue.
std::vector<std::string> thumbnails() {
    std::vector<std::string> out;
    const View view = KitPic.scan();
    EXPECT_TRUE(view.setStart(rec::Cursor::kRecordOrder));
    while (view.next(false)) {
        std::string bytes;
        EXPECT_TRUE(PIC_THUMBNAIL.read(view.recordNumber(), bytes));
        out.push_back(std::move(bytes));
    }
    return out;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // an import looks for the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names are relative to `folder` and the walk is recursive, so an unexpected subfolder or a file
// inside one would show up in the set too.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// Items whose text and pictures CSV finds hard: accents, commas, quotes and line breaks in the
// fields, and in the pictures' names and captions the characters the column itself uses
// ("|", "%", line breaks) and a stored name with path parts in it.
void addItemsWithPictures() {
    support::addCategory("Télé, \"f\"");
    support::addMake("Voigtländer");
    support::addVendor("   7", "Foto Größe, \"GmbH\"");
    addItem({1, "Télé, \"f\"", "Voigtländer", "   7", "Nokton 40 f/1,2", "S/N \"α\"", "Très bien",
             "2023-01-31", "Visa", "1234.50", "2", "2469.00",
             "Fünf Sterne\r\nzweite, \"Zeile\"\nthird"});
    addItem({2, "Télé, \"f\"", "Voigtländer", "   7", "No pictures"});
    // The gap between 2 and 40 shows whether exported files take the item's number or its
    // position: the picture of this third item must come out as 40-1.jpg.
    addItem({40, "Télé, \"f\"", "Voigtländer", "   7", "Ultron", "", "", "", "", "", "", "",
             "notes, \"quoted\""});
    addPicture(1, "image/png", "front|side%20.png", "Front, \"left\" | 100%\nsecond line",
               encoded(400, 300, Qt::darkBlue, "PNG"));
    addPicture(1, "image/jpeg", "../../etc/passwd", "Zoë's receipt\r\n",
               encoded(64, 48, Qt::red, "JPEG"));
    addPicture(1, "application/pdf", "Rechnung März.pdf", "Rechnung", Pdf);
    addPicture(40, "image/jpeg", "IMG_0001.JPG", "", encoded(800, 600, Qt::green, "JPEG"));
}

// Both helpers put the CSV on disk and load it with readSource() instead of building a Source from
// text, because the paths in PIC:FILES are relative to the folder the CSV lies in.
class PicturesTest : public ExchangeTest {
protected:
    // The open catalogue's equipment as `name` in the work folder, with its pictures beside.
    Source exportWithPictures(const std::string& name, PictureFiles& written) {
        std::int64_t rows = 0;
        std::string error;
        const fs::path path = dir() / name;
        EXPECT_TRUE(exportTableTo(KitEqu, false, path.string(), rows, error, &written)) << error;
        Source source;
        EXPECT_TRUE(readSource(path.string(), source, error)) << error;
        return source;
    }
    // A CSV at `name` in the work folder whose items name the pictures `cells` hold.
    Source itemsCsv(const std::string& name, const std::vector<std::string>& cells) {
        std::string text = "KIT:RECORDNO,KIT:CATALOG,KIT:MAKE,KIT:VENDORID,KIT:MODEL,PIC:FILES\r\n";
        for (std::size_t i = 0; i < cells.size(); ++i)
            text += std::to_string(i + 1) + ",Lens,Nikon,1,M" + std::to_string(i + 1) + ",\"" +
                    cells[i] + "\"\r\n";
        writeFile(dir() / name, text);
        Source source;
        std::string error;
        EXPECT_TRUE(readSource((dir() / name).string(), source, error)) << error;
        return source;
    }
    // Stores the category, make and vendor that the rows of itemsCsv() name; call it after enter()
    // and before the import.
    void addParents() {
        support::addCategory("Lens");
        support::addMake("Nikon");
        support::addVendor("1", "Shop");
    }
};

TEST_F(PicturesTest, ExportThenImportIntoAnEmptyCatalogueGivesTheSamePicturesByteForByte) {
    enter("source");
    addItemsWithPictures();
    // Both snapshots are taken while "source" is open, since the readers see only the open
    // catalogue.
    const Contents before = contents();
    const std::vector<Stored> pictures = storedPictures();
    std::vector<Source> sources = exportAll();
    PictureFiles written;
    // The equipment table exported in memory gives way to the one written to disk with its
    // pictures, so the items are imported once. The new source goes in last, and the checks below
    // rely on finding it at sources.back().
    std::erase_if(sources, [](const Source& s) { return s.name == "KITEQU.csv"; });
    sources.push_back(exportWithPictures("items.csv", written));
    EXPECT_EQ(written.files, 4);
    // The files are named after the item and its place only, whatever the names stored.
    EXPECT_EQ(filesIn(dir() / "items-pictures"),
              (std::set<std::string>{"1-1.png", "1-2.jpg", "1-3.pdf", "40-1.jpg"}));
    EXPECT_TRUE(readAll(dir() / "items-pictures" / "1-3.pdf") == Pdf);
    // Within a cell a bare "|" separates the parts of a picture and a bare line break separates
    // pictures, so those characters inside a value are escaped, as is "%" itself:
    // "front|side%20.png" becomes "front%7Cside%2520.png". Commas stay as they are, and quotes are
    // doubled by the CSV quoting around the whole cell.
    EXPECT_NE(sources.back().text.find(
                  "\"items-pictures/1-1.png|image/png|front%7Cside%2520.png|Front, \"\"left\"\" "
                  "%7C 100%25%0Asecond line\nitems-pictures/1-2.jpg|image/jpeg|../../etc/"
                  "passwd|Zoë's receipt%0D%0A\nitems-pictures/1-3.pdf|application/pdf|Rechnung "
                  "März.pdf|Rechnung\"\r\n"),
              std::string::npos)
        << sources.back().text;

    // The exported picture files lie in the work folder, outside either catalogue's folder, so
    // they can still be read after the switch.
    enter("target");
    const ImportResult result = runImport(sources, {});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.plan.refused.empty());
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(storedPictures(), pictures);
    // Each thumbnail made once, from the original, to the strip's size.
    for (const std::string& thumbnail : thumbnails()) {
        // fromRawData() does not copy; it points into `thumbnail`, which stays alive for the whole
        // loop body.
        const QImage image = QImage::fromData(
            QByteArray::fromRawData(thumbnail.data(), qsizetype(thumbnail.size())));
        ASSERT_FALSE(image.isNull());
        // Upper bounds for both sides: a 400 by 300 original fits at 240 by 180, a factor of 0.6.
        // The PDF's thumbnail has to be a readable image within them as well.
        EXPECT_LE(image.width(), 240);
        EXPECT_LE(image.height(), 180);
    }
    // And the copy exports the same CSV and the same files.
    PictureFiles again;
    const std::string first = sources.back().text;
    std::string renamed = first;
    // Swaps the five letters of "items" for the five of "again" and leaves the rest of the path
    // alone. Once replaced, the text at `at` no longer matches, so searching again from the same
    // position moves on to the next occurrence.
    for (std::size_t at = 0; (at = renamed.find("items-pictures/", at)) != std::string::npos;)
        renamed.replace(at, 5, "again");
    EXPECT_EQ(exportWithPictures("again.csv", again).text, renamed)
        << "only the folder's name differs";
    for (const std::string& name : filesIn(dir() / "items-pictures"))
        EXPECT_TRUE(readAll(dir() / "again-pictures" / name) ==
                    readAll(dir() / "items-pictures" / name))
            << name;
}

TEST_F(PicturesTest, AFileAloneIsAPictureWithTheKindFoundInItsBytesAndItsFileName) {
    enter("c");
    addParents();
    const std::string png = encoded(30, 20, Qt::yellow, "PNG");
    writeFile(dir() / "photos" / "Front view.png", png);
    writeFile(dir() / "photos" / "receipt.pdf", Pdf);
    // The first line is a bare path: the kind comes from the bytes, the name from the last part of
    // the path and the caption from that name without its extension. The blank line between the
    // two is skipped. The second line has its separators with nothing between them: the kind is
    // still found in the bytes, but the empty name and caption are kept as given.
    const ImportResult result =
        runImport({itemsCsv("a.csv", {"photos/Front view.png\r\n\nphotos/receipt.pdf|||"})}, {});
    ASSERT_TRUE(result.ok) << result.error;
    // refused[0] is evaluated only when the assertion fails, and then the list has an entry.
    ASSERT_TRUE(result.plan.refused.empty()) << result.plan.refused[0].reason;
    EXPECT_EQ(storedPictures(), (std::vector<Stored>{
                                    {1, "image/png", "Front view.png", "Front view", png},
                                    {1, "application/pdf", "", "", Pdf},
                                }));
}

TEST_F(PicturesTest, ALineNamingAPictureThatCannotBeTakenIsRefusedWithWhy) {
    enter("c");
    addParents();
    const std::string png = encoded(30, 20, Qt::yellow, "PNG");
    writeFile(dir() / "in" / "good.png", png);
    // The same valid picture as good.png, so the refusals of this path and of the link to it can
    // only come from where the file lies.
    writeFile(dir() / "outside.png", png);
    fs::create_directories(dir() / "in" / "folder.png");
    fs::create_symlink(dir() / "outside.png", dir() / "in" / "link.png");
    // One byte over the caption's limit of 60.
    const std::string longCaption(61, 'c');
    // The position in this table decides the item number: the first case is item 1 and the last is
    // item 13, the only two that are imported.
    const struct {
        std::string cell;
        std::string reason; // empty: imported
    } cases[] = {
        {"good.png", ""},
        {"missing.png", "PIC:FILES: no file \"missing.png\""},
        {"good.png\nmissing.png|image/png|m.png|M",
         "PIC:FILES: no file \"missing.png\""}, // not half of an item's pictures either
        {"../outside.png", "PIC:FILES: \"../outside.png\" is outside the CSV's folder"},
        {"sub/../../outside.png",
         "PIC:FILES: \"sub/../../outside.png\" is outside the CSV's folder"},
        {(dir() / "outside.png").string(),
         "PIC:FILES: \"" + (dir() / "outside.png").string() + "\" is outside the CSV's folder"},
        {"link.png", "PIC:FILES: \"link.png\" leads outside the CSV's folder"},
        {"folder.png", "PIC:FILES: \"folder.png\" is no file"},
        {"good%2.png", "PIC:FILES: a bad %-escape in \"good%2.png\""},
        {"good.png|image/png|a|b|c",
         "PIC:FILES: more than file, kind, name and caption in \"good.png|image/png|a|b|c\""},
        {"good.png|image/png|good.png|" + longCaption,
         "PIC:FILES: PIC:CAPTION: longer than 60 bytes: \"" + longCaption + "\""},
        {"|image/png", "PIC:FILES: no file in \"|image/png\""},
        {"good.png|image/png|good.png|good%0Aone", ""},
    };
    std::vector<std::string> cells;
    for (const auto& c : cases)
        cells.push_back(c.cell);
    const ImportResult result = runImport({itemsCsv("in/items.csv", cells)}, {});
    // Refused lines do not fail the import; it succeeds with the lines that remain.
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::pair<std::size_t, std::string>> refused, expected;
    for (const Refusal& r : result.plan.refused)
        refused.emplace_back(r.line, r.reason);
    std::size_t line = 2; // a cell's line breaks move the lines after it
    for (const auto& c : cases) {
        if (!c.reason.empty())
            expected.emplace_back(line, c.reason);
        line += 1 + std::size_t(std::count(c.cell.begin(), c.cell.end(), '\n'));
    }
    EXPECT_EQ(refused, expected);
    // Item 3 named good.png as well, yet has no picture here because its other file was missing.
    // In item 13 the escape %0A has become a real line break.
    EXPECT_EQ(storedPictures(), (std::vector<Stored>{
                                    {1, "image/png", "good.png", "good", png},
                                    {13, "image/png", "good.png", "good\none", png},
                                }));
    // A refused line leaves no item behind either, so only items 1 and 13 exist. contents() lists
    // the files in FileId order, which is what makes this index work.
    EXPECT_EQ(contents()[std::size_t(FileId::KitEqu)].size(), 2u);
}

TEST_F(PicturesTest, AFileThatIsNotWhatItsLineSaysFailsTheWholeImportAndNothingIsWritten) {
    enter("c");
    addParents();
    // Has the number of the CSV's first row but another model, so an import that wrote anything
    // before failing would change this record and show in the comparison with `before`.
    addItem({1, "Lens", "Nikon", "1", "On file"});
    const Contents before = contents();
    writeFile(dir() / "good.png", encoded(30, 20, Qt::yellow, "PNG"));
    writeFile(dir() / "notes.png", "just some text, no picture");
    const struct {
        std::string cell, error;
    } cases[] = {
        {"notes.png", "PIC:FILES: The file notes.png is neither a picture this program can read "
                      "(JPEG, PNG, HEIC) nor a PDF document."},
        {"good.png|application/pdf|receipt.pdf|Receipt",
         "PIC:FILES: the file good.png holds image/png, not application/pdf"},
        {"good.png|text/plain", "PIC:FILES: the file good.png holds image/png, not text/plain"},
    };
    for (const auto& c : cases) {
        const ImportResult result =
            runImport({itemsCsv("items.csv", {"good.png", "", c.cell})}, {});
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "Line 4, item 3: Lens, Nikon M3: " + c.error);
        EXPECT_EQ(contents(), before);
        EXPECT_TRUE(storedPictures().empty());
    }
}

TEST_F(PicturesTest, PicturesTheItemHoldsAlreadyAreNotAddedAgain) {
    enter("c");
    addParents();
    // Same size and shape but another colour, so the two files differ in their bytes.
    const std::string a = encoded(30, 20, Qt::yellow, "PNG"), b = encoded(30, 20, Qt::blue, "PNG");
    writeFile(dir() / "a.png", a);
    writeFile(dir() / "b.png", b);
    ASSERT_TRUE(runImport({itemsCsv("one.csv", {"a.png"})}, {}).ok);
    // The same CSV a second time: the row matches in its fields and its picture, so it is counted
    // as unchanged and plans no action.
    const ImportResult same = runImport({itemsCsv("one.csv", {"a.png"})}, {});
    ASSERT_TRUE(same.ok) << same.error;
    EXPECT_TRUE(same.plan.actions.empty());
    EXPECT_EQ(same.plan.unchanged, 1u);
    // Another picture, and one of the same name whose bytes differ, are added to the item.
    writeFile(dir() / "sub" / "a.png", b);
    // a.png is on the item already and is passed over. sub/a.png has the name of that picture but
    // the bytes of b.png, and is still added, so a matching name alone does not make a picture
    // count as present.
    const ImportResult more = runImport({itemsCsv("two.csv", {"a.png\nb.png\nsub/a.png"})}, {});
    ASSERT_TRUE(more.ok) << more.error;
    // Two pictures are added, yet the plan holds a single action, because it counts the change to
    // the item and not its pictures.
    ASSERT_EQ(more.plan.actions.size(), 1u);
    EXPECT_EQ(more.plan.actions[0].kind, ActionKind::Change);
    EXPECT_EQ(storedPictures(), (std::vector<Stored>{
                                    {1, "image/png", "a.png", "a", a},
                                    {1, "image/png", "b.png", "b", b},
                                    {1, "image/png", "a.png", "a", b},
                                }));
}

} // namespace
} // namespace exchange::testing
