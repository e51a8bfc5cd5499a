// The pictures and documents of an item in Equip_Form and Equip_View: the strip with Add, Remove
// and Show, files dropped onto the form, the originals kept byte for byte, and nothing written
// before OK.
#include "app/procedures/forms/equip_form.h"
#include "app/procedures/forms/equip_view.h"
#include "app/procedures/forms/lookup_forms.h"
#include "app/procedures/forms/pers_form.h"
#include "app/procedures/forms/vend_form.h"
#include "tests/forms/fixture.h"
#include "tests/forms/messages.h"
#include "tests/support/records.h"
#include "toolkit/windows/file_dialog.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace forms::testing {
namespace {

namespace fs = std::filesystem;

// Each test opens a form on an item, works its picture strip through a Driver as a user would, and
// compares the strip on screen with the picture records in storage. The input is real image and
// PDF files written to the working directory, or pictures put straight into storage before the
// form opens. The fixture answers the file dialog from its member chosen, which addThroughDialog
// fills before pressing Add. Loading and showing may finish after the press returns, so tests wait
// on a condition before checking. Expected message boxes are registered before the action that
// raises them.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture with detail in it, written as a real file of that format.
fs::path writePicture(const std::string& name, const char* format, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(30, 90, 160));
    painter.setBrush(QColor(230, 200, 40));
    // The insets are a quarter of the size on each side, so a 640 by 480 picture gets a 320 by 240
    // ellipse in its middle.
    painter.drawEllipse(image.rect().adjusted(size.width() / 4, size.height() / 4,
                                              -size.width() / 4, -size.height() / 4));
    // Drawing has to be finished before the image is saved below.
    painter.end();
    const fs::path path = fs::absolute(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
    return path;
}

// The bytes of a PNG file of that size.
std::string pngOf(QSize size) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImage(size, QImage::Format_RGB32).save(&out, "PNG");
    return bytes.toStdString();
}

// The bytes go out in binary mode, so a test can compare them with the stored original. The stream
// is a temporary: it is flushed and closed at the end of its statement, before the path is
// returned.
fs::path writeFile(const std::string& name, const std::string& bytes) {
    const fs::path path = fs::absolute(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string Receipt = "%PDF-1.4\n% a receipt\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";

// The desktop's viewer as a test sees it: the files it was asked to open.
class Viewer : public QObject {
    Q_OBJECT
public:
    // Qt finds the handler by the name "open", which is why the class needs Q_OBJECT and open must
    // stay a slot.
    Viewer() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Unregistering keeps Qt from calling a handler object that is gone.
    ~Viewer() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<std::string> opened;
    std::vector<std::string> bytes; // as the file was when it was opened
public slots:
    void open(const QUrl& url) {
        opened.push_back(url.toLocalFile().toStdString());
        // The file is read at once, so later checks do not depend on the copy still being there.
        bytes.push_back(bytesOf(opened.back()));
    }
};

// Returns null when no viewer is showing. The visibility test matters because a closed window can
// stay among the top-level widgets for a while.
QWidget* pictureViewer() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("PictureViewer") && top->isVisible())
            return top;
    return nullptr;
}

class ItemPictureStrip : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        addCatalogue();
        wireTestLookups();
        // The lambda reads chosen when the dialog is asked for, not now, so a test may change the
        // answer before each press of Add.
        rt::setOpenFilesAnswerer([this](const rt::OpenFilesRequest&) { return chosen; });
    }
    void TearDown() override {
        // The answerer holds a pointer to this fixture and must go before the fixture does.
        rt::setOpenFilesAnswerer({});
        // A viewer left open by a test that stopped early would otherwise be found by the next
        // test's pictureViewer().
        if (QWidget* viewer = pictureViewer())
            viewer->close();
        FormTest::TearDown();
    }
    // Starts a change request on the item; the lambda positions the equipment file on its record.
    // Passing Equip_View opens the same item in the view instead.
    std::shared_ptr<Call> change(std::int64_t item, ProcedureId form = ProcedureId::Equip_Form) {
        return callForm(form, RequestChange, KitEqu, [item] { KitEqu.getByNumber(item); });
    }
    static int count(const rt::Window& window, int strip = EquipPictures) {
        return window.thumbnails(strip).count();
    }
    // Adds through Add and the file dialog; waits until the strip shows `expected` pictures.
    void addThroughDialog(Driver& form, std::vector<fs::path> files, int expected) {
        chosen.clear();
        for (const fs::path& f : files)
            chosen.push_back(f.string());
        press(form, EquipPictureAdd);
        ASSERT_TRUE(support::runUntil([&] { return count(form.window()) == expected; }));
        settle(form.window());
    }
    std::vector<std::string> chosen; // what the file dialog answers
};

