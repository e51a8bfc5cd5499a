// brindle-migrate: moves a catalogue between a folder and a server.
//
//   brindle-migrate FROM TO
//
// FROM and TO are each a catalogue folder or a server address ("postgresql://host/dbname", or
// a folder whose BRD.SRV names one). TO must hold none of the five files; FROM is only read.
// The copy keeps every record with its number and is checked against the original (records and
// a checksum of each file) before the program says it is done.
#include "tools/migrate/migrate.h"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << "usage: brindle-migrate FROM TO\n";
        return 0;
    }
    if (argc != 3) {
        std::cerr << "usage: brindle-migrate FROM TO\n";
        return 2;
    }
    std::string error;
    if (!migrate::copyCatalogue(migrate::catalogueOf(argv[1]), migrate::catalogueOf(argv[2]),
                                std::cout, error)) {
        std::cerr << "brindle-migrate: " << error << "\n";
        return 1;
    }
    std::cout << "done: the copy holds every record of the original\n";
    return 0;
}
