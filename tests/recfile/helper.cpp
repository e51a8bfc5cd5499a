// Another station in its own process, driven by the station tests.
//   hold            begins a transaction on the categories, appends, waits for stdin to close
//   spill           begins a transaction on both files and writes far more than the cache holds
//   loop            commits transactions of one category and one item each, for ever
// Each prints "ready" once it reached the state the test waits for.
#include "support.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace rec;
using namespace rectest;

namespace {

int fail(const Station& s, const char* what) {
    std::cout << "error " << what << ": " << s.lastError().text << " " << s.lastError().driverText
              << std::endl;
    return 1;
}

void ready() {
    std::cout << "ready" << std::endl;
}

int hold(Station& s) {
    if (!s.begin({&categories()}, 2))
        return fail(s, "begin");
    Cursor c(categories());
    if (!s.append(c, category("held")))
        return fail(s, "append");
    ready();
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    s.rollback();
    return 0;
}

int spill(Station& s) {
    if (!s.begin({&categories(), &items()}, 2))
        return fail(s, "begin");
    Cursor cat(categories()), itm(items());
    if (!s.append(cat, category("killed")))
        return fail(s, "append category");
    for (int i = 1; i <= 20000; ++i)
        if (!s.append(itm, item(100000 + i, "killed", std::string(200, 'k'))))
            return fail(s, "append item");
    ready();
    for (;;)
        ::pause();
}

int loop(Station& s) {
    Cursor cat(categories()), itm(items());
    for (int i = 1;; ++i) {
        if (!s.begin({&categories(), &items()}, 5))
            return fail(s, "begin");
        std::string name = "c" + std::to_string(i);
        if (!s.append(cat, category(name)) || !s.append(itm, item(i, name, std::string(300, 'x'))))
            return fail(s, "append");
        if (!s.commit())
            return fail(s, "commit");
        if (i == 1)
            ready();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    Station s;
    createAndOpen(s, categories());
    createAndOpen(s, items());
    std::string command = argv[1];
    if (command == "hold")
        return hold(s);
    if (command == "spill")
        return spill(s);
    if (command == "loop")
        return loop(s);
    return 2;
}
