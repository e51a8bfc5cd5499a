// brindle-print-reports [--preview | --preview-print | --printer] CATALOGUE OUT: runs each of the
// fifteen report procedures on the catalogue in the folder CATALOGUE (which it opens as Brindle
// does, so writes into it) in print mode, with Print Setup on "PDF file", and saves each report as
// OUT/<procedure>.pdf. The filtered reports print the group of the first item in their key's order;
// the one card, the first vendor's. With --preview each report is previewed instead, and the
// preview's first page and the last laid out when it goes there are kept as drawn in
// OUT/<procedure>-preview-first.png and -last.png. With --preview-print the preview's print button
// is pressed after that (the previewed pages then go to OUT/<procedure>.pdf). With --printer the
// reports go to the system's default printer.
#include "app/procedure/call.h"
#include "app/procedure/procedure_table.h"
#include "app/procedures/preview/REPORTPREVIEW.h"
#include "app/procedures/reports/choose_eqp_rpt.h"
#include "app/procedures/reports/report_options.h"
#include "app/reports/report_procedure.h"
#include "app/shell/launch_table.h"
#include "core/dictionary/dictionary.h"
#include "toolkit/printing/printer.h"
#include "toolkit/procedures/scheduler.h"
#include "toolkit/windows/file_dialog.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/print_dialog.h"
#include "toolkit/windows/window.h"

#include <QApplication>
#include <QEventLoop>
#include <QPrinter>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using procedure::ProcedureId;

struct Case {
    ProcedureId id;
    std::function<void()> prepare; // on the report's chain, before it runs
};

// The value of `field` in the first record of `file` in `key`'s order.
std::string firstValue(data::File file, data::Key key, data::TextField field) {
    std::string value;
    if (file.open()) {
        if (file.setStart(key) && file.next())
            value = field.get();
        (void)file.close();
    }
    return value;
}

rt::Task<> callThenQuit(const Case* c, QEventLoop* loop) {
    if (c->prepare)
        c->prepare();
    co_await procedure::call(c->id);
    loop->quit();
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const bool previewPrint = argc == 4 && std::string(argv[1]) == "--preview-print";
    const bool preview = (argc == 4 && std::string(argv[1]) == "--preview") || previewPrint;
    const bool toPrinter = argc == 4 && std::string(argv[1]) == "--printer";
    if (argc != 3 && !preview && !toPrinter) {
        std::fprintf(stderr, "usage: %s [--preview | --preview-print | --printer] CATALOGUE OUT\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[argc - 1]);
    std::filesystem::create_directories(out);
    std::filesystem::current_path(argv[argc - 2]);
    shell::wireProcedures();
    if (!toPrinter)
        rt::printer().setOutputFormat(QPrinter::PdfFormat);
    rt::printer().setPageSize(QPageSize(QPageSize::Letter));
    rt::setMessageAnswerer([preview](const rt::MessageDef& box) {
        if (box.caption != "Preview")
            std::printf("  %s: %s\n", box.caption.c_str(), box.text.c_str());
        const rt::Button answer = preview ? rt::ButtonYes : rt::ButtonNo;
        return (box.buttons & answer) ? answer : box.defaultButton;
    });
    std::string current;
    // The preview's first page is kept as drawn, then the page Last Page goes to (the last laid
    // out by then); then the preview is left.
    std::string kept;
    rt::Window::setDisplayObserver([&](const rt::Window& window) {
        if (window.definition().name != windows::REPORTPREVIEW_WINDOW.name)
            return;
        const std::string shown = window.text(windows::PreviewImage);
        if (shown.empty() || shown == kept || window.isControlHidden(windows::PreviewImage))
            return;
        const bool first = kept.empty();
        kept = shown;
        window.controlWidget(windows::PreviewImage)
            ->grab()
            .save(QString::fromStdString(
                (out / (current + (first ? "-preview-first.png" : "-preview-last.png"))).string()));
        auto& w = const_cast<rt::Window&>(window);
        const bool onePage = window.text(windows::PreviewPageOf) == "of  1";
        const int leave = previewPrint ? windows::PreviewPrint : windows::PreviewExit;
        w.post({rt::EventKind::Accepted, first && !onePage ? windows::PreviewLastPage : leave, 0});
    });
    rt::setPrintAnswerer([](QPrinter&, const rt::PrintRequest&) { return true; }); // all pages
    rt::setSaveFileAnswerer(
        [&](const rt::SaveFileRequest&) { return (out / (current + ".pdf")).string(); });

    const auto filter = [](std::string* into, data::Key key, data::TextField field) {
        return [=] { *into = firstValue(data::KitEqu, key, field); };
    };
    const Case cases[] = {
        {ProcedureId::PRINTVENDOR, {}},
        {ProcedureId::PRINTVENDORFIL,
         filter(&reports::VendorFilter, data::KIT_VENDORIDKEY, data::KIT_VENDORID)},
        {ProcedureId::PRINTCATAGORY, {}},
        {ProcedureId::PRINTCATAGORYFIL,
         filter(&reports::CategoryFilter, data::KIT_EQUCATKEY, data::KIT_CATALOG)},
        {ProcedureId::PRINTMAKE, {}},
        {ProcedureId::PRINTMAKEFIL,
         filter(&reports::MakeFilter, data::KIT_EQUMAKEKEY, data::KIT_MAKE)},
        {ProcedureId::PACKVENDOR, {}},
        {ProcedureId::PACKVENDORFIL,
         filter(&reports::VendorFilter, data::KIT_VENDORIDKEY, data::KIT_VENDORID)},
        {ProcedureId::PACKCATAGORY, {}},
        {ProcedureId::PACKCATAGORYFIL,
         filter(&reports::CategoryFilter, data::KIT_EQUCATKEY, data::KIT_CATALOG)},
        {ProcedureId::PACKMAKE, {}},
        {ProcedureId::PACKMAKEFIL,
         filter(&reports::MakeFilter, data::KIT_EQUMAKEKEY, data::KIT_MAKE)},
        {ProcedureId::VND_LIST_RPT, {}},
        {ProcedureId::VND_ROLO_RPT, {}},
        {ProcedureId::PRINTONEROLO,
         [] {
             const std::string id =
                 firstValue(data::KitVen, data::VEN_VENDORIDKEY, data::VEN_VENDORID);
             data::KitVen.clear();
             (void)data::VEN_VENDORID.set(id);
         }},
    };
    // BRINDLE_REPORTS="PRINTCATAGORY VND_LIST_RPT": only those.
    const char* only = std::getenv("BRINDLE_REPORTS");
    for (const Case& c : cases) {
        current = std::string(procedure::procedureName(c.id));
        if (only && *only &&
            (" " + std::string(only) + " ").find(" " + current + " ") == std::string::npos)
            continue;
        kept.clear();
        std::printf("%s\n", current.c_str());
        QEventLoop loop;
        rt::startChain([&c, &loop] { return callThenQuit(&c, &loop); });
        loop.exec();
    }
    data::resetStation();
    return 0;
}
