// The desktop portal's file chooser (org.freedesktop.portal.FileChooser) through libportal.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/FileDialog.h"

namespace platform {

// True when a session bus is named and the portal on it offers a file chooser. Without a bus it answers at
// once, starting none and printing nothing; what it found is logged.
bool PortalFileChooserAvailable();

// Runs the portal's dialog and waits for it on a main context of this thread's own, so any thread may
// call it. Chosen or cancelled; nothing when the portal failed, so that the caller can fall back to a
// dialog program. The portal's open dialog takes no start folder through this interface: it opens where
// the desktop's chooser last was.
std::optional<FileDialogResult> RunPortalFileDialog(DialogPurpose purpose, const FileDialogOptions& options,
                                                    const std::filesystem::path& startFolder);

} // namespace platform
