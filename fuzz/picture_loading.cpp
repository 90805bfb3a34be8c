// Picture loading over any bytes: only PNG, JPEG and BMP are ever decoded; a decoded picture is the size its
// header declares (sides swapped by an EXIF turn), holds one pixel per place and no more than the tool
// holds; every decode finishes well before its deadline.
#include <chrono>
#include <cstring>

#include "FuzzSupport.h"
#include "PictureFiles.h"
#include "engine/PictureDecoder.h"

namespace {

using picturefiles::Colour;

// Pictures the decoder would take but whose decode, under the sanitizers, takes seconds and hundreds of
// megabytes are only walked, not decoded: the fuzzer would spend its time filling grey pixels. The size
// bound itself is checked before any decode and holds for them all the same.
constexpr std::int64_t kLargestDecodedPixels = 1 << 18;
// The decoder's own deadline: a decode of a picture this small that needs it all is a decoder caught in a
// loop, which is the finding.
constexpr std::chrono::milliseconds kDeadline = engine::kPictureDecodeDeadline;

Colour Pattern(int x, int y) {
    return {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
            static_cast<std::uint8_t>((x + y) * 25), static_cast<std::uint8_t>(255 - x * 30)};
}

bool Starts(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// The format a file's first bytes name, if it is one of the three.
std::optional<engine::PictureFormat> SignatureFormat(const std::uint8_t* data, std::size_t size) {
    if (Starts(data, size, "\x89PNG\r\n\x1a\n", 8)) {
        return engine::PictureFormat::Png;
    }
    if (Starts(data, size, "\xff\xd8", 2)) {
        return engine::PictureFormat::Jpeg;
    }
    if (Starts(data, size, "BM", 2)) {
        return engine::PictureFormat::Bmp;
    }
    return std::nullopt;
}

} // namespace

void fuzz::MakeSeeds(Seeds& seeds) {
    using namespace picturefiles;
    seeds.Add("rgb.png", MakePng(5, 3, Pattern));
    seeds.Add("rgba.png", MakePng(4, 4, Pattern, {PngColour::Rgba}));
    seeds.Add("palette.png", MakePng(3, 5, Pattern, {PngColour::Palette}));
    seeds.Add("grey16-interlaced.png", MakePng(6, 2, Pattern, {PngColour::Grey, 16, true}));
    seeds.Add("baseline.jpg", MakeJpeg(8, 8, Pattern));
    seeds.Add("progressive.jpg", MakeJpeg(16, 9, Pattern, {true, false, 0, 60}));
    seeds.Add("cmyk.jpg", MakeJpeg(9, 7, Pattern, {false, true}));
    seeds.Add("exif-turned.jpg", MakeJpeg(12, 5, Pattern, {false, false, 6}));
    seeds.Add("palette4.bmp", MakeBmp(5, 3, 4, Pattern));
    seeds.Add("palette8.bmp", MakeBmp(3, 2, 8, Pattern));
    seeds.Add("rgb24-top-down.bmp", MakeBmp(3, 3, 24, Pattern, true));
    seeds.Add("argb32.bmp", MakeBmp(2, 4, 32, Pattern));
    // A TGA, which SDL_image would read if asked to guess: never decoded here.
    Bytes tga(18 + 4 * 2 * 2, 0x80);
    std::fill_n(tga.begin(), 18, 0);
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 32;
    seeds.Add("foreign.tga", tga);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<engine::PictureHeader> header = engine::ReadPictureHeader(bytes);
    const std::optional<engine::PictureFormat> signature = SignatureFormat(data, size);
    ORVIX_FUZZ_RULE(!header || (signature && header->format == *signature));
    if (header) {
        ORVIX_FUZZ_RULE(header->width >= 0 && header->height >= 0);
    }
    const int orientation = engine::ReadExifOrientation(bytes);
    ORVIX_FUZZ_RULE(orientation >= 1 && orientation <= 8);

    const std::int64_t declared = header ? std::int64_t{header->width} * header->height : 0;
    if (header && declared > kLargestDecodedPixels && declared <= engine::kMaxPicturePixels) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::optional<engine::DecodedPicture> picture =
        engine::DecodePicture(std::vector<std::uint8_t>(data, data + size), kDeadline);
    ORVIX_FUZZ_RULE(std::chrono::steady_clock::now() - start < kDeadline);
    if (!picture) {
        return 0;
    }
    ORVIX_FUZZ_RULE(header.has_value());
    ORVIX_FUZZ_RULE(picture->width > 0 && picture->height > 0);
    const std::int64_t pixels = std::int64_t{picture->width} * picture->height;
    ORVIX_FUZZ_RULE(pixels <= engine::kMaxPicturePixels);
    ORVIX_FUZZ_RULE(picture->pixels.size() == static_cast<std::size_t>(pixels));
    const bool turned = header->format == engine::PictureFormat::Jpeg && orientation >= 5;
    ORVIX_FUZZ_RULE(picture->width == (turned ? header->height : header->width));
    ORVIX_FUZZ_RULE(picture->height == (turned ? header->width : header->height));
    return 0;
}
