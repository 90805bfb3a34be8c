// Report lengths from descriptors, one line per descriptor.
#include "device/ReportDescriptor.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::vector<std::uint8_t> descriptor;
    device::ReportLengths expected;
};

// The controller's own: a vendor page, 32 bytes in and 32 bytes out, no report ID.
const std::vector<std::uint8_t> kController = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95,
                                               0x20, 0x09, 0x01, 0x81, 0x02, 0x09, 0x02, 0x91, 0x02, 0xC0};

TEST(ReportDescriptor, Lengths) {
    const Case cases[] = {
        {"controller", kController, {33, 33, false}},
        // Report 1: 8 input bytes; report 2: 16 input bits in two items; longest counts.
        {"numbered",
         {0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0x85, 0x02, 0x75, 0x01, 0x95,
          0x03, 0x81, 0x02, 0x95, 0x05, 0x81, 0x01, 0x95, 0x01, 0x75, 0x08, 0x91, 0x02},
         {9, 2, true}},
        // Push keeps size 8 x count 4 across a change; pop brings it back for the output item.
        {"push and pop",
         {0x75, 0x08, 0x95, 0x04, 0xA4, 0x95, 0x10, 0x81, 0x02, 0xB4, 0x91, 0x02},
         {17, 5, false}},
        // A long item is skipped whole; a truncated item ends the walk.
        {"long and truncated",
         {0xFE, 0x02, 0x00, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x95},
         {3, 0, false}},
        {"empty", {}, {0, 0, false}},
        // Sizes past what 64 bits hold stay at the longest report, never wrapping round to a short one.
        {"sum past 64 bits",
         {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00,
          0x77, 0x00, 0x00, 0x02, 0x00, 0x97, 0x00, 0x00, 0x01, 0x00, 0x81, 0x00},
         {0x10000, 0, false}},
    };
    for (const Case& c : cases) {
        const device::ReportLengths lengths = device::ParseReportLengths(c.descriptor);
        EXPECT_EQ(lengths.input, c.expected.input) << c.name;
        EXPECT_EQ(lengths.output, c.expected.output) << c.name;
        EXPECT_EQ(lengths.numbered, c.expected.numbered) << c.name;
    }
}

} // namespace
