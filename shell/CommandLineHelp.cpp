/*
 * Checks the arguments for a help request and prints the usage text from one table of options. The
 * two functions share no state: the check prints nothing, so the caller decides when to print and
 * whether to exit.
 */
#include "shell/CommandLineHelp.h"

namespace {

struct OptionLine {
    const char* option;
    const char* effect;
};

// Printed in this order, one row per line. A new option needs only a new row here to appear in the
// text.
const OptionLine kOptions[] = {
    {"-workdir DIR", "the project folder (config.json, client.lua, src/, res/); a lone folder argument works too"},
    {"-writable-path DIR", "where the game writes (default: the project folder); searched before src/ and res/"},
    {"-resolution WxH", "the window's frame size (default 960x640, or config.json's)"},
    {"-landscape", "frame size 960x640"},
    {"-portrait", "frame size 640x960"},
    {"-console enable", "line-buffered output; closing the terminal does not end the game"},
    {"-write-debug-log FILE", "also write every log line to FILE (relative to the project folder)"},
    {"-entry, -scale, -position, -debugger, -app-menu, -resize-window, -retina-display, -listen, -search-path, -port",
     "read and shown in the start-up dump only"},
    {"-h, --help", "print this text and exit"},
};

} // namespace

bool wantsCommandLineHelp(const std::vector<std::string>& args) {
    // Starts at 1 to skip the program name. Only a whole argument matches, but in any position,
    // even where another option expects its value.
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "-h" || args[i] == "--help")
            return true;
    return false;
}

void printCommandLineHelp(std::FILE* out, const std::string& program) {
    std::fprintf(out, "usage: %s -workdir DIR [options]\n\noptions (they win over config.json):\n",
                 program.empty() ? "varnokt" : program.c_str());
    // Options are padded to 24 characters to line up the effects; a longer one is printed in full
    // and pushes its effect to the right.
    for (const OptionLine& line : kOptions)
        std::fprintf(out, "  %-24s %s\n", line.option, line.effect);
    std::fprintf(out, "\nLog lines and script errors go to standard error.\n");
}
