// Another station in a process of its own, for the browse tests; it works in the folder it is
// started in, prints "done" (or what failed) and ends:
//   add <category> <model>
//   change <model> <field> <value>
//   delete <model>
#include "tests/support/other_station.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    support::OtherStation other;
    std::string error = "unknown command";
    if (args.size() == 3 && args[0] == "add")
        error = other.add({args[1], "Elsewhere", args[2]});
    else if (args.size() == 4 && args[0] == "change")
        error = other.change(args[1], args[2], args[3]);
    else if (args.size() == 2 && args[0] == "delete")
        error = other.remove(args[1]);
    std::cout << (error.empty() ? "done" : error) << std::endl;
    return error.empty() ? 0 : 1;
}
