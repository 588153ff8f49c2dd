/*
 * Hands out the configured cipher key and sign as strings built once, on first call.
 */
#include "scripting/cipher/cipher_settings.h"

const std::string& defaultScriptCipherKey() {
    static const std::string key = VARNOKT_SCRIPT_CIPHER_KEY;
    return key;
}

const std::string& defaultScriptCipherSign() {
    static const std::string sign = VARNOKT_SCRIPT_CIPHER_SIGN;
    return sign;
}
