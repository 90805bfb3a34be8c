// Contact sheet PNGs of the controller's generated pictures, enlarged, for a person to review.
#pragma once

#include <string>

namespace assetgen {

// Reads the generated files from the folder and writes the sheet; false when it cannot be written. Throws
// when a generated file is missing or has the wrong size.
bool WriteControllerContactSheet(const std::string& generatedFolder, const std::string& sheetPath);

// Every slot tile, normal and highlighted, with a feature icon and each activation badge where a slot shows
// it, so that each badge can be judged on every ground. Same reading and failures as above.
bool WriteBadgeContactSheet(const std::string& generatedFolder, const std::string& sheetPath);

} // namespace assetgen
