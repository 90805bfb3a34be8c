// The whole flash the tool writes for one configuration, built with the full update's own pictures.
#include "controller/ExpectedFlash.h"

#include "controller/ComboBlock.h"
#include "controller/ConfigWrite.h"
#include "controller/FirmwareImage.h"
#include "controller/FullUpdate.h"
#include "controller/ScreenPictures.h"

// Lists the flash areas a configuration should fill, and names an area by its offset. The
// configuration page and the pictures of every slot are always included; the combo block with its
// name pictures, and the custom picture, are added only when a slot holds the matching feature.
// The combo block is built in a copy, so the caller's selection stays as it was, but it must
// already be resolved because no lookup is made here.
FlashAreas ExpectedFlash(const ConfigImage& sealedImage, const ComboSelection& selection,
                         const std::array<std::uint8_t, kCustomPictureBytes>* customPicture) {
    FlashAreas areas{ConfigBlockArea(sealedImage)};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::vector<std::uint8_t> block = SlotPicturesBytes(sealedImage, slot);
        areas.push_back(WrittenArea(SlotPicturesFlashOffset(slot), block.data(),
                                    static_cast<std::uint32_t>(block.size()), kSlotBlockBytes));
    }
    if (AnySlotHolds(sealedImage, FEATURE_COMBO_SEQUENCES)) {
        ComboSelection complete = selection;
        buildComboBlock(complete);
        areas.push_back(
            WrittenArea(kComboFlashOffset, complete.comboBlock.data(), kComboBlockSize, kComboBlockSize));
        // buildComboBlock clamps the count only for itself, so the second bound keeps a larger
        // selectedCount from running past the arrays.
        for (int combo = 0; combo < complete.selectedCount && combo < kMaxSequences; ++combo) {
            const std::vector<std::uint8_t> names = ComboNameBytes(complete, combo);
            areas.push_back(WrittenArea(ComboNamesFlashOffset(combo), names.data(), kComboNameBlockBytes,
                                        kComboNameBlockBytes));
        }
    }
    // A null picture leaves this area out even when a slot holds the feature.
    if (customPicture != nullptr && AnySlotHolds(sealedImage, FEATURE_CUSTOM_IMAGE)) {
        areas.push_back(WrittenArea(kCustomPictureFlashOffset, customPicture->data(), kCustomPictureBytes,
                                    kCustomPictureBytes));
    }
    return areas;
}

// Ranges include their first offset and exclude their end; an offset outside them all gives the
// general name.
std::string FlashAreaName(std::uint32_t offset) {
    if (offset >= kFirmwareFlashOffset && offset < kFirmwareFlashOffset + kFirmwareAreaSize) {
        return "firmware";
    }
    if (offset >= kComboFlashOffset && offset < kComboFlashOffset + kComboBlockSize) {
        return "combo block";
    }
    if (offset >= kCustomPictureFlashOffset && offset < kCustomPictureFlashOffset + kCustomPictureBytes) {
        return "custom picture";
    }
    if (offset >= kConfigFlashOffset && offset < kSlotPicturesFlashOffset) {
        return "configuration image";
    }
    if (offset >= kSlotPicturesFlashOffset && offset < kComboNamesFlashOffset) {
        // The division rounds down to a slot counted from 0, so any offset in the second area
        // gives 1 and reads as slot 2.
        return "slot " + std::to_string((offset - kSlotPicturesFlashOffset) / kSlotPicturesAreaBytes + 1) +
               " pictures";
    }
    if (offset >= kComboNamesFlashOffset && offset < ComboNamesFlashOffset(kMaxSequences)) {
        return "combo " + std::to_string((offset - kComboNamesFlashOffset) / kComboNameBlockBytes + 1) +
               " name pictures";
    }
    return "flash";
}
