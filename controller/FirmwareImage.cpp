// The carried firmware image, embedded at build time by controller/CMakeLists.txt.
#include "controller/FirmwareImage.h"

extern "C" const unsigned char orvix_firmware_image[];
extern "C" const unsigned char orvix_firmware_image_end[];

data::Bytes FirmwareImage() {
    return data::Bytes(orvix_firmware_image,
                       static_cast<std::size_t>(orvix_firmware_image_end - orvix_firmware_image));
}
