#include "shell/ConsoleWindow.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

bool openConsole() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    // A closed terminal sends the hang-up signal, which would end the game.
    signal(SIGHUP, SIG_IGN);
    return isatty(STDOUT_FILENO) || isatty(STDERR_FILENO);
}

void routeStandardOutputToStandardError() {
    std::fflush(stdout);
    if (dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
}
