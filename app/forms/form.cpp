#include "app/forms/form.h"

#include "app/access/messages.h"
#include "app/guarded/guarded.h"
#include "toolkit/windows/message.h"
#include "toolkit/windows/std_actions.h"

namespace forms {
namespace {

using data::ShowStandardMessage;
using data::StandardMessage;
using procedure::RequestChange;
using procedure::RequestDelete;
using procedure::RequestInsert;
using procedure::ResponseCancelled;
using procedure::ResponseCompleted;

// Failed adds in a row before "Auto Increment Error" asks.
constexpr int NumberingAttempts = 3;

} // namespace

Form::Form(const FormSettings& settings, Extension* extension)
    : settings_(settings), extension_(extension), proc_(settings.name) {}

rt::Task<> runForm(const FormSettings& settings, std::vector<rt::Binding> bindings,
                   Extension* extension) {
    Form form(settings, extension);
    co_await form.run(std::move(bindings));
}

rt::Task<> Form::run(std::vector<rt::Binding> bindings) {
    bindings.push_back(rt::bind(settings_.status, locals_.StatusText));
    window_ = &proc_.createWindow(settings_.window, std::move(bindings));
    window_->setCancelButton(settings_.cancel);
    std::function<rt::Task<>()> steps = [this] { return body(); };
    co_await proc_.run(std::move(steps));
}

rt::Task<> Form::body() {
    proc_.takeRequest(); // FormRequest
    proc_.begin();       // FormResponse cancelled, CallRequest and CallResponse cleared
    // A named copy: g++ 12 miscompiles a coroutine whose co_await copies an argument into a
    // by-value parameter of the awaited coroutine.
    std::vector<data::File> files = settings_.files;
    co_await proc_.openFiles(std::move(files));
    locals_.SavedRecord = settings_.primary.buffer();
    if (request() == RequestInsert && settings_.numbering)
        co_await PrimeNewRecord();
    if (request() == RequestDelete) {
        co_await deletePath();
        proc_.leave(); // FinishForm: the window was never shown
    }
    proc_.showWindow();
    if (extension_)
        extension_->shown(*this);
    locals_.StatusText = request() == RequestInsert   ? "Record will be Added"
                         : request() == RequestChange ? "Record will be Changed"
                                                      : "";
    while (co_await window_->nextEvent())
        co_await handle();
}

// ---- numbering

rt::Task<> Form::PrimeNewRecord() {
    for (;;) {
        rec::Error failure;
        for (int attempts = 0; attempts < NumberingAttempts; ++attempts)
            if (reserveNewRecord(settings_.primary, *settings_.numbering, locals_.SavedRecord,
                                 failure)) {
                reserved_ = true;
                co_return;
            }
        if (co_await ShowStandardMessage(StandardMessage::AutoIncrementError, failure) !=
            rt::ButtonRetry) {
            proc_.ProcResponse = ResponseCancelled;
            window_->postClose(); // the window opens and closes at once; nothing was added
            co_return;
        }
    }
}

void Form::removeReserved() {
    removeReservedRecord(settings_.primary, *settings_.numbering, locals_.SavedRecord);
    reserved_ = false;
}

// ---- delete

rt::Task<> Form::deletePath() {
    if (co_await ShowStandardMessage(StandardMessage::ConfirmDelete) != rt::ButtonOk)
        co_return;
    for (;;) {
        proc_.ProcResponse = ResponseCancelled;
        std::int32_t result;
        {
            const rt::BusyCursor busy;
            result = co_await settings_.remove();
        }
        if (result == 0) {
            proc_.ProcResponse = ResponseCompleted;
            co_return;
        }
        if (co_await ShowStandardMessage(StandardMessage::RecordUpdateErrorDeleting) !=
            rt::ButtonYes) {
            proc_.ProcResponse = ResponseCancelled;
            co_return;
        }
    }
}

// ---- the loop

rt::Task<> Form::handle() {
    switch (window_->event()) {
    case rt::EventKind::OpenWindow:
        if (!proc_.FirstDisplayDone) {
            RefreshForm();
            proc_.FirstDisplayDone = true;
        }
        window_->select(settings_.firstEntry);
        break;
    case rt::EventKind::GainFocus:
        proc_.FirstDisplayDone = true;
        RefreshForm();
        break;
    case rt::EventKind::Accepted:
        co_await accepted();
        break;
    case rt::EventKind::AllAccepted:
        co_await save();
        break;
    case rt::EventKind::CloseRequest:
    case rt::EventKind::CloseDown:
        co_await closeCheck();
        break;
    default:
        break;
    }
}

void Form::RefreshForm() {
    const int focus = window_->focusToKeep();
    // Typing still in its control goes into the buffer first: the redisplay must not wipe it.
    window_->takeTyping();
    for (const Related& related : settings_.related) {
        const data::File file = related.index.file();
        file.clear();
        if (!related.key.set(related.from.get()) || !file.getByKey(related.index, false))
            file.clear(); // not on file: what it shows goes blank
    }
    window_->display();
    proc_.RefreshPending = false;
    if (focus != 0 && window_->focusedControl() != focus)
        window_->select(focus);
}

rt::Task<> Form::accepted() {
    const int control = window_->control();
    if (control == settings_.ok) {
        if (request() == RequestInsert || request() == RequestChange)
            window_->validateAll(); // the fields' own checks, then AllAccepted
        else
            window_->post({rt::EventKind::AllAccepted, 0, 0});
        co_return;
    }
    if (control == settings_.cancel) {
        proc_.ProcResponse = ResponseCancelled;
        window_->postClose();
        co_return;
    }
    for (const LookupField& lookup : settings_.lookups)
        if (control == lookup.button) {
            co_await lookupButton(lookup);
            co_return;
        }
    if (!window_->entryError().empty()) {
        co_await refuse(control, window_->entryError());
        co_return;
    }
    window_->display(control); // as its picture shows the value taken: "2/28/2026" as a date
    for (const LookupField& lookup : settings_.lookups)
        if (control == lookup.field) {
            co_await lookupField(lookup);
            co_return;
        }
    if (extension_)
        co_await extension_->accepted(*this, control);
}

rt::Task<> Form::refuse(int control, std::string why) {
    window_->cycle();
    co_await rt::message(rt::MessageDef(window_->title(), std::move(why)));
    window_->select(control);
}

// ---- lookups

// The field's value as the lookup file's key is searched for: leading blanks are no part of it
// (" lens" is Lens), unless the field's stored form has them (a right-aligned vendor number).
std::string Form::keyValue(const LookupField& lookup) {
    const std::string value = lookup.related.from.get();
    if (lookup.asStored)
        return value;
    return value.substr(std::min(value.find_first_not_of(' '), value.size()));
}

rt::Task<> Form::lookupField(const LookupField& lookup) {
    const Related& related = lookup.related;
    if (lookup.asStored) {
        const std::string typed = related.from.get();
        const std::string stored = lookup.asStored(typed);
        if (stored != typed && related.from.set(stored))
            window_->display(lookup.field);
    }
    const bool found =
        related.key.set(keyValue(lookup)) && related.index.file().getByKey(related.index, false);
    if (found && related.from.get() != related.key.get() && related.from.set(related.key.get()))
        window_->display(lookup.field); // the file's own spelling: "nikon" is stored as Nikon
    if (!found && !co_await callLookup(lookup)) {
        // A value not on file cannot be saved: a validate-all pass stops here.
        window_->select(lookup.field);
        window_->cycle();
    }
    RefreshForm();
}

rt::Task<> Form::lookupButton(const LookupField& lookup) {
    (void)lookup.related.key.set(keyValue(lookup));
    co_await callLookup(lookup);
    RefreshForm();
}

// The lookup's answer is its own: it never becomes the form's response.
rt::Task<bool> Form::callLookup(const LookupField& lookup) {
    if (!procedure::isWired(lookup.lookup))
        co_return false;
    procedure::CallRequest = procedure::RequestSelect;
    {
        // A category or make the lookup renames carries this record with it: that is this form's
        // own doing, not another station's change.
        std::optional<data::CascadeWatch> watch;
        if (settings_.carriedByLookups)
            watch.emplace(settings_.primary.here().recordNumber(), locals_.SavedRecord);
        co_await procedure::call(lookup.lookup);
    }
    const std::int32_t lookupResponse = procedure::CallResponse;
    if (lookupResponse != ResponseCompleted)
        co_return false;
    (void)lookup.related.from.set(lookup.related.key.get());
    window_->display(lookup.field);
    co_return true;
}

// ---- save and close

rt::Task<> Form::save() {
    if (request() == RequestInsert)
        co_await saveInsert();
    else if (request() == RequestChange)
        co_await saveChange();
}

rec::Error Form::writeNew() {
    const bool overReserved = settings_.numbering.has_value();
    if (settings_.insert)
        return settings_.insert(overReserved);
    const bool written = overReserved ? settings_.primary.rewrite() : settings_.primary.append();
    return written ? rec::Error{} : data::lastError();
}

rt::Task<> Form::saveInsert() {
    rec::Error error = writeNew();
    if (error.ok()) {
        proc_.ProcResponse = ResponseCompleted;
        window_->postClose();
        co_return;
    }
    window_->cycle();
    if (error.kind == rec::ErrorKind::DuplicateKey)
        co_await ShowStandardMessage(StandardMessage::DuplicateKeyError, std::move(error),
                                     settings_.duplicateKey);
    else
        co_await ShowStandardMessage(StandardMessage::RecordInsertError, std::move(error));
    window_->select(settings_.firstEntry);
}

rt::Task<> Form::saveChange() {
    for (;;) {
        proc_.ProcResponse = ResponseCancelled;
        std::int32_t result;
        {
            const rt::BusyCursor busy;
            result = co_await settings_.update(locals_.SavedRecord);
        }
        if (result == 0) {
            proc_.ProcResponse = ResponseCompleted;
            window_->postClose();
            co_return;
        }
        RefreshForm(); // after a conflict the buffer holds what the other station stored
        switch (co_await ShowStandardMessage(StandardMessage::RecordUpdateErrorChanging)) {
        case rt::ButtonYes:
            continue; // SavedRecord is what it was: a conflict fails again
        case rt::ButtonNo:
            closeUnsaved_ = true; // answered: the close asks nothing more
            window_->postClose();
            co_return;
        default:
            window_->select(settings_.firstEntry);
            co_return;
        }
    }
}

rt::Task<> Form::closeCheck() {
    if (response() == ResponseCompleted)
        co_return;
    // The typing of the entry being edited counts, taken or refused: the close box and a button
    // pressed by assistive technology leave the focus where it is.
    const bool refusedTyping = window_->takeTyping() != 0;
    if ((request() == RequestInsert || request() == RequestChange) && !closeUnsaved_ &&
        (refusedTyping || settings_.primary.buffer() != locals_.SavedRecord ||
         (extension_ && extension_->changed(*this)))) {
        const rt::Button answer = co_await ShowStandardMessage(StandardMessage::UpdateCancelled);
        if (answer == rt::ButtonYes) {
            window_->post({rt::EventKind::Accepted, settings_.ok, 0}); // as if OK was pressed
            window_->cycle();
            co_return;
        }
        if (answer != rt::ButtonNo) {
            window_->select(settings_.firstEntry);
            window_->cycle();
            co_return;
        }
    }
    if (settings_.numbering && request() == RequestInsert && reserved_)
        removeReserved();
}

} // namespace forms
