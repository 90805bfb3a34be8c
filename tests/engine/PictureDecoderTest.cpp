// Picture loading: the formats and layouts players have, damaged and hostile files (the fuzzer's findings
// among them), the size bound, EXIF orientation, non-regular files, the time bound, and pictures larger
// than the renderer is given.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "HeadlessFixture.h"
#include "PictureFiles.h"
#include "engine/DeadlineWorker.h"
#include "engine/HgeSprite.h"
#include "engine/PictureDecoder.h"

namespace {

using namespace picturefiles;
using engine::DecodePicture;
using engine::ReadPictureHeader;

// Left half red, right half blue: survives JPEG and every palette.
Colour Halves(int x, int, int width) {
    // Integer division gives the middle column of an odd width to blue: at width 171, columns 0 to
    // 84 are red and 85 to 170 blue.
    return x < width / 2 ? kRed : kBlue;
}

// Compares red, green and blue separately and ignores alpha. The tolerance is inclusive: with 24,
// a wanted 255 accepts 231 but not 230.
bool Near(std::uint32_t argb, Colour expected, int tolerance) {
    // Taking the channels as int lets the difference go below zero before std::abs; in the
    // unsigned type of argb it would wrap.
    auto close = [tolerance](int got, int want) { return std::abs(got - want) <= tolerance; };
    return close((argb >> 16) & 0xFF, expected.r) && close((argb >> 8) & 0xFF, expected.g) &&
           close(argb & 0xFF, expected.b);
}

// One row of the table below: an encoder that makes the file from a size and a pixel function, and
// how closely the decoded colours must match.
struct GoodFile {
    const char* name;
    std::function<Bytes(int width, int height, const PixelAt&)> make;
    int tolerance; // colour tolerance, -1: colours not compared (CMYK's are the decoder's affair)
};

// Encodes the same red and blue picture in each layout and decodes it again. Size and pixel count
// are checked for every row, colours only where the tolerance is not negative: 0 for lossless
// files, 24 for JPEG, and -1 for grey ones, which cannot hold red or blue.
TEST(PictureDecoder, LoadsEveryLayoutPlayersHave) {
    const GoodFile files[] = {
        {"png rgb", [](int w, int h, const PixelAt& p) { return MakePng(w, h, p); }, 0},
        {"png rgba", [](int w, int h, const PixelAt& p) { return MakePng(w, h, p, {PngColour::Rgba}); }, 0},
        {"png palette", [](int w, int h, const PixelAt& p) { return MakePng(w, h, p, {PngColour::Palette}); },
         0},
        {"png grey", [](int w, int h, const PixelAt& p) { return MakePng(w, h, p, {PngColour::Grey}); }, -1},
        {"png grey 16",
         [](int w, int h, const PixelAt& p) {
             return MakePng(w, h, p, {PngColour::Grey, 16});
         },
         -1},
        {"png grey alpha",
         [](int w, int h, const PixelAt& p) { return MakePng(w, h, p, {PngColour::GreyAlpha}); }, -1},
        {"png rgb 16",
         [](int w, int h, const PixelAt& p) {
             // Tolerance 0 holds here too: samples stored at 16 bits must come back as exactly the
             // 8-bit values they were made from.
             return MakePng(w, h, p, {PngColour::Rgb, 16});
         },
         0},
        {"png interlaced",
         [](int w, int h, const PixelAt& p) {
             return MakePng(w, h, p, {PngColour::Rgb, 8, true});
         },
         0},
        {"png interlaced palette",
         [](int w, int h, const PixelAt& p) {
             return MakePng(w, h, p, {PngColour::Palette, 8, true});
         },
         0},
        {"jpeg", [](int w, int h, const PixelAt& p) { return MakeJpeg(w, h, p); }, 24},
        {"jpeg progressive", [](int w, int h, const PixelAt& p) { return MakeJpeg(w, h, p, {true}); }, 24},
        {"jpeg cmyk",
         [](int w, int h, const PixelAt& p) {
             // The first option is progressive, as in the row above; the second asks for CMYK.
             return MakeJpeg(w, h, p, {false, true});
         },
         -1},
        {"bmp 1", [](int w, int h, const PixelAt& p) { return MakeBmp(w, h, 1, p); }, 0},
        {"bmp 4", [](int w, int h, const PixelAt& p) { return MakeBmp(w, h, 4, p); }, 0},
        {"bmp 8", [](int w, int h, const PixelAt& p) { return MakeBmp(w, h, 8, p); }, 0},
        {"bmp 24", [](int w, int h, const PixelAt& p) { return MakeBmp(w, h, 24, p); }, 0},
        {"bmp 32", [](int w, int h, const PixelAt& p) { return MakeBmp(w, h, 32, p); }, 0},
        {"bmp 24 top down", [](int w, int h, const PixelAt& p) { return MakeBmp(w, h, 24, p, true); }, 0},
    };
    // For example, a 24-bit BMP row of 171 pixels takes 513 bytes and is padded to 516, and a
    // 1-bit row takes 22 and is padded to 24.
    constexpr int kWidth = 171, kHeight = 133; // odd sizes: row padding and partial interlace passes
    const PixelAt pixel = [](int x, int y) { return Halves(x, y, kWidth); };
    for (const GoodFile& file : files) {
        SCOPED_TRACE(file.name);
        std::optional<engine::DecodedPicture> picture = DecodePicture(file.make(kWidth, kHeight, pixel));
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width, kWidth);
        EXPECT_EQ(picture->height, kHeight);
        ASSERT_EQ(picture->pixels.size(), std::size_t{kWidth} * kHeight);
        if (file.tolerance >= 0) {
            // Both samples are in the second row: index 171 + 10 is column 10, and 342 - 10 is
            // column 161. They lie far from the colour change at column 85, where JPEG smears.
            EXPECT_TRUE(Near(picture->pixels[kWidth + 10], kRed, file.tolerance))
                << std::hex << picture->pixels[0];
            EXPECT_TRUE(Near(picture->pixels[kWidth * 2 - 10], kBlue, file.tolerance));
        }
    }
}

