#include <string>
#include <vector>

#include "shell/SimulatorWin.h"

int main(int argc, char** argv) {
    // Arguments are UTF-8 and pass through unchanged.
    std::vector<std::string> args(argv, argv + argc);
    return SimulatorWin::getInstance()->run(args);
}
