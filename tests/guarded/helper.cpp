// Another station in its own process, driven by the guarded tests; it works in the folder it is
// started in.
//   change <file> <record number> <field|notes|delete> <value>
//                 changes one record on a station of its own, prints "done" and ends
//   rename-loop   renames the category "Lens" to "Optic" and back through GuardedUpdate_KitCat,
//                 each time after a rename to the existing "Flash" that must fail; prints "ready"
//                 after the first round and goes on until it is killed
#include "app/access/open.h"
#include "app/guarded/guarded.h"
#include "tests/support/other_station.h"
#include "toolkit/windows/message.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace data;

namespace {

int change(const std::vector<std::string>& arguments) {
    support::OtherChange what;
    if (!support::fromArguments(arguments, what))
        return 2;
    support::OtherStation station;
    const std::string error = station.change(what);
    std::cout << (error.empty() ? "done" : "error " + error) << std::endl;
    return error.empty() ? 0 : 1;
}

bool readCategory(const std::string& name) {
    KitCat.clear();
    return CAT_CATALOG.set(name) && KitCat.getByKey(CAT_CATALOGKEY);
}

// Renames the category now in the buffer; the result the routine returned.
std::int32_t rename(const std::string& to) {
    const rec::Record saved = KitCat.buffer();
    if (!CAT_CATALOG.set(to))
        return -1;
    return rt::runToEnd(GuardedUpdate_KitCat(saved));
}

int renameLoop() {
    std::string lastMessage;
    rt::setMessageAnswerer([&](const rt::MessageDef& box) {
        lastMessage = box.caption + ": " + box.text;
        return rt::ButtonOk;
    });
    rt::runToEnd(acquireFile(KitCat));
    rt::runToEnd(acquireFile(KitEqu));
    for (int round = 0;; ++round) {
        const bool lens = readCategory("Lens");
        const std::string from = lens ? "Lens" : "Optic";
        const std::string to = lens ? "Optic" : "Lens";
        if (!lens && !readCategory(from)) {
            std::cout << "error neither Lens nor Optic is on file" << std::endl;
            return 1;
        }
        if (rename("Flash") != 1) {
            std::cout << "error the rename to an existing name did not fail" << std::endl;
            return 1;
        }
        if (!readCategory(from) || rename(to) != 0) {
            std::cout << "error rename " << from << " to " << to << ": " << lastMessage
                      << std::endl;
            return 1;
        }
        if (round == 0)
            std::cout << "ready" << std::endl;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty())
        return 2;
    if (arguments[0] == "change")
        return change({arguments.begin() + 1, arguments.end()});
    if (arguments[0] == "rename-loop")
        return renameLoop();
    return 2;
}