// Works on its own copy, so the caller's file stays whole for the next row. The length must not
// exceed the size, because resize would then append zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// The fuzzer's 41-byte PNG: a valid header, then a text chunk declaring 1 MiB that the file does not hold.
// The PNG decoder, fed past the end of the file, reads for ever.
Bytes PngWithChunkPastTheEnd() {
    // The 13 bytes of IHDR data: width at 0, height at 4, bit depth at 8 and colour type at 9,
    // where 2 means RGB. The zeros left over stand for the standard compression and filter and no
    // interlacing.
    Bytes header(13, 0);
    PutBe32(header, 0, 200);
    PutBe32(header, 4, 200);
    header[8] = 8;
    header[9] = 2;
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes chunk = PngChunk("IHDR", header);
    png.insert(png.end(), chunk.begin(), chunk.end());
    // The length is big-endian, 00 10 00 00 for 0x100000 bytes, and the file stops right after the
    // chunk type. The total is 8 bytes of signature, 25 of IHDR chunk and these 8.
    Bytes text = {0, 0x10, 0, 0, 't', 'E', 'X', 't'};
    png.insert(png.end(), text.begin(), text.end());
    return png;
}

// The fuzzer's 138-byte BMP: a 2 x 838,860,802 picture the file cannot hold, decoded into 6.5 GB before.
Bytes BmpClaimingBillionsOfPixels() {
    Bytes bmp = MakeBmp(2, 2, 32, [](int, int) { return kWhite; });
    bmp.resize(138, 0);
    // Offset 22 is the little-endian height in the BMP header; the width at 18 stays 2.
    PutLe32(bmp, 22, 838'860'802);
    return bmp;
}

// The fuzzer's XCF: its signature and a zeroed header, handed out as a texture of size 0 before.
Bytes ZeroedXcf() {
    Bytes xcf(64, 0);
    // 14 bytes are the 13 characters of the signature and the literal's closing zero.
    std::memcpy(xcf.data(), "gimp xcf file", 14);
    return xcf;
}

// The size checks pin the inputs to the cases described above. The PNG and the XCF must already
// fail in ReadPictureHeader, while the BMP gets through it and has to be turned down by
// DecodePicture.
TEST(PictureDecoder, TheFuzzersFindingsAreRefusedBeforeAnyDecoderRuns) {
    const Bytes findings[] = {PngWithChunkPastTheEnd(), BmpClaimingBillionsOfPixels(), ZeroedXcf()};
    EXPECT_EQ(findings[0].size(), 41u);
    EXPECT_EQ(findings[1].size(), 138u);
    EXPECT_FALSE(ReadPictureHeader(findings[0]).has_value());
    // The BMP's header holds together; its size alone refuses it.
    ASSERT_TRUE(ReadPictureHeader(findings[1]).has_value());
    EXPECT_EQ(ReadPictureHeader(findings[1])->height, 838'860'802);
    EXPECT_FALSE(ReadPictureHeader(findings[2]).has_value());
    for (const Bytes& finding : findings) {
        EXPECT_FALSE(DecodePicture(finding).has_value());
    }
}

