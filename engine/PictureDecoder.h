// The pictures the engine reads (PNG, JPEG and BMP only): each decoded by its own loader, chosen from the
// file's signature, after its header has shown a whole picture of a size the tool will hold.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/DecodedPicture.h"

namespace engine {

// The most pixels a picture may have: beyond this its pixels are never allocated.
inline constexpr std::int64_t kMaxPicturePixels = 100'000'000;
// The largest file read as a picture: a 32-bit BMP of the largest picture, with room for its headers.
inline constexpr std::int64_t kMaxPictureFileBytes = kMaxPicturePixels * 4 + (1 << 20);
// How long a decode may take before it is given up as a failure, so a decoder looping on bad input cannot
// freeze the tool.
inline constexpr std::chrono::milliseconds kPictureDecodeDeadline{5000};

enum class PictureFormat { Png, Jpeg, Bmp };

// What a picture's header declares: the stored size, before any EXIF turn.
struct PictureHeader {
    PictureFormat format;
    int width;
    int height;
};

// The header of a PNG, JPEG or BMP whose structure holds together (no chunk or segment running past the
// end, the end marker present); nothing for anything else.
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes);

// A JPEG's EXIF orientation, 1 to 8 (1: stored upright); 1 when it has none.
int ReadExifOrientation(std::span<const std::uint8_t> bytes);

// Decodes a picture; nothing when it is not a readable PNG, JPEG or BMP, has no pixels or more than
// kMaxPicturePixels, or its decoder did not finish within the deadline.
std::optional<DecodedPicture> DecodePicture(std::vector<std::uint8_t> bytes,
                                            std::chrono::milliseconds deadline = kPictureDecodeDeadline);

// The bytes of a regular file of at most kMaxPictureFileBytes. Opened without blocking: a named pipe, a
// device or a folder is refused at once rather than waited on.
std::optional<std::vector<std::uint8_t>> ReadPictureFile(const std::string& path);

} // namespace engine
