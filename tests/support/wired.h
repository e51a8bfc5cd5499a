#pragma once
// A test procedure in the procedure table for the life of the object; what was wired before comes
// back afterwards.
//
//     support::Wired form(frame::ProcedureId::Equip_Form, [&] { return testForm(log); });
#include "app/procedure/procedure_table.h"

namespace support {

class Wired {
public:
    Wired(frame::ProcedureId id, rt::ProcedureEntry entry) : id_(id), previous_(frame::entry(id)) {
        frame::wire(id, std::move(entry));
    }
    ~Wired() { frame::wire(id_, std::move(previous_)); }
    Wired(const Wired&) = delete;
    Wired& operator=(const Wired&) = delete;

private:
    frame::ProcedureId id_;
    rt::ProcedureEntry previous_;
};

} // namespace support
