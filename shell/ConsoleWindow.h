#pragma once

// The console of this program is the terminal it was started from (its
// standard output and error). Opening it makes both line-buffered so each
// log line shows at once, and keeps the game running when the terminal is
// closed: closing the console must not end the program.
// Returns true when standard output or error is a terminal.
bool openConsole();

// Everything this program writes is a log line on standard error. Libraries
// that print to standard output (the physics library's banner at first use)
// are sent there too: standard output becomes a second handle on standard
// error, once, before anything prints.
void routeStandardOutputToStandardError();