// Spoils copies of valid PNG, JPEG and BMP files and adds a GIF and noise. A decoder that handed
// out the part of a cut file it could read would fail here, since no picture at all is accepted.
TEST(PictureDecoder, DamagedAndForeignFilesAreRefused) {
    const PixelAt pixel = [](int x, int y) { return Halves(x, y, 170); };
    const Bytes png = MakePng(170, 130, pixel);
    const Bytes jpeg = MakeJpeg(170, 130, pixel);
    const Bytes progressive = MakeJpeg(170, 130, pixel, {true});
    const Bytes bmp = MakeBmp(170, 130, 24, pixel);
    Bytes badCrc = png;
    // The last 12 bytes are the IEND chunk and the 4 before them the data chunk's checksum, so 20
    // from the end is still compressed data.
    badCrc[png.size() - 20] ^= 0xFF; // inside the picture data
    Bytes bmpBadDepth = bmp;
    // Offset 28 holds the bits per pixel, and 7 is not a depth BMP knows.
    bmpBadDepth[28] = 7;
    Bytes jpegShortFrame = jpeg;
    // Looks for the baseline frame marker FF C0, starting after the two-byte start-of-image
    // marker. The bound on at + 3 keeps both writes inside the file.
    for (std::size_t at = 2; at + 3 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            // The two bytes after the marker are the segment's length, which counts itself. A
            // length of 3 leaves one byte for the frame header, where three colour components need
            // a length of 17.
            jpegShortFrame[at + 2] = 0;
            jpegShortFrame[at + 3] = 3;
            break;
        }
    }
    // A GIF of 160 x 128, sizes little-endian, with a header and the closing ';' but no image in
    // between.
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 160, 0, 128, 0, 0, 0, 0, ';'};
    Bytes random(4096);
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : random) {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated. The
        // multiplication wraps at 32 bits, and bits 16 to 23 are taken because the low bits of
        // such a generator repeat after few steps.
        seed = seed * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    Bytes pngNoPixels = png;
    // Offset 16 is the width: 8 bytes of signature, 4 of chunk length and 4 of chunk type come
    // before it.
    PutBe32(pngNoPixels, 16, 0);
    const struct {
        const char* name;
        Bytes bytes;
    } damaged[] = {
        {"empty", {}},
        {"png signature only", Cut(png, 8)},
        {"png cut in its data", Cut(png, png.size() / 2)},
        {"png without its end", Cut(png, png.size() - 12)},
        {"png with a damaged data chunk", badCrc},
        {"png of no pixels", pngNoPixels},
        {"jpeg cut in its scan", Cut(jpeg, jpeg.size() / 2)},
        {"progressive jpeg cut between scans", Cut(progressive, progressive.size() * 2 / 3)},
        {"jpeg cut in its header", Cut(jpeg, 40)},
        {"jpeg with a short frame header", jpegShortFrame},
        {"bmp cut in its pixels", Cut(bmp, bmp.size() / 2)},
        {"bmp cut in its header", Cut(bmp, 30)},
        {"bmp of 7 bits", bmpBadDepth},
        {"gif", gif},
        {"random bytes", random},
    };
    for (const auto& file : damaged) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(DecodePicture(file.bytes).has_value());
    }
}

// The peak resident memory, reset first, so a step's own peak can be read.
std::int64_t ResetPeakKilobytes() {
    // Writing 5 here makes Linux set the peak back to the current resident size. The temporary
    // stream closes at the end of the statement, which flushes the write before anything is
    // measured.
    std::ofstream("/proc/self/clear_refs") << "5";
    return 0;
}
// Finds the VmHWM line, the highest resident size since the last reset, and returns 0 if there is
// none.
std::int64_t PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of the label; stoll then passes over the blanks and stops
            // before the unit.
            return std::stoll(line.substr(6));
        }
    }
    return 0;
}
// The same search for VmRSS, the memory resident at this moment.
std::int64_t CurrentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stoll(line.substr(6));
        }
    }
    return 0;
}

