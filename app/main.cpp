// Brindle: a desktop catalogue of a photographer's equipment.
#include "shell/startup.h"

int main(int argc, char** argv) {
    return shell::runProgram(argc, argv);
}
