// Report lengths of a HID interface, read from its report descriptor the way the system's HID layer
// sizes its report buffers.
#pragma once

#include <cstdint>
#include <vector>

namespace device {

struct ReportLengths {
    int input = 0;         // longest input report in bytes, with the report ID byte
    int output = 0;        // longest output report in bytes, with the report ID byte
    bool numbered = false; // the descriptor declares report IDs, so reports carry theirs on the wire
};

// Sums the Report Size x Report Count of every Input and Output item per report ID. The report ID byte
// is always counted, numbered or not; a direction without items has length 0.
ReportLengths ParseReportLengths(const std::vector<std::uint8_t>& descriptor);

} // namespace device
