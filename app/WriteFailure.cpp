// The failed write's message, with the read-back's finding.
#include "app/WriteFailure.h"

#include <cstdio>

#include "app/StateMachine.h"
#include "controller/ExpectedFlash.h"
#include "controller/ReadBack.h"

std::string writeFailureMessage() {
    // Empty when no mismatch is on record; the plain message is then returned alone.
    const std::optional<FlashRange> range = LastReadBackMismatch();
    if (!range) {
        return kWriteFailedMessage;
    }
    char figures[96];
    // Pads to at least five hex digits, so 0x1F00 prints as 0x01F00. The area named below is that
    // of the range's first address, even if the range runs further.
    std::snprintf(figures, sizeof figures, "0x%05X-0x%05X", static_cast<unsigned>(range->first),
                  static_cast<unsigned>(range->last));
    return std::string(kWriteFailedMessage) +
           " \nWhat your controller holds differs from what was written at " + figures + " (" +
           FlashAreaName(range->first) + ").\n";
}