// Rewrites the size fields of valid 300 x 300 files to 30000 x 30000. The header must still be
// readable, so that it is the claimed size that gets the file refused, and memory must hardly grow
// meanwhile.
TEST(PictureDecoder, AHeaderClaimingTooManyPixelsIsRefusedWithoutALargeAllocation) {
    const PixelAt pixel = [](int, int) { return kWhite; };
    Bytes png = MakePng(300, 300, pixel);
    PutBe32(png, 16, 30000);
    PutBe32(png, 20, 30000);
    // A PNG chunk's checksum covers its type and data, here 4 + 13 = 17 bytes from offset 12, and
    // follows them at 29. Left as it was, it would no longer match, and the file could be refused
    // for that instead of its size.
    PutBe32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    Bytes jpeg = MakeJpeg(300, 300, pixel);
    // After the marker come two bytes of length and one of sample precision, so the height starts
    // at at + 5 and the width at at + 7, high byte first. 30000 is 0x7530 and is stored as 0x75,
    // 0x30.
    for (std::size_t at = 2; at + 8 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 5] = 30000 >> 8; // height
            jpeg[at + 6] = 30000 & 0xFF;
            jpeg[at + 7] = 30000 >> 8; // width
            jpeg[at + 8] = 30000 & 0xFF;
            break;
        }
    }
    Bytes bmp = MakeBmp(300, 300, 24, pixel);
    // Width at 18 and height at 22, both little-endian.
    PutLe32(bmp, 18, 30000);
    PutLe32(bmp, 22, 30000);
    for (const Bytes& file : {png, jpeg, bmp}) {
        ASSERT_TRUE(ReadPictureHeader(file).has_value());
        EXPECT_EQ(ReadPictureHeader(file)->width, 30000);
        EXPECT_EQ(ReadPictureHeader(file)->height, 30000);
        ResetPeakKilobytes();
        // Read after the reset and just before decoding, so that the difference from the peak is
        // what DecodePicture itself added.
        const std::int64_t before = CurrentKilobytes();
        EXPECT_FALSE(DecodePicture(file).has_value());
        // 30000 x 30000 would be 3.6 GB of pixels; refusing costs nothing like 64 MB.
        EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
    }
}

// One EXIF orientation and the upright picture it must lead to. With tag 6, a quarter turn
// clockwise, the stored top left lands top right (1) and the stored top right lands bottom right
// (2), and 64 x 32 becomes 32 x 64.
struct Orientation {
    int tag;
    bool sidesSwapped;
    // Where the stored top-left (red) and top-right (green) corners land: 0 TL, 1 TR, 2 BR, 3 BL.
    int redCorner;
    int greenCorner;
};

// Two marked corners are enough to tell the eight orientations apart: red alone lands in each
// corner for two of the tags, but no two tags share the same pair of red and green corners.
TEST(PictureDecoder, JpegExifOrientationIsTurnedUpright) {
    constexpr int kWidth = 64, kHeight = 32, kBlock = 16;
    const PixelAt pixel = [](int x, int y) {
        if (y < kBlock && x < kBlock) {
            return kRed;
        }
        if (y < kBlock && x >= kWidth - kBlock) {
            return kGreen;
        }
        return kBlue;
    };
    const Orientation orientations[] = {{1, false, 0, 1}, {2, false, 1, 0}, {3, false, 2, 3},
                                        {4, false, 3, 2}, {5, true, 0, 3},  {6, true, 1, 2},
                                        {7, true, 2, 1},  {8, true, 3, 0}};
    for (const Orientation& orientation : orientations) {
        SCOPED_TRACE(orientation.tag);
        const Bytes jpeg = MakeJpeg(kWidth, kHeight, pixel, {false, false, orientation.tag});
        EXPECT_EQ(engine::ReadExifOrientation(jpeg), orientation.tag);
        std::optional<engine::DecodedPicture> picture = DecodePicture(jpeg);
        ASSERT_TRUE(picture.has_value());
        const int width = orientation.sidesSwapped ? kHeight : kWidth;
        const int height = orientation.sidesSwapped ? kWidth : kHeight;
        ASSERT_EQ(picture->width, width);
        ASSERT_EQ(picture->height, height);
        auto corner = [&](int which) {
            // Corners are numbered clockwise, so 0 and 3 are on the left and 0 and 1 at the top.
            // The sample lies 4 pixels in from both edges, well inside the 16-pixel block and away
            // from JPEG's smearing at its border.
            const int x = which == 0 || which == 3 ? 4 : width - 5;
            const int y = which <= 1 ? 4 : height - 5;
            return picture->pixels[static_cast<std::size_t>(y) * width + x];
        };
        EXPECT_TRUE(Near(corner(orientation.redCorner), kRed, 40));
        EXPECT_TRUE(Near(corner(orientation.greenCorner), kGreen, 40));
    }
    // With no orientation asked for, the reader must answer 1, which leaves the picture as stored.
    EXPECT_EQ(engine::ReadExifOrientation(MakeJpeg(kWidth, kHeight, pixel)), 1);
}

using PictureFileTest = enginetest::HeadlessEngineTest;

