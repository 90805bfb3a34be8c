// What the layers share: the slot count and the carried firmware's version.
#pragma once

// The firmware version the tool carries, and below which a controller's firmware is out of date.
inline constexpr int bundledFirmwareVersion = 0x0233;

inline constexpr int kSlotCount = 4;
