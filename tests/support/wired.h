#pragma once
// A test procedure in the procedure table for the life of the object; what was wired before comes
// back afterwards.
//
//     support::Wired form(procedure::ProcedureId::Equip_Form, [&] { return testForm(log); });
#include "app/procedure/procedure_table.h"

namespace support {

class Wired {
public:
    Wired(procedure::ProcedureId id, rt::ProcedureEntry entry)
        : id_(id), previous_(procedure::entry(id)) {
        procedure::wire(id, std::move(entry));
    }
    ~Wired() { procedure::wire(id_, std::move(previous_)); }
    Wired(const Wired&) = delete;
    Wired& operator=(const Wired&) = delete;

private:
    procedure::ProcedureId id_;
    rt::ProcedureEntry previous_;
};

} // namespace support
