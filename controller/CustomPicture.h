// The player's own picture for the controller's screen, in screen format, as the full update uploads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kCustomPictureWidth = 160;
inline constexpr int kCustomPictureHeight = 128;
inline constexpr std::size_t kCustomPictureBytes = kCustomPictureWidth * kCustomPictureHeight * 2;
static_assert(kCustomPictureBytes == 40960);
inline constexpr std::uint32_t kCustomPictureFlashOffset = 0x81000;

struct PictureState {
    // RGB565, high byte first, rows from the top; filled by the Custom Image editor. All zeros at load.
    std::array<std::uint8_t, kCustomPictureBytes> customPictureBuffer{};
};
extern PictureState pictureState;
