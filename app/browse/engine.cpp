#include "app/browse/engine.h"

#include "app/access/messages.h"
#include "app/procedure/field_binding.h"
#include "core/values/text.h"
#include "toolkit/windows/std_actions.h"

#include <algorithm>

namespace browse {
namespace {

constexpr const char* QuickScanOn = "QUICKSCAN=on";
constexpr const char* QuickScanOff = "QUICKSCAN=off";
constexpr std::size_t MaxPosition = 255;

} // namespace

// --- columns -----------------------------------------------------------------------------------

void Column::copy(const rec::Record& record, std::string& cell) const {
    // Into the cell's own storage.
    if (const auto* text = std::get_if<data::TextField>(&field_)) {
        cell.assign(rt::clip(rec::rawText(text->decl(), record.bytes)));
        return;
    }
    const data::DecimalField& decimal = std::get<data::DecimalField>(field_);
    if (!rec::formatDecimal(decimal.decl(), record.bytes, cell))
        cell = decimal.get(record).toString(); // a damaged value reads as zero
}

int Column::fieldIndex() const {
    return std::visit([](const auto& field) { return field.index(); }, field_);
}

void Column::restore(rec::Record& record, const std::string& cell) const {
    // A cell holds what the field held, so the field takes it back.
    if (const auto* text = std::get_if<data::TextField>(&field_)) {
        (void)text->set(record, cell);
        return;
    }
    if (const auto number = rt::Decimal::parse(cell))
        (void)std::get<data::DecimalField>(field_).set(record, *number);
}

// --- the procedure -----------------------------------------------------------------------------

Engine::Engine(const Settings& settings, Extension* extension)
    : settings_(settings), extension_(extension), file_(settings.file()),
      proc_(std::string(settings.procedure)) {
    rowFields_ = 0; // the key's field comes with every read in key order
    for (const Column& column : settings.row)
        rowFields_ |= rec::fieldBit(static_cast<std::size_t>(column.fieldIndex()));
    proc_.firstDisplay = [this] {
        firstLoad();
        refreshWindow();
    };
    proc_.refresh = [this] { refreshWindow(); };
}

rt::Task<> run(const Settings& settings, Extension* extension) {
    Engine engine(settings, extension);
    co_await engine.run();
}

rt::Task<> Engine::run() {
    // The page starts empty, every flag clear, the thumb at the top.
    std::vector<rt::Binding> bindings;
    if (locator() != 0)
        bindings.push_back(procedure::bind(locator(), *settings_.typeAhead.field));
    // The find entry's text as typed, its blanks too: the word the user is typing goes on after
    // a blank, which the refresh that follows each key would otherwise take away.
    if (settings_.controls.find != 0)
        bindings.push_back(
            rt::Binding{settings_.controls.find, [this](const rt::Picture*) { return findText_; },
                        [this](const std::string& typed, const rt::Picture*) -> rt::Refusal {
                            findText_ = typed;
                            return std::nullopt;
                        }});
    if (extension_)
        for (rt::Binding& binding : extension_->bindings())
            bindings.push_back(std::move(binding));
    window_ = &proc_.createWindow(settings_.window, std::move(bindings));
    list_ = &window_->list(settings_.controls.list);
    list_->setSource(&page_);
    co_await proc_.run([this]() -> rt::Task<> {
        proc_.takeRequest();
        entryRequest_ = proc_.ProcRequest;
        proc_.begin();
        if (settings_.files.empty())
            co_await proc_.openFiles(file_);
        else
            co_await proc_.openFiles(settings_.files);
        proc_.showWindow();
        start();
        co_await loop();
    });
    page_.clear();
}

void Engine::start() {
    std::set<rt::Key> alerted{rt::KeyMouseLeft2, rt::KeyInsert, rt::KeyDelete, rt::KeyCtrlEnter};
    if (settings_.typeAhead.kind != TypeAhead::None)
        alerted.insert(rt::KeyCharacter); // printable keys reach the type-ahead
    list_->setAlertKeys(std::move(alerted));
    const Controls& c = settings_.controls;
    window_->setCancelButton(c.close);
    if (c.select != 0) {
        window_->setControlHidden(c.select, !isLookup());
        setEnabled(c.select, isLookup());
        if (isLookup())
            window_->setDefaultButton(c.select);
    }
    // Buttons whose procedure is not there yet stay disabled.
    setEnabled(c.insert, canUpdate());
    setEnabled(c.remove, canUpdate());
    setEnabled(c.change, settings_.print ? procedure::isWired(*settings_.print) : canUpdate());
    if (c.find != 0) {
        window_->setAlertKeys({rt::KeyCtrlF});
        // A storage without a search (the server's, so far) leaves the entry off.
        setEnabled(c.find, data::station().driver().finds());
    }
    if (extension_)
        extension_->prepare(*this);
}

rt::Task<> Engine::loop() {
    rt::Window& window = *window_;
    while (co_await window.nextEvent()) {
        const rt::EventKind kind = window.event();
        if (kind == rt::EventKind::GainFocus && extension_)
            extension_->gainingFocus(*this);
        narrow(true); // this chain's reads of the list; what it calls reads the whole file
        if (proc_.windowEvent()) {
            if (kind == rt::EventKind::OpenWindow) {
                const int first = extension_ ? extension_->openingFocus() : 0;
                window.select(first != 0 ? first : settings_.controls.list);
            }
            continue;
        }
        co_await onEvent();
    }
    narrow(false);
}

rt::Task<> Engine::onEvent() {
    rt::Window& window = *window_;
    const Controls& c = settings_.controls;
    const int control = window.control();
    if (control != 0 && control == c.list) {
        onList();
    } else if (control != 0 && control == locator() && window.event() == rt::EventKind::Accepted) {
        locatorAccepted();
    } else if (control != 0 && control == c.find && window.event() == rt::EventKind::Accepted) {
        findChanged();
    } else if (c.find != 0 && control == 0 && window.event() == rt::EventKind::AlertKey &&
               window.current().code == rt::KeyCtrlF) {
        window.select(c.find);
    } else if (control != 0 && window.event() == rt::EventKind::Accepted &&
               (control == c.insert || control == c.change || control == c.remove ||
                control == c.select || control == c.close)) {
        co_await onButton(control);
    } else if (extension_) {
        extension_->handle(*this);
    }
}

void Engine::onList() {
    switch (window_->event()) {
    case rt::EventKind::NewSelection:
        newSelection();
        break;
    case rt::EventKind::ScrollUp:
        rowUp();
        break;
    case rt::EventKind::ScrollDown:
        rowDown();
        break;
    case rt::EventKind::PageUp:
        pageUp();
        break;
    case rt::EventKind::PageDown:
        pageDown();
        break;
    case rt::EventKind::ScrollTop:
        toTop();
        break;
    case rt::EventKind::ScrollBottom:
        toBottom();
        break;
    case rt::EventKind::ThumbReleased:
        thumbReleased();
        break;
    case rt::EventKind::AlertKey:
        alertedKey();
        break;
    case rt::EventKind::Resized:
        resized();
        break;
    default:
        break;
    }
}

rt::Task<> Engine::onButton(int control) {
    // An accepted event posted to a button that is disabled (its procedure is not there, or the
    // page is empty) does nothing, as a press of it could not.
    if (window_->isControlDisabled(control))
        co_return;
    const Controls& c = settings_.controls;
    if (control == c.insert) {
        co_await insert();
    } else if (control == c.change) {
        if (settings_.print)
            co_await print();
        else
            co_await change();
    } else if (control == c.remove) {
        co_await remove();
    } else if (control == c.select) {
        fetchHighlighted();
        proc_.ProcResponse = procedure::ResponseCompleted;
        window_->postClose();
    } else if (control == c.close) {
        fetchHighlighted();
        proc_.ProcResponse = procedure::ResponseCancelled;
        window_->postClose();
    }
}

// --- reading and the page ----------------------------------------------------------------------

int Engine::pageSize() const {
    return list_->visibleRows();
}

// The highlighted row; the last when the highlight lies beyond the page, the first when nothing
// is highlighted.
int Engine::highlighted() const {
    return std::clamp(list_->selectedRow(), 1, std::max(1, page_.rowCount()));
}

// Row `row` highlighted, the list showing as many rows as the page holds (the refresh that ends
// every step shows what they hold).
void Engine::highlight(int row) {
    if (list_->rowsShown() != page_.rowCount())
        list_->refresh();
    list_->setSelectedRow(row);
}

bool Engine::accepts() const {
    return accepts(file_.here());
}

bool Engine::accepts(const data::View& here) const {
    return !extension_ || extension_->accepts(here.record());
}

void Engine::positionAtStart() const {
    if (extension_)
        extension_->positionAtStart();
    else
        file_.setStart(settings_.order);
}

void Engine::positionAtEnd() const {
    if (extension_)
        extension_->positionAtEnd();
    else
        file_.setEnd(settings_.order);
}

// Before a reload: the driver's quick-scan switched on and at once off again.
void Engine::quickScanPair() const {
    file_.sendOption(QuickScanOn);
    file_.sendOption(QuickScanOff);
}

void Engine::makeRow(const data::View& here, BrowseRow& row) const {
    row.cells.resize(settings_.row.size());
    for (std::size_t i = 0; i < settings_.row.size(); ++i)
        settings_.row[i].copy(here.record(), row.cells[i]);
    here.position(row.RowPosition);
}

// The row's columns back into the record buffer; the rest of the buffer keeps what it held.
void Engine::copyToBuffer(int row) const {
    const BrowseRow& r = page_.at(row);
    rec::Record& buffer = file_.buffer();
    for (std::size_t i = 0; i < settings_.row.size() && i < r.cells.size(); ++i)
        settings_.row[i].restore(buffer, r.cells[i]);
}

// The key position, in the browse's own key, of the file's current record; blank when there is
// none. The chain's last operation on the file may have been in another key (an update
// procedure reading by record number): the position is then made from the record's number and
// the key value the buffer holds, which after a write is what was written.
std::string Engine::currentPosition() const {
    const data::View here = file_.here();
    if (!here.cursor().hasCurrent())
        return {};
    const int key = settings_.order.index();
    if (here.cursor().key() == key)
        return here.position();
    std::string text = rec::formatPosition(key, here.recordNumber(),
                                           rec::keyValue(file_.decl(), key, here.record()));
    return text.size() <= MaxPosition ? text : std::string();
}

// Before the positioning of a step that reads `rows` records: the file fetches them in one batch,
// no more rows than the page shows.
void Engine::readsAhead(int rows) const {
    file_.here().cursor().setReadAhead(std::size_t(std::max(1, rows)));
}

// Positions past a row's key position: the next read is the record after it (forward) or before
// it, also when that row's record has gone meanwhile (another station deleted it or changed its
// key). The next `rows` reads come in one batch.
void Engine::readPast(const std::string& position, int rows) const {
    readsAhead(rows);
    file_.here().setPastPosition(position);
}

void Engine::fillForward() {
    fill(true);
}

void Engine::fillBackward() {
    fill(false);
}

// Reads records into the page at its bottom (forward) or its top until RowsToFill are read,
// the key ends or RecordStatus stops; a full page lets a row go at the other end.
void Engine::fill(bool forward) {
    if (locals_.RowsToFill > 1) {
        file_.sendOption(QuickScanOn);
        quickScan_ = true;
    }
    const int size = pageSize();
    const data::View here = file_.here();
    const data::FieldsOnly fields(here, rowFields_); // the rest is never decoded
    while (locals_.RowsToFill != 0) {
        if (!(forward ? here.next(false) : here.previous(false)))
            break;
        if (!accepts(here)) {
            if (!page_.empty())
                copyToBuffer(forward ? page_.rowCount() : 1); // the read overwrote the buffer
            break;
        }
        --locals_.RowsToFill;
        makeRow(here, forward ? page_.addBottom(size) : page_.addTop(size));
    }
    if (quickScan_) {
        file_.sendOption(QuickScanOff);
        quickScan_ = false;
    }
}

void Engine::reloadPage() {
    const rt::BusyCursor busy;
    const bool startedEmpty = page_.empty();
    std::string firstBefore;
    readsAhead(pageSize());
    if (!startedEmpty) {
        // The page starts at its first row, or later when a smaller page would leave out the
        // record whose highlight a resize keeps: then that record ends the page.
        const int kept = keptHighlight_.empty() ? 0 : page_.find(keptHighlight_);
        firstBefore = page_.at(std::max(1, kept - pageSize() + 1)).RowPosition;
        file_.setAtPosition(firstBefore);
    } else {
        positionAtStart();
    }
    page_.clear();
    locals_.RowsToFill = pageSize();
    locals_.ThumbPosition = 50;
    fillForward();
    if (!startedEmpty && locals_.RowsToFill != 0) {
        // The end came first: the rest of the page is what stands before its first row.
        readPast(page_.empty() ? firstBefore : page_.first().RowPosition, locals_.RowsToFill);
        locals_.ThumbPosition = 100;
        fillBackward();
    }
    if (locals_.RowsToFill != 0)
        locals_.ThumbPosition = 0;
    if (!keptHighlight_.empty() && page_.find(keptHighlight_) != 0)
        settle(&keptHighlight_, false);
    else
        settle(nullptr, startedEmpty); // gone meanwhile: the highlight keeps its row number
}

void Engine::locateOnBuffer() {
    const rt::BusyCursor busy;
    page_.clear();
    readsAhead(pageSize()); // the record aimed at and the rest of its page in one batch
    const std::string current = currentPosition();
    if (!current.empty())
        file_.setAtPosition(current);
    else
        file_.setAtValue(settings_.order);
    savedPosition_.clear();
    locals_.RowsToFill = pageSize();
    const data::View here = file_.here();
    if (const data::FieldsOnly fields(here, rowFields_); here.next(false) && accepts(here)) {
        here.position(savedPosition_);
        makeRow(here, page_.addBottom(pageSize())); // the page starts with it
        --locals_.RowsToFill;
    }
    locals_.ThumbPosition = 50;
    fillForward();
    if (locals_.RowsToFill != 0) {
        locals_.ThumbPosition = 100;
        if (!page_.empty()) {
            readPast(page_.first().RowPosition, locals_.RowsToFill);
        } else {
            positionAtEnd();
        }
        fillBackward();
        if (locals_.RowsToFill != 0)
            locals_.ThumbPosition = 0;
    }
    settle(&savedPosition_, false);
}

// The end of a reload or a locate: an empty page clears the buffer and disables what acts on a
// record; otherwise the highlighted row goes into the buffer. A locate highlights the row of the
// position it aimed at (the last row when that is blank); a reload keeps the highlight's row
// number, or highlights the first row when it started from nothing.
void Engine::settle(const std::string* aimedAt, bool startedEmpty) {
    if (page_.empty()) {
        emptied();
        return;
    }
    setEnabled(locator(), true);
    setEnabled(settings_.controls.list, true);
    int row = highlighted();
    if (aimedAt) {
        const int found = aimedAt->empty() ? 0 : page_.find(*aimedAt);
        row = found != 0 ? found : page_.rowCount();
    } else if (startedEmpty) {
        row = 1;
    }
    row = std::min(row, page_.rowCount());
    highlight(row);
    copyToBuffer(row);
    setEnabled(settings_.controls.change,
               settings_.print ? procedure::isWired(*settings_.print) : canUpdate());
    setEnabled(settings_.controls.remove, canUpdate());
}

void Engine::emptied() {
    file_.clear(); // the notes memo with it
    highlight(0);
    const Controls& c = settings_.controls;
    setEnabled(c.list, false);
    setEnabled(locator(), false);
    setEnabled(c.change, false);
    setEnabled(c.remove, false);
}

void Engine::firstLoad() {

    if (isLookup()) {
        // Aimed at the value the caller put into the key field, whatever the chain read last.
        file_.forget();
        file_.setAtValue(settings_.order);
        locateOnBuffer();
    } else {
        quickScanPair();
        reloadPage();
        highlight(1);
    }
    if (!page_.empty())
        copyToBuffer(highlighted());
    postNewSelection();
}

void Engine::refreshWindow() {
    rt::Window& window = *window_;
    const int focus = window.focusToKeep();
    if (proc_.RefreshPending) {
        quickScanPair();
        reloadPage();
        reloadPage();
    } else if (page_.empty()) {
        quickScanPair();
        reloadPage();
    } else {
        copyToBuffer(highlighted());
        if (!accepts()) {
            page_.clear();
            quickScanPair();
            reloadPage();
        }
    }
    list_->setThumb(locals_.ThumbPosition);
    if (locator() != 0)
        (void)settings_.typeAhead.field->set(""); // the entry shows empty
    window.display();
    proc_.RefreshPending = false;
    if (focus != 0 && window.focusedControl() != focus)
        window.select(focus);
}

void Engine::postNewSelection() {
    if (locals_.NewSelectionPending)
        return;
    locals_.NewSelectionPending = true;
    window_->post({rt::EventKind::NewSelection, settings_.controls.list, 0});
}

// --- events of the list ------------------------------------------------------------------------

void Engine::newSelection() {
    locals_.NewSelectionPending = false;
    if (!page_.empty())
        refreshWindow();
}

void Engine::rowUp() {
    if (page_.empty())
        return;
    const int row = highlighted();
    if (row > 1) {
        highlight(row - 1);
    } else {
        readPast(page_.first().RowPosition, 1);
        locals_.RowsToFill = 1;
        fillBackward();
        locals_.ThumbPosition =
            locals_.RowsToFill == 0 ? 50 : 0; // nothing read: the top of the key
        highlight(1);
    }
    postNewSelection();
}

void Engine::rowDown() {
    if (page_.empty())
        return;
    const int row = highlighted();
    if (row < page_.rowCount()) {
        highlight(row + 1);
    } else {
        readPast(page_.last().RowPosition, 1);
        locals_.RowsToFill = 1;
        fillForward();
        locals_.ThumbPosition =
            locals_.RowsToFill == 0 ? 50 : 100; // nothing read: the end of the key
        highlight(page_.rowCount());
    }
    postNewSelection();
}

void Engine::pageUp() {
    if (page_.empty())
        return;
    const int row = highlighted();
    readPast(page_.first().RowPosition, pageSize());
    locals_.RowsToFill = pageSize();
    fillBackward();
    if (locals_.RowsToFill == 0) {
        locals_.ThumbPosition = 50;
        highlight(row); // the same row number, one page earlier
    } else {
        highlight(std::max(1, row - locals_.RowsToFill));
        locals_.ThumbPosition = 0;
    }
    postNewSelection();
}

void Engine::pageDown() {
    if (page_.empty())
        return;
    const int row = highlighted();
    readPast(page_.last().RowPosition, pageSize());
    locals_.RowsToFill = pageSize();
    fillForward();
    if (locals_.RowsToFill == 0) {
        locals_.ThumbPosition = 50;
        highlight(row);
    } else {
        highlight(std::min(page_.rowCount(), row + locals_.RowsToFill));
        locals_.ThumbPosition = 100;
    }
    postNewSelection();
}

void Engine::narrow(bool on) const {
    if (settings_.controls.find == 0)
        return;
    file_.here().cursor().setContains(on ? rt::clip(findText_) : std::string_view());
}

// What the find entry holds changed: the list shows the first page of what it finds (every
// record again when it is empty), from the start of the key.
void Engine::findChanged() {
    narrow(true);
    page_.clear();
    reloadPage();
    if (!page_.empty())
        highlight(1);
    locals_.ThumbPosition = 0;
    postNewSelection();
}

void Engine::toTop() {
    if (page_.empty())
        return;
    page_.clear();
    reloadPage();
    highlight(1);
    locals_.ThumbPosition = 0;
    postNewSelection();
}

void Engine::toBottom() {
    if (page_.empty())
        return;
    {
        const rt::BusyCursor busy;
        page_.clear();
        readsAhead(pageSize());
        positionAtEnd();
        locals_.RowsToFill = pageSize();
        fillBackward();
        highlight(page_.rowCount());
        locals_.ThumbPosition = page_.rowCount() == pageSize() ? 100 : 0;
    }
    postNewSelection();
}

// The thumb shows three places only; released at either end it goes there, anywhere else it
// goes back to where it stood.
void Engine::thumbReleased() {
    const int at = list_->thumb();
    if (at <= 1)
        window_->post({rt::EventKind::ScrollTop, settings_.controls.list, 0});
    else if (at == 100)
        window_->post({rt::EventKind::ScrollBottom, settings_.controls.list, 0});
    else
        list_->setThumb(locals_.ThumbPosition);
}

void Engine::alertedKey() {
    if (page_.empty()) {
        postNewSelection();
        return;
    }
    rt::Window& window = *window_;
    const Controls& c = settings_.controls;
    auto accept = [&](int control) { window.post({rt::EventKind::Accepted, control, 0}); };
    switch (window.current().code) {
    case rt::KeyMouseLeft2:
        if (isLookup()) {
            accept(c.select);
            return;
        }
        accept(c.change);
        copyToBuffer(highlighted());
        break;
    case rt::KeyInsert:
        accept(c.insert);
        break;
    case rt::KeyDelete:
        accept(c.remove);
        break;
    case rt::KeyCtrlEnter:
        accept(c.change);
        break;
    default: {
        const std::string character = list_->lastCharacter();
        if (character.empty() || character == " " || !settings_.typeAhead.field)
            break;
        if (locator() != 0) {
            window.select(locator());
            window.feedKeys(character);
        } else if (settings_.typeAhead.kind == TypeAhead::OneCharacter) {
            const TypeAhead& typeAhead = settings_.typeAhead;
            (void)typeAhead.field->set(typeAhead.asStored ? typeAhead.asStored(character)
                                                          : character);
            file_.forget();
            locateOnBuffer();
        }
        break;
    }
    }
    postNewSelection();
}

void Engine::locatorAccepted() {
    if (page_.empty() || rt::clip(settings_.typeAhead.field->get()).empty())
        return;
    file_.forget();
    locateOnBuffer();
    copyToBuffer(highlighted());
    refreshWindow();
    postNewSelection();
}

// The list shows another number of rows: the page is read again from its first row, and the
// highlight stays on its record.
void Engine::resized() {
    if (page_.empty() || page_.rowCount() == pageSize())
        return;
    keptHighlight_ = page_.at(highlighted()).RowPosition;
    proc_.RefreshPending = true;
    refreshWindow();
    keptHighlight_.clear();
}

// --- buttons -----------------------------------------------------------------------------------

// False when the highlighted row's record cannot be read (another station deleted it).
bool Engine::fetchHighlighted() const {
    return page_.empty() || file_.reget(page_.at(highlighted()).RowPosition);
}

rt::Task<> Engine::callUpdate() {
    procedure::CallRequest = proc_.ProcRequest;
    narrow(false);
    if (settings_.update)
        co_await procedure::call(*settings_.update);
    narrow(true);
    proc_.ProcResponse = procedure::CallResponse;
}

rt::Task<> Engine::insert() {
    fetchHighlighted();
    file_.forget();
    file_.clear(); // the notes memo with it
    if (extension_)
        extension_->prepareInsert();
    proc_.ProcRequest = procedure::RequestInsert;
    co_await callUpdate();
    if (proc_.ProcResponse == procedure::ResponseCompleted && accepts())
        locateOnBuffer(); // the new record highlighted
    commonTail();
}

rt::Task<> Engine::change() {
    if (!fetchHighlighted()) {
        // Said at once, before a form opens on a record that is not there; the list is read
        // again from the file, without it.
        co_await data::ShowStandardMessage(data::StandardMessage::UpdateOperationError,
                                           data::lastError(),
                                           "Record Changed/Deleted by Another Station");
        commonTail();
        co_return;
    }
    const int row = highlighted();
    const std::string rowPosition = page_.empty() ? std::string() : page_.at(row).RowPosition;
    proc_.ProcRequest = procedure::RequestChange;
    co_await callUpdate();
    if (proc_.ProcResponse == procedure::ResponseCompleted) {
        if (!accepts())
            highlight(row);
        else if (currentPosition() != rowPosition)
            locateOnBuffer(); // its key changed: the highlight follows it
        else
            reloadPage();
    }
    commonTail();
}

rt::Task<> Engine::remove() {
    fetchHighlighted();
    const int row = highlighted();
    proc_.ProcRequest = procedure::RequestDelete;
    co_await callUpdate();
    if (proc_.ProcResponse == procedure::ResponseCompleted) {
        page_.remove(row);
        reloadPage();
    }
    commonTail();
}

// The Change slot of a browse that prints: the highlighted record printed, then the Change step,
// which calls nothing.
rt::Task<> Engine::print() {
    fetchHighlighted();
    co_await procedure::call(*settings_.print);
    proc_.ProcRequest = entryRequest_;
    refreshWindow();
    co_await change();
}

void Engine::commonTail() {
    proc_.ProcRequest = entryRequest_;
    window_->select(settings_.controls.list);
    proc_.RefreshPending = true;
    refreshWindow();
}

int Engine::locator() const {
    return settings_.typeAhead.kind == TypeAhead::Locator && settings_.typeAhead.field
               ? settings_.controls.locator
               : 0;
}

bool Engine::canUpdate() const {
    return !settings_.update || procedure::isWired(*settings_.update);
}

void Engine::setEnabled(int control, bool enabled) {
    if (control != 0)
        window_->setControlDisabled(control, !enabled);
}

} // namespace browse