TEST_F(ItemPictureStrip, AddedFilesAreSavedWithTheItemByteForByteAndOnlyAtOk) {
    const fs::path camera = writePicture("camera.jpg", "JPEG", {3000, 2000});
    const fs::path strap = writePicture("strap.png", "PNG", {640, 480});
    const fs::path receipt = writeFile("receipt.pdf", Receipt);
    auto call = change(1);
    Driver form(window(EquipWindow));
    EXPECT_EQ(count(form.window()), 0);
    EXPECT_TRUE(form.window().isControlDisabled(EquipPictureShow)) << "nothing to show";
    addThroughDialog(form, {camera, strap, receipt}, 3);
    // The caption of an added file drops the extension, while the stored name checked below keeps
    // it.
    EXPECT_EQ(form.window().thumbnails(EquipPictures).caption(0), "camera");
    EXPECT_EQ(form.window().thumbnails(EquipPictures).current(), 0) << "the first added";
    EXPECT_FALSE(form.window().isControlDisabled(EquipOk));
    EXPECT_TRUE(support::storedPictures(1).empty()) << "nothing is written before OK";

    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    const auto stored = support::storedPictures(1);
    // This has to be an ASSERT: the loop indexes expected by the same i, and stored[0] is read
    // after it.
    ASSERT_EQ(stored.size(), 3u);
    const struct {
        fs::path file;
        // The rows stand in the order the files were added, which is also the order the stored
        // pictures must come back in.
        const char* kind;
    } expected[] = {{camera, "image/jpeg"}, {strap, "image/png"}, {receipt, "application/pdf"}};
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(expected[i].file.filename().string());
        EXPECT_EQ(stored[i].original, bytesOf(expected[i].file)) << "the original as it was";
        EXPECT_EQ(stored[i].kind, expected[i].kind);
        EXPECT_EQ(stored[i].name, expected[i].file.filename().string());
        QImage thumbnail;
        // The thumbnail is a JPEG whatever the original is, for the PNG and the PDF too.
        ASSERT_TRUE(thumbnail.loadFromData(QByteArray::fromStdString(stored[i].thumbnail), "JPEG"));
        EXPECT_LE(thumbnail.width(), 240);
        EXPECT_LE(thumbnail.height(), 180);
        // The lower bound rules out a sliver, which matters most for the PDF, whose thumbnail size
        // is not otherwise checked.
        EXPECT_GT(thumbnail.width(), 20);
    }
    QImage first;
    ASSERT_TRUE(first.loadFromData(QByteArray::fromStdString(stored[0].thumbnail), "JPEG"));
    // The 3000 by 2000 picture has to fit 240 by 180. Width allows a factor of 0.08 and height
    // 0.09; the smaller one wins and gives 240 by 160.
    EXPECT_EQ(first.size(), QSize(240, 160)) << "a picture's thumbnail keeps its shape";
}

TEST_F(ItemPictureStrip, ANewItemsPicturesAreSavedWithItsNumber) {
    const fs::path strap = writePicture("strap.png", "PNG", {64, 48});
    auto call = callForm(ProcedureId::Equip_Form, RequestInsert, KitEqu);
    Driver form(window(EquipWindow));
    // The new item has its record number while the form is still open. It is read here because the
    // form is gone after OK.
    const std::int32_t number = KIT_RECORDNO.get(bufferOf(form.window(), KitEqu));
    addThroughDialog(form, {strap}, 1);
    type(form, EquipCategory, "Lens");
    type(form, EquipVendor, "1");
    type(form, EquipMake, "Nikon");
    type(form, EquipCount, "1");
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCompleted);
    const auto stored = support::storedPictures(number);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].original, bytesOf(strap));
}

TEST_F(ItemPictureStrip, AnotherStationsPictureAddedMeanwhileRefusesTheSave) {
    const fs::path strap = writePicture("strap.png", "PNG", {64, 48});
    auto call = change(1);
    Driver form(window(EquipWindow));
    addThroughDialog(form, {strap}, 1);
    // This comes after the form has opened and taken its own picture, so the save finds the item's
    // pictures different from those it started with.
    support::addPicture(1, "theirs");
    boxes.expect("Update Operation Error", Eq(ChangedByAnotherText), rt::ButtonOk);
    // No declines another try, so the form ends as cancelled and the added strap is dropped.
    boxes.expect("Record Update Error", Eq(ChangingErrorText), rt::ButtonNo);
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    const auto stored = support::storedPictures(1);
    ASSERT_EQ(stored.size(), 1u) << "only theirs";
    EXPECT_EQ(stored[0].original, "theirs");
}

