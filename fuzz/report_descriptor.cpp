// The report descriptor walk that sizes the controller's reports: any descriptor gives lengths a report
// buffer can be made from, and a descriptor never describes shorter reports than any start of it does.
#include "FuzzSupport.h"
#include "device/ReportDescriptor.h"

namespace {

// The controller's own descriptor: one vendor collection with a 32-byte input and a 32-byte output report,
// unnumbered.
const fuzz::Bytes kControllerDescriptor = {
    0x06, 0x00, 0xFF, // Usage Page (vendor)
    0x09, 0x01,       // Usage
    0xA1, 0x01,       // Collection (application)
    0x15, 0x00,       // Logical Minimum 0
    0x26, 0xFF, 0x00, // Logical Maximum 255
    0x75, 0x08,       // Report Size 8
    0x95, 0x20,       // Report Count 32
    0x09, 0x01,       // Usage
    0x81, 0x02,       // Input
    0x95, 0x20,       // Report Count 32
    0x09, 0x01,       // Usage
    0x91, 0x02,       // Output
    0xC0,             // End Collection
};

bool Sane(int length) {
    return length == 0 || (length >= 1 && length <= 0x10000);
}

} // namespace

void fuzz::MakeSeeds(Seeds& seeds) {
    seeds.Add("controller.desc", kControllerDescriptor);
    Bytes numbered = {0x85, 0x02};
    numbered.insert(numbered.end(), kControllerDescriptor.begin(), kControllerDescriptor.end());
    seeds.Add("numbered.desc", numbered);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> descriptor(data, data + size);
    const device::ReportLengths lengths = device::ParseReportLengths(descriptor);
    ORVIX_FUZZ_RULE(Sane(lengths.input) && Sane(lengths.output));
    const device::ReportLengths start =
        device::ParseReportLengths(std::vector<std::uint8_t>(data, data + size / 2));
    ORVIX_FUZZ_RULE(start.input <= lengths.input && start.output <= lengths.output);
    ORVIX_FUZZ_RULE(!start.numbered || lengths.numbered);
    if (descriptor == kControllerDescriptor) {
        ORVIX_FUZZ_RULE(lengths.input == 33 && lengths.output == 33 && !lengths.numbered);
    }
    return 0;
}
