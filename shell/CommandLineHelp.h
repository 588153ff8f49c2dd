#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The usage text of the program: -h or --help anywhere on the command line.
bool wantsCommandLineHelp(const std::vector<std::string>& args);
void printCommandLineHelp(std::FILE* out, const std::string& program);
