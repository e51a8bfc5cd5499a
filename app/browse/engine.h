#pragma once
// The browse engine: a window procedure that shows the records of one keyed file in the order of
// one key, one page at a time, in a list control. The page holds as many rows as the list shows
// and is read again from the file whenever the user moves past either end of it; the buttons hand
// the highlighted record, re-read in full, to the file's update procedure, and a browse called
// with RequestSelect is a lookup that returns the highlighted record in the file's buffer.
//
// Every browse is the engine with its settings (app/browse/settings.h):
//
//     rt::Task<> Equ_Cat_Brw() { return browse::run(EquCatBrw); }
//
// A browse that does more (the vendor cross-reference) gives the engine an Extension.
#include "app/browse/settings.h"
#include "app/procedure/procedure.h"
#include "core/lists/page_buffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace browse {

class Engine;

// What a browse adds to the engine's steps: more controls and events, a RecordStatus rule that
// limits the list to a range of the key, and where that range starts and ends.
class Extension {
public:
    virtual ~Extension() = default;
    // Bindings of the controls the engine does not know.
    virtual std::vector<rt::Binding> bindings() { return {}; }
    // Once the window is shown and the list set up, before the event loop.
    virtual void prepare(Engine&) {}
    // When the window gains the focus, before the engine's own step.
    virtual void gainingFocus(Engine&) {}
    // Where the focus goes when the window opens; 0: the list.
    virtual int openingFocus() const { return 0; }
    // An event of a control the engine does not know; true when it was handled.
    virtual bool handle(Engine&) { return false; }
    // RecordStatus: true when the record in the buffer (the browsed file's, handed in) belongs to
    // the list, false to stop.
    virtual bool accepts(const rec::Record& /*buffer*/) const { return true; }
    // Positions the file at the start or end of the range (the engine: of its key).
    virtual void positionAtStart() const = 0;
    virtual void positionAtEnd() const = 0;
    // An insert after the buffer was cleared, before the update procedure runs.
    virtual void prepareInsert() const {}
};

class Engine {
public:
    explicit Engine(const Settings& settings, Extension* extension = nullptr);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The whole procedure: start, event loop, exit step.
    rt::Task<> run();

    const Settings& settings() const { return settings_; }
    procedure::Procedure& procedure() { return proc_; }
    rt::Window& window() const { return *window_; }
    const PageBuffer& page() const { return page_; }
    bool isLookup() const { return entryRequest_ == procedure::RequestSelect; }
    int thumbPosition() const { return locals_.ThumbPosition; }

    // The steps an extension may run.
    void refreshWindow();
    // Empties the page, so that the next refresh reloads it from the start of the range.
    void emptyPage() { page_.clear(); }

private:
    rt::Task<> loop();
    void start();
    rt::Task<> onEvent();
    rt::Task<> onButton(int control);
    void onList();

    // Reading and the page.
    int pageSize() const;
    int highlighted() const;
    void highlight(int row);
    bool accepts() const; // the buffer of the running chain
    bool accepts(const data::View& here) const;
    void positionAtStart() const;
    void positionAtEnd() const;
    void quickScanPair() const;
    void readsAhead(int rows) const;
    void readPast(const std::string& position, int rows) const;
    void fillForward();
    void fillBackward();
    void fill(bool forward);
    void makeRow(const data::View& here, BrowseRow& row) const;
    void copyToBuffer(int row) const;
    std::string currentPosition() const;
    void reloadPage();
    void locateOnBuffer();
    void firstLoad();
    void settle(const std::string* aimedAt, bool startedEmpty);
    void emptied();
    void postNewSelection();

    // Events of the list.
    void newSelection();
    void rowUp();
    void rowDown();
    void pageUp();
    void pageDown();
    void toTop();
    void toBottom();
    void thumbReleased();
    void alertedKey();
    void locatorAccepted();
    void findChanged();
    void narrow(bool on) const; // reads in key order show only what the find entry finds
    void resized();

    // Buttons.
    bool fetchHighlighted() const;
    rt::Task<> callUpdate();
    rt::Task<> insert();
    rt::Task<> change();
    rt::Task<> remove();
    rt::Task<> print();
    void commonTail();
    bool canUpdate() const;
    int locator() const; // the locator entry, 0 for none
    void setEnabled(int control, bool enabled);

    const Settings& settings_;
    Extension* extension_;
    data::File file_;
    procedure::Procedure proc_;
    rt::Window* window_ = nullptr;
    rt::ListControl* list_ = nullptr;
    PageBuffer page_;

    std::int32_t entryRequest_ = procedure::RequestNone;
    // The browse's own variables, under the names the system gives them.
    struct Locals {
        std::int32_t RowsToFill = 0;
        std::uint8_t ThumbPosition = 0;
        bool NewSelectionPending = false;
    } locals_;
    bool quickScan_ = false;
    std::string savedPosition_;
    std::string keptHighlight_; // the highlighted record's position while a resize reloads
    std::string findText_;      // what the find entry holds
    rec::FieldSet rowFields_ = rec::kAllFields; // the fields a row copies
};

// Runs the browse of these settings as a procedure.
rt::Task<> run(const Settings& settings, Extension* extension = nullptr);

} // namespace browse
