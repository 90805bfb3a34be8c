// The refused-open hint: kept from attachment's outcome, drawn on the waiting screen, named in the about box.
#include "app/ConnectionHint.h"

#include <cstring>

#include "app/ScreenSize.h"
#include "core/StateReset.h"
#include "editors/ScreenFonts.h"

// Holds at most one refusal and turns it into words for the player. Attachment outcomes and
// removal notices change the state; the text and drawing functions read it through
// connectionHintLine, whose nullptr means there is nothing to say.
ConnectionHintState connectionHint;

namespace {

// Under the waiting screen's frame, which ends at y 394 with the built-in atlas.
constexpr int kHintY = 404;
constexpr std::uint32_t kHintColour = 0xFFFFC83C;

} // namespace

void noteOpenOutcome(const device::OpenRefusal& refusal, bool opened) {
    if (opened) {
        // A failure for a reason other than these two leaves an earlier refusal standing.
        connectionHint.refusal.reset();
    } else if (refusal.reason == device::OpenResult::PermissionDenied ||
               refusal.reason == device::OpenResult::Busy) {
        connectionHint.refusal = refusal;
    }
}

void forgetRefusedController(const char* path) {
    // The path must match exactly, so the removal of some other device keeps the hint.
    if (connectionHint.refusal && path != nullptr && connectionHint.refusal->path == path) {
        connectionHint.refusal.reset();
    }
}

const char* connectionHintLine() {
    if (!connectionHint.refusal) {
        return nullptr;
    }
    // noteOpenOutcome stores only Busy and PermissionDenied, so whatever is not Busy here is a
    // missing permission.
    return connectionHint.refusal->reason == device::OpenResult::Busy ? kBusyHint : kNoPermissionHint;
}

std::string connectionHintDetails() {
    const char* line = connectionHintLine();
    if (line == nullptr) {
        return {};
    }
    // A line that is not nullptr implies a stored refusal, which makes reading its path valid
    // here.
    return " \n\rDevice " + connectionHint.refusal->path + ":\n\r" + line + "\n\r";
}

void drawConnectionHint() {
    const char* line = connectionHintLine();
    if (line == nullptr || !editors::smallFont) {
        return;
    }
    editors::smallFont->SetColor(kHintColour);
    editors::smallFont->printf(kScreenWidth / 2, kHintY, HGETEXT_CENTER, "%s", line);
}

void ResetConnectionHint() {
    connectionHint = ConnectionHintState{};
}

namespace {
const core::StateReset resetConnectionHint(core::ResetStage::State, ResetConnectionHint);
} // namespace
