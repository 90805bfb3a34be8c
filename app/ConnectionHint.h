// Why a controller that is plugged in is not seen: the line under the connect prompt and the about box's
// words, while a controller with our identifiers refuses to be opened.
#pragma once

#include <optional>
#include <string>

#include "device/ControllerLink.h"

inline constexpr const char* kNoPermissionHint =
    "Controller found, but this user may not open it \xE2\x80\x94 see the README's Linux section";
inline constexpr const char* kBusyHint = "Controller found, but another program is using it";

struct ConnectionHintState {
    // The last refusal; none once a controller opened or the refused one left.
    std::optional<device::OpenRefusal> refusal;
};
extern ConnectionHintState connectionHint;

// After an attachment: a refusal is kept, an opened controller clears it; nothing else changes it.
void noteOpenOutcome(const device::OpenRefusal& refusal, bool opened);
// A removal notice for the path: the refused controller is gone.
void forgetRefusedController(const char* path);

// The line for the current refusal, or nullptr.
const char* connectionHintLine();
// The about box's paragraph for it (the device path and the reason), or an empty text.
std::string connectionHintDetails();
// Under the connect prompt of the waiting screen.
void drawConnectionHint();

// Back to the values at load.
void ResetConnectionHint();
