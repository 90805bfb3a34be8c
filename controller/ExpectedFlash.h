// What the tool writes for a whole configuration, area by area: what a verification compares the
// controller's flash with, and the names of the areas for its messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "controller/ReadBack.h"

// The sealed image, every slot's pictures, and, under a slot that holds them, the combo block with the
// name pictures of a complete selection and the custom picture when one is given (nullptr: the
// controller's own is not known, and its area is left out).
FlashAreas ExpectedFlash(const ConfigImage& sealedImage, const ComboSelection& selection,
                         const std::array<std::uint8_t, kCustomPictureBytes>* customPicture);

// "slot 2 pictures", "combo block"...: the area a flash offset lies in, as a person reads it.
std::string FlashAreaName(std::uint32_t offset);
