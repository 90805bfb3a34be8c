// Storage of the custom picture.
#include "controller/CustomPicture.h"

std::array<std::uint8_t, kCustomPictureBytes> customPictureBuffer{};

void ResetCustomPicture() {
    customPictureBuffer.fill(0);
}