TEST_F(ItemPictureStrip, CancelAsksAboutAddedPicturesAndWritesNothing) {
    const fs::path strap = writePicture("strap.png", "PNG", {64, 48});
    auto call = change(2);
    Driver form(window(EquipWindow));
    addThroughDialog(form, {strap}, 1);
    // No field was typed in, so the added picture alone must count as a change worth asking about.
    // Answering No discards it.
    boxes.expect("Update Cancelled", Eq(SaveChangesText), rt::ButtonNo);
    press(form, EquipCancel);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_TRUE(support::storedPictures(2).empty());
}

TEST_F(ItemPictureStrip, AFileThatIsNoPictureNorDocumentIsRefusedByNameAndTheOthersTaken) {
    const fs::path strap = writePicture("strap.png", "PNG", {64, 48});
    const fs::path notes = writeFile("notes.txt", "plain words, no picture");
    // The text begins with the bytes that open a JPEG file, so a check of the first bytes or of
    // the extension would let it through; only decoding shows that it is no picture.
    const fs::path broken = writeFile("broken.jpg", "\xFF\xD8\xFF\xE0 not really a JPEG");
    auto call = change(2);
    Driver form(window(EquipWindow));
    boxes.expect(
        "Update Equipment Record",
        ::testing::AllOf(::testing::HasSubstr("notes.txt"), ::testing::HasSubstr("broken.jpg")),
        rt::ButtonOk);
    // Three files go in and one is expected, with the good file between the two bad ones, so a
    // refusal must not stop the rest.
    addThroughDialog(form, {notes, strap, broken}, 1);
    // The strip can reach its count before the box has been shown, so the box is waited for
    // separately.
    ASSERT_TRUE(support::runUntil([&] { return boxes.allShown(); }));
    EXPECT_EQ(form.window().thumbnails(EquipPictures).caption(0), "strap");
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    ASSERT_EQ(support::storedPictures(2).size(), 1u);
}

TEST_F(ItemPictureStrip, RemoveTakesAStoredPictureAwayAtOkAndShowOpensOneLarge) {
    const std::string large = pngOf({400, 300});
    // The record number is kept to tell afterwards which picture went, as both have the same
    // bytes.
    const std::int64_t first = support::addPicture(3, large, "front.png", "image/png");
    support::addPicture(3, large, "back.png", "image/png");
    // Neither the strip's count nor the removal may reach this item's picture; the last check
    // confirms it is still stored.
    support::addPicture(4, "of another item", "other.png", "image/png");
    auto call = change(3);
    Driver form(window(EquipWindow));
    ASSERT_EQ(count(form.window()), 2);
    rt::ThumbnailStrip& strip = form.window().thumbnails(EquipPictures);
    EXPECT_EQ(strip.caption(0), "front.png");
    EXPECT_EQ(strip.caption(1), "back.png");

    // Nothing has been selected, so Show works on the first picture, which is current when the
    // form opens.
    press(form, EquipPictureShow);
    ASSERT_TRUE(support::runUntil([] { return pictureViewer() != nullptr; }));
    EXPECT_EQ(pictureViewer()->windowTitle(), "front.png");
    const QLabel* shown = pictureViewer()->findChild<QLabel*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixmap().size(), QSize(400, 300)) << "as large as it is";
    pictureViewer()->close();

    // The front picture is still current after the viewer closes, so it is the one removed and the
    // back picture moves to position 0.
    press(form, EquipPictureRemove);
    EXPECT_EQ(count(form.window()), 1);
    EXPECT_EQ(strip.caption(0), "back.png");
    EXPECT_EQ(support::storedPictures(3).size(), 2u) << "removed at OK, not before";
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    const auto stored = support::storedPictures(3);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].recordNumber, first);
    EXPECT_EQ(stored[0].name, "back.png");
    EXPECT_EQ(support::storedPictures(4).size(), 1u);
}

TEST_F(ItemPictureStrip, ADocumentOpensInTheDesktopsViewerFromACopyUnderACleanName) {
    // Declared ahead of the form, so the handler is in place before Show is pressed.
    Viewer viewer;
    // The stored name carries folders. Only its last part, "receipt of May.pdf", may become the
    // name of the copy.
    support::addPicture(1, Receipt, "../../etc/receipt of May.pdf", "application/pdf");
    auto call = change(1);
    Driver form(window(EquipWindow));
    ASSERT_EQ(count(form.window()), 1);
    press(form, EquipPictureShow);
    ASSERT_TRUE(support::runUntil([&] { return !viewer.opened.empty(); }));
    const fs::path copy = viewer.opened.front();
    EXPECT_EQ(copy.filename(), "receipt of May.pdf");
    // The first parent is the copy's own folder, the second the folder that holds it.
    EXPECT_EQ(copy.parent_path().parent_path(), fs::path(QDir::tempPath().toStdString()))
        << "in a folder of its own in the temporary folder";
    EXPECT_EQ(viewer.bytes.front(), Receipt);
    fs::remove_all(copy.parent_path());
    press(form, EquipCancel);
    ASSERT_TRUE(returned(call));
}

