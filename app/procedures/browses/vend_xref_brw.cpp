// The vendor equipment cross-reference: a drop list of the vendors by name, and under it the
// equipment bought from the vendor it shows, in vendor-number order. The equipment list is the
// engine's, limited to the current vendor: RecordStatus stops at another vendor's record, and the
// start and end of the key are those of the vendor's range. View opens Equip_View.
#include "app/browse/engine.h"
#include "app/procedure/field_binding.h"
#include "app/procedure/procedure_list.h"
#include "app/procedures/browses/browse_window.h"
#include "core/lists/list_source.h"
#include "core/values/text.h"

#include <cstdint>
#include <string>

namespace browse {
namespace {

// The columns the list shows, and the fields of the row behind them.
constexpr auto Row = listedRow(
    "60L|~Category~C@s15@?80L|~Make~C@s20@83L|~Model~C@s20@5R~Total~C@n10.2@", data::KIT_CATALOG,
    data::KIT_MAKE, data::KIT_MODEL, data::KIT_TOTAL, data::KIT_VENDORID);

} // namespace
} // namespace browse

namespace windows {

using browse::Row;
using namespace rt::def;
namespace b = browse_buttons;

const rt::WindowDef VEND_XREF_BRW_BROWSEWINDOW = browseWindow(
    "VEND_XREF_BRW$BROWSEWINDOW", "Vendor Equipment Cross Reference", {14, 4, 292, 150}, "XREF.ICO",
    "~IDH_USEVENDORXREF",
    {
        dropListOfRows(XrefVendors, {18, 6, 126, 14}, "140L|~Name~@s35@16L|~Vendorid~@s4@")
            .named("Vendor"),
        list(BrowseList, {6, 24, 271, 100}, Row.format)
            .status("Equipment Records By Catagory")
            .grows(),
        b::insert(22, 129).hidden(),
        b::change(94, 130, "&View"),
        b::remove(19, 130).hidden(),
        b::select(19, 130).hidden(),
        b::close(145, 130),
    });

} // namespace windows

namespace browse {
namespace {

using namespace data;

const Settings VendXrefBrw{
    .procedure = "Vend_Xref_Brw",
    .window = windows::VEND_XREF_BRW_BROWSEWINDOW,
    .order = KIT_VENDORIDKEY,
    // Copying a row back writes the vendor number too, which RecordStatus compares.
    .row = Row.columns(),
    .controls = StandardControls,
    .update = procedure::ProcedureId::Equip_View,
    .files = {KitEqu, KitVen},
};

// VendorList's cells: name, vendor number, record number.
constexpr std::size_t VendorRun = 250; // vendors read at a time while the list is built
enum VendorCell { Name = 0, Number = 1, RecordNumber = 2 };

class VendorXref final : public Extension {
public:
    std::vector<rt::Binding> bindings() override {
        return {procedure::bind(windows::XrefVendors, VEN_NAME)};
    }
    void prepare(Engine& engine) override {
        drop_ = &engine.window().dropList(windows::XrefVendors);
        LoadVendorList(0);
    }
    // The vendor the user was looking at stays current while it is still on file.
    void gainingFocus(Engine& engine) override {
        const std::int64_t before = currentRecord_;
        LoadVendorList(before);
        if (currentRecord_ != before)
            engine.emptyPage(); // another vendor's page: reloaded from the start of the range
    }
    int openingFocus() const override { return windows::XrefVendors; }
    bool handle(Engine& engine) override {
        const rt::Window& window = engine.window();
        if (window.control() != windows::XrefVendors ||
            window.event() != rt::EventKind::NewSelection)
            return false;
        const int row = drop_->selectedRow();
        if (row >= 1 && row <= vendors_.rowCount())
            makeCurrent(row);
        engine.refreshWindow();
        return true;
    }

    // The two numbers equal when folded; compared in the buffers, as every row of a page asks.
    bool accepts(const rec::Record& equipment) const override {
        return rt::compareFolded(rt::clip(rec::rawText(equipmentVendor_, equipment.bytes)),
                                 rt::clip(rec::rawText(vendorNumber_, KitVen.buffer().bytes))) == 0;
    }
    void positionAtStart() const override { positionInRange(); }
    void positionAtEnd() const override { positionInRange(); }
    // A new item starts with the current vendor's number.
    void prepareInsert() const override { (void)KIT_VENDORID.set(VEN_VENDORID.get()); }

private:
    // Reading forward from the vendor's number starts at its first item, backward at its last.
    void positionInRange() const {
        (void)KIT_VENDORID.set(VEN_VENDORID.get());
        KitEqu.setAtValue(KIT_VENDORIDKEY);
    }

    // Every vendor, sorted by name; the vendor of record number `keep` current when it is still
    // there, otherwise the first by name; none when there are no vendors.
    void LoadVendorList(std::int64_t keep) {
        vendors_.clear();
        KitVen.clear();
        // Every vendor is read, so in long runs rather than a page's worth at a time, and only
        // what the list shows of each.
        rec::Cursor& cursor = KitVen.here().cursor();
        const std::size_t readAhead = cursor.readAhead();
        cursor.setReadAhead(VendorRun);
        KitVen.setAtValue(VEN_VENDORIDKEY);
        {
            const FieldsOnly fields(KitVen.here(), {VEN_NAME, VEN_VENDORID});
            while (KitVen.next(false))
                vendors_.append({VEN_NAME.get(), VEN_VENDORID.get(),
                                 std::to_string(KitVen.here().recordNumber())});
        }
        cursor.setReadAhead(readAhead);
        currentRecord_ = 0;
        drop_->setSource(&vendors_);
        if (vendors_.rowCount() == 0)
            return; // the vendor buffer stays clear: the current vendor number is blank
        vendors_.sortOnFirst();
        int row = 1;
        const std::string kept = std::to_string(keep);
        for (int r = 1; keep != 0 && r <= vendors_.rowCount(); ++r)
            if (vendors_.row(r - 1)[RecordNumber] == kept)
                row = r;
        makeCurrent(row);
    }

    void makeCurrent(int row) {
        const std::int64_t number = std::stoll(vendors_.cell(row - 1, RecordNumber));
        if (KitVen.getByNumber(number))
            currentRecord_ = number;
        drop_->setSelectedRow(row);
    }

    const rec::FieldDecl& equipmentVendor_ = KIT_VENDORID.decl();
    const rec::FieldDecl& vendorNumber_ = VEN_VENDORID.decl();
    rt::TextRows vendors_; // VendorList
    rt::DropList* drop_ = nullptr;
    std::int64_t currentRecord_ = 0;
};

} // namespace

rt::Task<> Vend_Xref_Brw() {
    VendorXref xref;
    co_await run(VendXrefBrw, &xref);
}

} // namespace browse
