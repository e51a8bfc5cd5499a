#pragma once
// Print mode's output device: the printer or the PDF file, drawn on a thread of its own.
#include "toolkit/report/report_impl.h"

#include <QPainter>
#include <QThreadPool>

namespace rt::detail {

// A new empty file beside `path` for the PDF while it is written; empty when none can be made.
std::string makePartFile(const std::string& path);

// Draws print mode's pages into the printer or the PDF file on a thread of its own, in their
// order: drawing a page costs more than laying out several, and the run's thread has 25 records
// to lay out in every tick. The device is begun and ended on that thread too.
class PageSender {
public:
    explicit PageSender(std::vector<ReportFonts::Face> fonts) : fonts_(std::move(fonts)) {
        pool_.setMaxThreadCount(1); // one thread: the pages stay in their order
        shaper_.setMaxThreadCount(1);
    }
    ~PageSender() { abort(); }

    // Makes and begins the device on the sender's thread and waits: the device's name, or
    // nullopt with `error` saying why not.
    std::optional<QString> open(std::function<std::unique_ptr<QPrinter>()> make,
                                std::string& error) {
        std::optional<QString> name;
        pool_.start([&] {
            auto printer = make();
            auto onPrinter = std::make_unique<QPainter>();
            if (!onPrinter->begin(printer.get())) {
                error = printer->outputFormat() == QPrinter::PdfFormat
                            ? "The PDF file " + printer->outputFileName().toStdString() +
                                  " could not be written"
                            : "The printer " + printer->printerName().toStdString() +
                                  " could not be started";
                return;
            }
            name = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName()
                                                                  : printer->printerName();
            dpi_ = printer->resolution();
            device_ = std::move(printer);
            painter_ = std::move(onPrinter);
        });
        pool_.waitForDone();
        return name;
    }
    bool isOpen() const { return device_ != nullptr; }
    // Whether the drawing thread has as many pages waiting as it may have.
    bool isBehind() { return backlog_.full(); }

    // The page's texts are shaped ahead on a thread of their own, then it is drawn in its turn.
    void send(Page page) {
        backlog_.enter();
        shaper_.start([this, page = std::move(page)]() mutable {
            ahead_.shape(page, threadFonts(fonts_), dpi_);
            pool_.start([this, page = std::move(page)] {
                draw(page);
                backlog_.leave();
            });
        });
    }
    // Why a page could not be sent, once one could not; empty until then.
    std::string failure() {
        const std::lock_guard lock(mutex_);
        return failed_;
    }
    // Waits for every page and ends the device: false when it failed.
    bool end(int& sent) {
        shaper_.waitForDone(); // every page handed to the drawing thread
        bool ended = false;
        pool_.start([&] {
            ended = painter_->end() && device_->printerState() != QPrinter::Error;
            painter_.reset();
            device_.reset();
        });
        pool_.waitForDone();
        sent = sent_;
        return ended && failure().empty();
    }
    // Waits for the pages given and throws them away with the device; a PDF file begun goes.
    void abort() {
        shaper_.waitForDone();
        pool_.start([this] {
            if (!device_)
                return;
            device_->abort();
            painter_->end();
            if (device_->outputFormat() == QPrinter::PdfFormat)
                QFile::remove(device_->outputFileName());
            painter_.reset();
            device_.reset();
        });
        pool_.waitForDone();
    }

private:
    void draw(const Page& page) {
        if (!failed_.empty())
            return;
        if (sent_ > 0 && !device_->newPage()) {
            const std::lock_guard lock(mutex_);
            failed_ = "took no further page";
            return;
        }
        drawPage(*painter_, page, threadFonts(fonts_), device_->resolution(), &shapes_);
        ++sent_;
    }

    const std::vector<ReportFonts::Face> fonts_;
    Backlog backlog_{PagesWaiting};
    QThreadPool pool_;
    std::unique_ptr<QPrinter> device_; // used on the sender's thread only
    std::unique_ptr<QPainter> painter_;
    int dpi_ = 0;
    ShapesAhead ahead_;
    TextShapes shapes_{&ahead_}; // for device_, on the sender's thread
    QThreadPool shaper_;         // destroyed first: it hands pages to pool_
    int sent_ = 0;               // read after waiting for the thread
    std::mutex mutex_;
    std::string failed_;
};

} // namespace rt::detail
