// Escaping texts for JSON: quotes, backslashes and control characters; everything else passes as UTF-8.
#include "cli/Json.h"

#include <cstdio>

namespace cli {

std::string JsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += character;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += character;
        }
    }
    return quoted + "\"";
}

} // namespace cli
