/*
 * Carries one run of a report from open to close and decides where a finished page goes: kept as
 * layout for a preview or while a PDF destination has no path, or handed to a device opened at the
 * first page that needs it. A run's state sits in one Impl, which open() replaces, so just the
 * printer setup carries over. close() ends the group and page, sends what is due and lets go of
 * device and pages. Two free functions clear what dead processes left on disk.
 */
#include "toolkit/report/report.h"

#include "toolkit/report/printer_output.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {
namespace {

// Whether `path`, of the kind `kind` (S_IFDIR or S_IFREG, never a link), is this user's and was
// left by process `pid`, which is gone: what a killed run leaves behind.
bool leftByGoneProcess(const QString& path, mode_t kind, const QString& pid) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
        (info.st_mode & S_IFMT) != kind || info.st_uid != ::geteuid())
        return false; // another user's, or of another kind: not ours to judge
    bool isNumber = false;
    const qint64 id = pid.toLongLong(&isNumber);
    // The range is checked before narrowing to pid_t, since 4294967297 would otherwise become 1.
    // Zero and negative ids are refused because kill() takes those as process groups.
    if (!isNumber || id <= 0 || id > std::numeric_limits<pid_t>::max())
        return false;
    // Signal 0 delivers nothing and just tests for the process. ESRCH means there is none; EPERM
    // means it runs under another user, so the path is kept.
    if (::kill(pid_t(id), 0) != 0)
        return errno == ESRCH;
    // A killed process whose parent has not collected it yet is gone all the same.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The program's name stands in parentheses and may hold some itself, so the state is looked
    // for after the last one: "12 (a) b) Z 1" leaves "Z 1", a zombie.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.mid(afterName + 1).trimmed().startsWith('Z');
}

} // namespace

// Output

bool Report::Impl::output(const Page& finished) {
    if (preview)
        return keepPage(finished);
    if (!device && (currentDestination() == ReportDestination::Printer || !pdfFile.empty())) {
        if (!openDevice()) {
            // keepPage() can overwrite error, so the device's failure is copied first and reported
            // in the end. The page is still kept.
            const std::string failure = error;
            keepPage(finished);
            return fail(failure);
        }
    }
    return device ? sendPage(Page(finished)) : keepPage(finished);
}

bool Report::Impl::keepPage(const Page& finished) {
    if (!pages)
        pages = std::make_shared<ReportPages>(fonts.faces(), paperSize);
    return pages->append(finished) || fail(pages->error());
}

bool Report::Impl::close() {
    if (!isOpen)
        return fail("The report is not open");
    // The group ends before the page because its footer still has to be printed. The later calls
    // stand left of && so that they run even after an earlier failure.
    bool ok = endOpenGroup();
    if (pageOpen)
        ok = finishPage() && ok;
    if (preview && pages)
        pages->finish();
    if ((!preview || marked) && (pages || device)) {
        if (!device)
            ok = openDevice() && ok;
        if (device)
            ok = endDevice() && ok;
    }
    release();
    return ok;
}

void Report::Impl::release() {
    if (device)
        device->abort();
    device.reset();
    dropPartFile(); // a PDF file begun and not ended
    // This drops just the run's own share; a preview that holds the pointer from pages() keeps the
    // pages alive.
    pages.reset();
    preview = false;
    isOpen = false;
}

// Report

Report::Impl::~Impl() {
    release();
}

Report::Report() : impl_(std::make_unique<Impl>()) {}
Report::~Report() = default;

bool Report::open(const ReportDef& definition, std::vector<ReportVariable> variables,
                  VariableResolver resolver) {
    if (impl_->isOpen)
        return impl_->fail("The report " + impl_->name + " is open already");
    // Copies, paper, page ranges and the PDF path set before this call are lost with the old Impl,
    // so they are set after open().
    auto fresh = std::make_unique<Impl>();
    fresh->setup = impl_->setup;
    impl_ = std::move(fresh);
    // The resolver must be in place before build(), since bound() asks it for names the caller's
    // variables lack.
    impl_->resolver = std::move(resolver);
    if (!impl_->build(definition, variables)) {
        auto empty = std::make_unique<Impl>();
        empty->setup = impl_->setup;
        empty->error = impl_->error;
        impl_ = std::move(empty);
        return false;
    }
    impl_->isOpen = true;
    return true;
}

