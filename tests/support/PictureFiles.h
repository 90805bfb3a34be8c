// Picture files made on the spot for the tests and benchmarks: PNG in every colour type, baseline,
// progressive and CMYK JPEG with an optional EXIF orientation, and BMP of 1 to 32 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace picturefiles {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Colour&) const = default;
};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kGreen{0, 255, 0};
inline constexpr Colour kBlue{0, 0, 255};
inline constexpr Colour kWhite{255, 255, 255};

using PixelAt = std::function<Colour(int x, int y)>;
using Bytes = std::vector<std::uint8_t>;

enum class PngColour { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };
struct PngLayout {
    PngColour colour = PngColour::Rgb;
    int bitDepth = 8; // 8, or 16 for grey and RGB
    bool interlaced = false;
};
// Palette pictures may hold at most 256 colours; a colour with alpha below 255 gets a tRNS entry.
Bytes MakePng(int width, int height, const PixelAt& pixel, PngLayout layout = {});
// A PNG of the given chunks after the signature, each with its CRC: for damaged files.
Bytes PngChunk(const std::string& type, const Bytes& data);

struct JpegLayout {
    bool progressive = false;
    bool cmyk = false;
    int exifOrientation = 0; // 0: no EXIF block
    int quality = 95;
};
Bytes MakeJpeg(int width, int height, const PixelAt& pixel, JpegLayout layout = {});

// 1, 4 and 8 bits take a palette of the picture's colours; 24 and 32 bits store them directly.
Bytes MakeBmp(int width, int height, int bitsPerPixel, const PixelAt& pixel, bool topDown = false);

void WriteBytes(const std::string& path, const Bytes& bytes);
// A path under the tests' output folder.
std::string OutputPath(const std::string& name);

void PutBe32(Bytes& bytes, std::size_t offset, std::uint32_t value);
void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value);

} // namespace picturefiles