TEST_F(PictureFileTest, ANamedPipeOrAFolderIsRefusedAtOnce) {
    const std::string pipe = OutputPath("PictureFileTest.pipe");
    // A pipe left over from an interrupted run would make mkfifo fail.
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Nothing ever writes to the pipe: an open that waited would never return.
    EXPECT_EQ(engine->Texture_Load(pipe.c_str()), 0u);
    EXPECT_FALSE(engine::ReadPictureFile(pipe).has_value());
    std::remove(pipe.c_str());
    EXPECT_EQ(engine->Texture_Load(std::filesystem::temp_directory_path().c_str()), 0u);
    EXPECT_EQ(engine->Texture_Load("/no/such/picture.png"), 0u);
}

TEST_F(PictureFileTest, AForeignFormatIsNotHandedToAnyDecoder) {
    // SDL_image's own detection would read this TGA; only PNG, JPEG and BMP are ever decoded.
    Bytes tga(18 + 4 * 160 * 128, 0);
    // Fills in a TGA header of 18 bytes: type 2 is uncompressed true colour, then the low bytes of
    // width 160 and height 128, and 32 bits per pixel. With 4 * 160 * 128 bytes of pixels behind
    // it the file is complete, so only its format can get it refused.
    tga[2] = 2;
    tga[12] = 160;
    tga[14] = 128;
    tga[16] = 32;
    EXPECT_EQ(engine->Texture_Load(tga.data(), static_cast<std::uint32_t>(tga.size())), 0u);
}

TEST(DeadlineWorker, WorkThatOverrunsItsDeadlineIsLeftBehindAndTold) {
    EXPECT_TRUE(engine::RunWithDeadline([](const std::atomic<bool>&) {}, std::chrono::seconds(10)));
    // Shared and captured by value because the work goes on after RunWithDeadline has returned,
    // and must not depend on this test's locals.
    auto sawAbandoned = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(engine::RunWithDeadline(
        [sawAbandoned](const std::atomic<bool>& abandoned) {
            // Overruns the 1 ms deadline on purpose and ends only when the abandoned flag is
            // raised.
            while (!abandoned) {
                std::this_thread::yield();
            }
            *sawAbandoned = true;
        },
        std::chrono::milliseconds(1)));
    // Waits until the work left behind has seen the flag; if it were never raised, the test would
    // hang here.
    while (!*sawAbandoned) {
        std::this_thread::yield();
    }
}

TEST_F(PictureFileTest, APictureLargerThanAWholeTextureIsDrawnARectangleAtATime) {
    // 3000 x 2100, beyond what goes to the renderer whole: colour encodes the position.
    constexpr int kWidth = 3000, kHeight = 2100;
    // Each position gets a colour of its own: x / 256 is at most 11, so it stays below the 16 that
    // y / 256 is multiplied by. (2840, 1972) gives red 24, green 180 and blue 11 + 16 * 7 = 123. A
    // rectangle taken from the wrong place therefore shows.
    const PixelAt pixel = [](int x, int y) {
        return Colour{static_cast<std::uint8_t>(x % 256), static_cast<std::uint8_t>(y % 256),
                      static_cast<std::uint8_t>(x / 256 + 16 * (y / 256))};
    };
    const Bytes bmp = MakeBmp(kWidth, kHeight, 24, pixel);
    const HTEXTURE texture = engine->Texture_Load(bmp.data(), static_cast<std::uint32_t>(bmp.size()));
    ASSERT_NE(texture, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(texture, true), kWidth);
    hgeSprite window(texture, 0, 0, 160, 128);
    // The three windows are the top left corner, the bottom right one (2840 + 160 = 3000, 1972 +
    // 128 = 2100) and one in between.
    for (const auto& [offsetX, offsetY] : {std::pair{0, 0}, {2840, 1972}, {1234, 567}}) {
        window.SetTextureRect(static_cast<float>(offsetX), static_cast<float>(offsetY), 160, 128);
        ASSERT_TRUE(engine->Gfx_BeginScene());
        // 240 x 192 on screen for 160 x 128 texels, one and a half times in both directions.
        window.RenderStretch(28, 304, 268, 496);
        engine->Gfx_EndScene();
        // Even columns and rows land on whole screen pixels at one and a half times.
        for (const auto& [column, row] : {std::pair{0, 0}, {158, 126}, {80, 64}}) {
            const Colour expected = pixel(offsetX + column, offsetY + row);
            // Column 158 lands at 28 + 237 = 265 and row 126 at 304 + 189 = 493; an odd column
            // would fall between two pixels.
            const std::uint32_t shown = headless->ReadPixel(28 + column * 3 / 2, 304 + row * 3 / 2);
            EXPECT_TRUE(Near(shown, expected, 0)) << offsetX << "," << offsetY << " " << column << "," << row;
        }
    }
    engine->Texture_Free(texture);
}

} // namespace