TEST_F(ItemPictureStrip, FilesDroppedOntoAnyPartOfTheFormAreAddedAndNoEntryTakesThem) {
    const fs::path strap = writePicture("strap.png", "PNG", {64, 48});
    const fs::path receipt = writeFile("receipt.pdf", Receipt);
    auto call = change(4);
    Driver form(window(EquipWindow));
    // The drop is aimed at a text entry because that is the control most likely to keep it for
    // itself.
    QWidget* model = form.window().controlWidget(EquipModel);
    const std::string modelBefore = form.window().text(EquipModel);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(strap.string())),
                  QUrl::fromLocalFile(QString::fromStdString(receipt.string()))});
    // With text beside the file addresses, the entry has something it could insert; without it the
    // check on the entry would prove little.
    data.setText(QStringLiteral("file names as text"));
    const QPoint at = model->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // A drag is offered before it is dropped, and the form must accept it at this point. sendEvent
    // returns once the event is handled, so the data on the stack outlives both events.
    QApplication::sendEvent(model, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(model, &drop);
    ASSERT_TRUE(support::runUntil([&] { return count(form.window()) == 2; }));
    settle(form.window());
    EXPECT_EQ(form.window().text(EquipModel), modelBefore) << "the entry took no text";
    press(form, EquipOk);
    ASSERT_TRUE(returned(call));
    EXPECT_EQ(support::storedPictures(4).size(), 2u);
}

TEST_F(ItemPictureStrip, TheStripAndItsButtonsAreNamedAndReachedByTheKeyboard) {
    const std::string small = pngOf({40, 30});
    support::addPicture(1, small, "front.png", "image/png");
    // A second picture gives the Right key somewhere to go, from position 0 to 1.
    support::addPicture(1, small, "back.png", "image/png");
    auto call = change(1);
    Driver form(window(EquipWindow));
    // Right moves to the next picture, Enter shows it.
    form.activate();
    form.key(EquipPictures, Qt::Key_Right);
    settle(form.window());
    EXPECT_EQ(form.window().thumbnails(EquipPictures).current(), 1);
    form.key(EquipPictures, Qt::Key_Return);
    settle(form.window());
    ASSERT_TRUE(support::runUntil([] { return pictureViewer() != nullptr; }));
    EXPECT_EQ(pictureViewer()->windowTitle(), "back.png");
    pictureViewer()->close();
    const struct {
        int control;
        const char* name;
    } named[] = {{EquipPictures, "Pictures and documents"},
                 {EquipPictureAdd, "Add pictures or documents"},
                 {EquipPictureRemove, "Remove the picture"},
                 {EquipPictureShow, "Show the picture"}};
    for (const auto& c : named) {
        SCOPED_TRACE(c.name);
        QWidget* widget = form.window().controlWidget(c.control);
        EXPECT_EQ(widget->accessibleName().toStdString(), c.name);
        // The policy is a set of flags, so this tests for the Tab bit and also passes for controls
        // that take focus by click.
        EXPECT_TRUE(widget->focusPolicy() & Qt::TabFocus);
    }
    // Every control of the record keeps its place above the strip.
    EXPECT_EQ(form.window().controlPlace(EquipOk).y, 163);
    // OK must stay exactly at 163, while the strip may start at 175 or anywhere lower.
    EXPECT_GE(form.window().controlPlace(EquipPictures).y, 175);
    press(form, EquipCancel);
    ASSERT_TRUE(returned(call));
}

TEST_F(ItemPictureStrip, EquipViewShowsThePicturesWithShowOnly) {
    // The bytes are no real image, which is enough here as the picture is counted but not opened.
    support::addPicture(2, "bytes", "front.jpg");
    auto call = change(2, ProcedureId::Equip_View);
    Driver view(window(ViewWindow));
    EXPECT_EQ(count(view.window(), ViewPictures), 1);
    EXPECT_FALSE(view.window().isControlDisabled(ViewPictureShow));
    EXPECT_EQ(view.window().text(ViewPictureShow), "&Show");
    // The view has no control numbers for Add and Remove to ask about, so the window's definition
    // is searched for their button texts.
    for (const rt::ControlDef& c : view.window().definition().controls)
        EXPECT_TRUE(c.text != "&Add..." && c.text != "&Remove") << c.text;
    press(view, ViewDone);
    ASSERT_TRUE(returned(call));
    // Done ends the view as cancelled, since nothing was changed.
    EXPECT_EQ(call->response, ResponseCancelled);
    EXPECT_EQ(support::storedPictures(2).size(), 1u);
}

} // namespace
} // namespace forms::testing

#include "pictures_test.moc"
