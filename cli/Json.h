// The little JSON orvix-ctl prints for --json: values written in order, texts escaped.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// text as a JSON string, quotes included.
std::string JsonString(std::string_view text);

} // namespace cli
