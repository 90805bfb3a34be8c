// Known values of the controller's CRC-32 (no final inversion).
#include "core/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Crc32, KnownValues) {
    const char* digits = "123456789";
    EXPECT_EQ(core::Crc32(reinterpret_cast<const std::uint8_t*>(digits), std::strlen(digits)), 0x2DFD2D88u);
    EXPECT_EQ(core::Crc32(nullptr, 0), 0u);
}
