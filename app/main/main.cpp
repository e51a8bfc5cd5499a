// Brindle: a desktop catalogue of a photographer's equipment.
#include "app/shell/launch_table.h"
#include "app/shell/startup.h"

int main(int argc, char** argv) {
    shell::wireProcedures(); // the procedure table is full before anything runs
    return shell::runProgram(argc, argv);
}
