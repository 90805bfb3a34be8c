// Writes a picture in the engine's run-length format (engine/RunLengthPicture.h describes it), which the
// tool decodes at memory speed.
#pragma once

#include <cairo.h>

#include <string>

namespace sheetgen {

bool WriteRunLength(cairo_surface_t* surface, const std::string& path);

} // namespace sheetgen
