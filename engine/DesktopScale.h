// The scale factor the desktop asks its programs to draw at, where the window system tells it.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The factor an X resource database's "Xft.dpi" stands for (96 dots per inch is 1), if it names one.
std::optional<double> ScaleFactorFromResources(const std::string& resources);

// The X server's resource database read once over a connection of its own, when SDL draws through X11;
// nothing elsewhere or without the entry.
std::optional<double> DesktopScaleFactor();

} // namespace engine
