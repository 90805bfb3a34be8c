// The application icon in the sizes of the desktop's hicolor icon theme, drawn from the product's emblem.
#pragma once

#include <string>

namespace sheetgen {

// Writes <folder>/hicolor/<n>x<n>/apps/<name>.png for each theme size and <folder>/hicolor/scalable/apps/
// <name>.svg; false (with a line on stderr) when a file cannot be written.
bool WriteAppIcons(const std::string& folder, const std::string& name);

} // namespace sheetgen