bool Report::isOpen() const {
    return impl_->isOpen;
}

void Report::setCopies(int copies) {
    impl_->copies = std::max(1, copies);
}
int Report::copies() const {
    return impl_->copies;
}
void Report::setPaper(int windowsPaperCode) {
    impl_->paper = windowsPaperCode;
}
int Report::paper() const {
    return impl_->paper;
}
void Report::setTitle(std::string title) {
    impl_->title = std::move(title);
}
const std::string& Report::title() const {
    return impl_->title;
}
void Report::setPrinterSetup(const QPrinter& setup) {
    impl_->setup = setupOf(setup);
    // The destination is worked out once and remembered, so a new setup must clear it.
    impl_->destination.reset();
}

bool Report::setPreview() {
    if (!impl_->isOpen)
        return impl_->fail("The report is not open");
    if (impl_->pageNumber > 0)
        return impl_->fail("Preview mode begins before the first page");
    impl_->preview = true;
    return true;
}
bool Report::isPreview() const {
    return impl_->preview;
}
std::shared_ptr<const ReportPages> Report::pages() const {
    return impl_->pages;
}

void Report::setPageRanges(const QPageRanges& pages) {
    impl_->sendOnly = pages;
}
void Report::setPageRange(int first, int last) {
    QPageRanges pages;
    // Both ends are forced into order: (0, 0) becomes page 1 alone and (5, 3) becomes page 5
    // alone.
    first = std::max(1, first);
    pages.addRange(first, std::max(first, last));
    impl_->sendOnly = pages;
}

bool Report::printBand(int band) {
    return impl_->print(band);
}

bool Report::endPage() {
    if (!impl_->isOpen)
        return impl_->fail("The report is not open");
    bool ok = impl_->endOpenGroup();
    if (impl_->pageOpen)
        ok = impl_->finishPage() && ok;
    if (impl_->preview && impl_->pages)
        impl_->pages->finish();
    return ok;
}

bool Report::isBehind() const {
    return impl_->device && impl_->device->isBehind();
}

void Report::printPreviewOnClose() {
    impl_->marked = true;
}

ReportDestination Report::destination() const {
    return impl_->currentDestination();
}
void Report::setPdfFile(std::string path) {
    impl_->pdfFile = std::move(path);
}
bool Report::close() {
    return impl_->close();
}

int Report::pageNumber() const {
    return impl_->pageNumber;
}
int Report::pagesSent() const {
    return impl_->sent;
}
std::string Report::sentTo() const {
    return impl_->sentTo;
}
const std::string& Report::lastError() const {
    return impl_->error;
}

int removeAbandonedReportFolders() {
    // The pattern follows the name ReportPages::flush() gives its folder, and the two must change
    // together. "brindle-report-4711-aB3xYz" yields process 4711.
    static const QRegularExpression ours(QStringLiteral("^brindle-report-(\\d+)-[^/]+$"));
    const QDir temporary(QDir::tempPath());
    int removed = 0;
    for (const QString& name : temporary.entryList({QStringLiteral("brindle-report-*")},
                                                   QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        const QRegularExpressionMatch match = ours.match(name);
        const QString path = temporary.filePath(name);
        if (match.hasMatch() && leftByGoneProcess(path, S_IFDIR, match.captured(1)) &&
            QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

int removeAbandonedPartFiles(const std::filesystem::path& folder) {
    static const QRegularExpression part(QStringLiteral("^\\..+\\.(\\d+)-\\d+\\.part$"));
    int removed = 0;
    const QDir dir(folder.empty() ? QStringLiteral(".") : QString::fromStdString(folder.string()));
    // The names begin with a dot, so QDir::Hidden is needed to list them. ".out.pdf.4711-2.part"
    // yields process 4711.
    for (const QString& name : dir.entryList({QStringLiteral(".*.part")},
                                             QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = part.match(name);
        if (match.hasMatch() && leftByGoneProcess(dir.filePath(name), S_IFREG, match.captured(1)) &&
            QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

} // namespace rt
