// The window's two bitmap fonts in the engine font format: a description text and a PNG texture each.
#pragma once

#include <string>

namespace assetgen {

enum class EngineFontSize { Small, Large };

// Rasterises the font and writes its texture PNG to texturePath; returns the description ("[HGEFONT]", the
// Bitmap line, one Char line per code 32 to 126). Throws on failure.
std::string WriteEngineFont(EngineFontSize size, const std::string& texturePath);

} // namespace assetgen
