// Decoding the run-length picture format: each packet is one copy or one fill into the pixel buffer.
#include "engine/RunLengthPicture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine {
namespace {

// Pixels are copied as they lie in the bytes, which is their order on the machines the tool runs on.
static_assert(std::endian::native == std::endian::little);

constexpr std::size_t kHeaderSize = sizeof kRunLengthMagic + 8;
constexpr std::uint64_t kMaxPixels = 1u << 26; // 8192 x 8192: far above any texture the tool draws

std::uint32_t ReadWord(const std::uint8_t* bytes) {
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

bool IsRunLengthPicture(const void* data, std::size_t size) {
    return data != nullptr && size >= sizeof kRunLengthMagic &&
           std::memcmp(data, kRunLengthMagic, sizeof kRunLengthMagic) == 0;
}

std::optional<DecodedPicture> DecodeRunLengthPicture(const void* data, std::size_t size) {
    if (!IsRunLengthPicture(data, size) || size < kHeaderSize) {
        return std::nullopt;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const std::uint32_t width = ReadWord(bytes + sizeof kRunLengthMagic);
    const std::uint32_t height = ReadWord(bytes + sizeof kRunLengthMagic + 4);
    const std::uint64_t total = static_cast<std::uint64_t>(width) * height;
    if (total == 0 || total > kMaxPixels) {
        return std::nullopt;
    }
    DecodedPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<std::size_t>(total));
    std::uint32_t* out = picture.pixels.data();
    std::size_t left = picture.pixels.size();
    std::size_t at = kHeaderSize;
    while (left > 0) {
        if (size - at < 4) {
            return std::nullopt;
        }
        const std::uint32_t header = ReadWord(bytes + at);
        at += 4;
        const std::size_t count = header & ~kRunLengthRunBit;
        if (count == 0 || count > left) {
            return std::nullopt;
        }
        const std::size_t carried = (header & kRunLengthRunBit) != 0 ? 1 : count;
        if ((size - at) / 4 < carried) {
            return std::nullopt;
        }
        if (carried == 1 && count > 1) {
            std::fill_n(out, count, ReadWord(bytes + at));
        } else {
            std::memcpy(out, bytes + at, count * 4);
        }
        at += carried * 4;
        out += count;
        left -= count;
    }
    return at == size ? std::optional(std::move(picture)) : std::nullopt;
}

} // namespace engine
