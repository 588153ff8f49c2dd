#pragma once

#include <string>

// The script cipher key and sign this build was configured with.
const std::string& defaultScriptCipherKey();
const std::string& defaultScriptCipherSign();
