// A walk over the short items of a report descriptor, keeping only what sizes the reports.
#include "device/ReportDescriptor.h"

#include <algorithm>
#include <limits>
#include <map>

namespace device {
namespace {

// Turns a raw report descriptor into the longest input and output report lengths. Global items
// update a running state, and each Input or Output item adds size times count bits to the report
// ID current at that point. ReportBytes then converts the totals of each direction to bytes; a
// direction with no bits gives 0.
enum ItemType { kMain = 0, kGlobal = 1 };
enum MainTag { kInput = 0x8, kOutput = 0x9 };
enum GlobalTag { kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB };
constexpr std::uint8_t kLongItemPrefix = 0xFE;

struct Globals {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// A descriptor may declare more bits than 64 bits count: the sum stays at the most, so a huge report is never
// taken for a short one.
void AddBits(std::uint64_t& bits, std::uint64_t added) {
    // Compares against the room left, because the sum itself could wrap round.
    bits = bits > std::numeric_limits<std::uint64_t>::max() - added
               ? std::numeric_limits<std::uint64_t>::max()
               : bits + added;
}

// Rounds up to whole bytes and adds one for the report ID, numbered or not: 256 bits give 32 + 1 =
// 33. The cap keeps the cast within int.
int ReportBytes(const std::map<std::uint32_t, std::uint64_t>& bitsById) {
    std::uint64_t longest = 0;
    for (const auto& [id, bits] : bitsById) {
        longest = std::max(longest, bits / 8 + (bits % 8 != 0 ? 1 : 0));
    }
    return longest == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(longest, 0xFFFF)) + 1;
}

} // namespace

ReportLengths ParseReportLengths(const std::vector<std::uint8_t>& descriptor) {
    std::map<std::uint32_t, std::uint64_t> inputBits;
    std::map<std::uint32_t, std::uint64_t> outputBits;
    std::vector<Globals> stack;
    Globals globals;
    bool numbered = false;

    std::size_t position = 0;
    while (position < descriptor.size()) {
        const std::uint8_t prefix = descriptor[position];
        if (prefix == kLongItemPrefix) {
            const std::size_t dataSize = position + 1 < descriptor.size() ? descriptor[position + 1] : 0;
            // Skips prefix, size byte and tag byte as well as the data; a position past the end
            // simply ends the loop.
            position += 3 + dataSize;
            continue;
        }
        // Size code 3 means four data bytes. Prefix 0x75, for example, splits into size 1, type 1
        // (global) and tag 7 (report size).
        const std::size_t dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (position + 1 + dataSize > descriptor.size()) {
            break; // a truncated item: keep what was read
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < dataSize; ++i) {
            value |= static_cast<std::uint32_t>(descriptor[position + 1 + i]) << (8 * i);
        }
        const int type = (prefix >> 2) & 0x3;
        const int tag = prefix >> 4;
        if (type == kMain && (tag == kInput || tag == kOutput)) {
            auto& bits = tag == kInput ? inputBits : outputBits;
            // Widened before multiplying, since two 32-bit values can overflow 32 bits.
            AddBits(bits[globals.reportId],
                    static_cast<std::uint64_t>(globals.reportSize) * globals.reportCount);
        } else if (type == kGlobal) {
            switch (tag) {
            case kReportSize:
                globals.reportSize = value;
                break;
            case kReportCount:
                globals.reportCount = value;
                break;
            case kReportId:
                globals.reportId = value;
                // Kept outside Globals, so a later pop restores the ID but never clears this.
                numbered = true;
                break;
            case kPush:
                stack.push_back(globals);
                break;
            case kPop:
                // A pop without a matching push leaves the state unchanged.
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        }
        position += 1 + dataSize;
    }
    return {ReportBytes(inputBits), ReportBytes(outputBits), numbered};
}

} // namespace device
