// Writing the tests' picture files: PNG chunks by hand over zlib, JPEG through libjpeg, BMP by hand.
#include "PictureFiles.h"

#include <jpeglib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace picturefiles {
namespace {

// Builds PNG, JPEG and BMP files in memory from a function that gives the colour at a position, so
// tests need no stored pictures. The Append helpers grow a buffer at its end, big-endian for PNG
// and little-endian for BMP; the public Put functions overwrite four bytes of a finished one. The
// palette helpers serve both PNG and BMP. The makers only return bytes, and WriteBytes puts them
// on disk.
void Append(Bytes& bytes, std::initializer_list<std::uint8_t> values) {
    bytes.insert(bytes.end(), values);
}
void AppendBe32(Bytes& bytes, std::uint32_t value) {
    Append(bytes, {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                   static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}
void AppendLe16(Bytes& bytes, std::uint16_t value) {
    Append(bytes, {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
}
void AppendLe32(Bytes& bytes, std::uint32_t value) {
    AppendLe16(bytes, static_cast<std::uint16_t>(value));
    AppendLe16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// Collects the distinct colours in order of first appearance, row by row from the top. The limit
// is checked after the whole picture has been scanned, and exactly the largest number is still
// allowed.
std::vector<Colour> PaletteOf(int width, int height, const PixelAt& pixel, std::size_t largest) {
    std::vector<Colour> palette;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour colour = pixel(x, y);
            if (std::find(palette.begin(), palette.end(), colour) == palette.end()) {
                palette.push_back(colour);
            }
        }
    }
    if (palette.size() > largest) {
        throw std::invalid_argument("too many colours for a palette");
    }
    return palette;
}

// The colour must be in the palette. Both makers ensure this by asking the same pixel function
// again, which therefore has to give the same colour for a position on each call. With at most 256
// entries the index fits a byte.
std::uint8_t IndexOf(const std::vector<Colour>& palette, Colour colour) {
    return static_cast<std::uint8_t>(std::find(palette.begin(), palette.end(), colour) - palette.begin());
}

// The weights add up to 1000, so white stays 255. The division rounds down: pure red gives 76245 /
// 1000 = 76.
std::uint8_t Grey(Colour colour) {
    return static_cast<std::uint8_t>((colour.r * 299 + colour.g * 587 + colour.b * 114) / 1000);
}

// At 16 bits the byte is written twice, which scales the range exactly: 0xFF becomes 0xFFFF and
// 0x80 becomes 0x8080. Both halves being equal, byte order does not matter.
void AppendSample(Bytes& row, std::uint8_t value, int bitDepth) {
    row.push_back(value);
    if (bitDepth == 16) {
        row.push_back(value);
    }
}

// The Adam7 passes: first column, first row, column step, row step.
constexpr int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

} // namespace

// Overwrites in place, highest byte first, and never grows the buffer: offset to offset + 3 must
// already exist. A PNG chunk's checksum is not updated by it.
void PutBe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

// The same with the lowest byte first: 0x12345678 is stored as 78 56 34 12.
void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The length counts the data alone, while the checksum covers type and data, hence the skip of the
// first four bytes. The type must have four letters. Empty data, as in IEND, gives a chunk of 12
// bytes.
Bytes PngChunk(const std::string& type, const Bytes& data) {
    Bytes chunk;
    AppendBe32(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    AppendBe32(chunk, static_cast<std::uint32_t>(crc));
    return chunk;
}

// Lays out the raw scanlines, compresses them as one stream and wraps them in chunks. Only Grey
// and Rgb heed a depth of 16; the other kinds write one byte per sample, so their layout must say
// 8 bits.
Bytes MakePng(int width, int height, const PixelAt& pixel, PngLayout layout) {
    std::vector<Colour> palette;
    if (layout.colour == PngColour::Palette) {
        palette = PaletteOf(width, height, pixel, 256);
    }
    Bytes raw;
    for (int pass = 0; pass < (layout.interlaced ? 7 : 1); ++pass) {
        const int* step = layout.interlaced ? kAdam7[pass] : nullptr;
        const int firstX = step ? step[0] : 0, firstY = step ? step[1] : 0;
        const int stepX = step ? step[2] : 1, stepY = step ? step[3] : 1;
        // A pass without pixels must add nothing, not even a filter byte. A picture 4 wide has no
        // column 4, so the second pass is skipped.
        if (firstX >= width || firstY >= height) {
            continue;
        }
        for (int y = firstY; y < height; y += stepY) {
            raw.push_back(0); // no filter
            for (int x = firstX; x < width; x += stepX) {
                const Colour c = pixel(x, y);
                switch (layout.colour) {
                case PngColour::Grey:
                    AppendSample(raw, Grey(c), layout.bitDepth);
                    break;
                case PngColour::GreyAlpha:
                    raw.push_back(Grey(c));
                    raw.push_back(c.a);
                    break;
                case PngColour::Palette:
                    raw.push_back(IndexOf(palette, c));
                    break;
                case PngColour::Rgb:
                    AppendSample(raw, c.r, layout.bitDepth);
                    AppendSample(raw, c.g, layout.bitDepth);
                    AppendSample(raw, c.b, layout.bitDepth);
                    break;
                case PngColour::Rgba:
                    Append(raw, {c.r, c.g, c.b, c.a});
                    break;
                }
            }
        }
    }
    // compressBound gives the worst case, so the buffer is large enough. compress2 takes the
    // capacity in packedSize and leaves the real length there, to which the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1);
    packed.resize(packedSize);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBe32(header, static_cast<std::uint32_t>(width));
    AppendBe32(header, static_cast<std::uint32_t>(height));
    // The enum's number goes into the file as the colour type, so its values must stay those that
    // PNG defines.
    Append(header, {static_cast<std::uint8_t>(layout.bitDepth), static_cast<std::uint8_t>(layout.colour), 0,
                    0, static_cast<std::uint8_t>(layout.interlaced ? 1 : 0)});
    auto add = [&png](const std::string& type, const Bytes& data) {
        const Bytes chunk = PngChunk(type, data);
        png.insert(png.end(), chunk.begin(), chunk.end());
    };
    add("IHDR", header);
    // Filled for the Palette kind alone. PNG wants PLTE, then tRNS, then IDAT, so these are added
    // before the pixels.
    if (!palette.empty()) {
        Bytes entries, alphas;
        for (const Colour& c : palette) {
            Append(entries, {c.r, c.g, c.b});
            alphas.push_back(c.a);
        }
        add("PLTE", entries);
        // Alphas are stored in palette order, and only if some entry is not opaque.
        if (std::any_of(palette.begin(), palette.end(), [](const Colour& c) { return c.a != 255; })) {
            add("tRNS", alphas);
        }
    }
    add("IDAT", packed);
    add("IEND", {});
    return png;
}

Bytes MakeJpeg(int width, int height, const PixelAt& pixel, JpegLayout layout) {
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    // libjpeg's standard handler ends the process on a fatal error, so no failure comes back to
    // the caller.
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&compressor, &output, &outputSize);
    compressor.image_width = static_cast<JDIMENSION>(width);
    compressor.image_height = static_cast<JDIMENSION>(height);
    compressor.input_components = layout.cmyk ? 4 : 3;
    compressor.in_color_space = layout.cmyk ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space, which must be set first. Quality and
    // progression come afterwards, or the defaults would overwrite them.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, layout.quality, TRUE);
    if (layout.progressive) {
        jpeg_simple_progression(&compressor);
    }
    jpeg_start_compress(&compressor, TRUE);
    if (layout.exifOrientation != 0) {
        // "Exif", a big-endian TIFF header and one IFD holding the orientation alone.
        Bytes exif = {'E', 'x', 'i', 'f', 0,    0,    'M', 'M', 0, 42, 0, 0,
                      0,   8,   0,   1,   0x01, 0x12, 0,   3,   0, 0,  0, 1};
        // The orientation is a 16-bit value at the front of a four-byte field, so 6 is stored as
        // 00 06 00 00. The last four zeros say that no further IFD follows.
        Append(exif, {0, static_cast<std::uint8_t>(layout.exifOrientation), 0, 0, 0, 0, 0, 0});
        // libjpeg accepts a marker only between the start of compression and the first scanline.
        jpeg_write_marker(&compressor, JPEG_APP0 + 1, exif.data(), static_cast<unsigned int>(exif.size()));
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * compressor.input_components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = pixel(x, y);
            JSAMPLE* at = row.data() + static_cast<std::size_t>(x) * compressor.input_components;
            if (layout.cmyk) {
                // Black is taken from the brightest channel but not subtracted from the other
                // inks: red gives 0, 255, 255 and black 0, while a grey of 128 gives 127 four
                // times.
                const std::uint8_t k = static_cast<std::uint8_t>(255 - std::max({c.r, c.g, c.b}));
                at[0] = static_cast<JSAMPLE>(255 - c.r);
                at[1] = static_cast<JSAMPLE>(255 - c.g);
                at[2] = static_cast<JSAMPLE>(255 - c.b);
                at[3] = k;
            } else {
                at[0] = c.r;
                at[1] = c.g;
                at[2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&compressor, rows, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    // The final address and size are valid only after jpeg_finish_compress. libjpeg allocated the
    // buffer with malloc, so it is copied and then freed here.
    Bytes jpeg(output, output + outputSize);
    std::free(output);
    return jpeg;
}

Bytes MakeBmp(int width, int height, int bitsPerPixel, const PixelAt& pixel, bool topDown) {
    std::vector<Colour> palette;
    if (bitsPerPixel <= 8) {
        palette = PaletteOf(width, height, pixel, std::size_t{1} << bitsPerPixel);
        // Padded with default colours to the full size the depth allows, 16 entries at 4 bits, so
        // the pixel offset depends on the depth and not on the picture.
        palette.resize(std::size_t{1} << bitsPerPixel);
    }
    // Rows are rounded up to whole groups of four bytes: 3 pixels at 24 bits are 72 bits, (72 +
    // 31) / 32 = 3 groups, so 12 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    const std::uint32_t pixelOffset = static_cast<std::uint32_t>(14 + 40 + palette.size() * 4);
    Bytes bmp = {'B', 'M'};
    AppendLe32(bmp, static_cast<std::uint32_t>(pixelOffset + rowBytes * height));
    AppendLe32(bmp, 0);
    AppendLe32(bmp, pixelOffset);
    AppendLe32(bmp, 40);
    AppendLe32(bmp, static_cast<std::uint32_t>(width));
    // A negative height marks a file whose top row comes first; the row order below must agree
    // with it.
    AppendLe32(bmp, static_cast<std::uint32_t>(topDown ? -height : height));
    AppendLe16(bmp, 1);
    AppendLe16(bmp, static_cast<std::uint16_t>(bitsPerPixel));
    AppendLe32(bmp, 0); // uncompressed
    AppendLe32(bmp, static_cast<std::uint32_t>(rowBytes * height));
    AppendLe32(bmp, 2835);
    AppendLe32(bmp, 2835);
    AppendLe32(bmp, static_cast<std::uint32_t>(palette.size()));
    AppendLe32(bmp, 0);
    for (const Colour& c : palette) {
        Append(bmp, {c.b, c.g, c.r, 0});
    }
    for (int stored = 0; stored < height; ++stored) {
        // Stored bottom row first unless topDown: with a height of 3, the first stored row is y =
        // 2.
        const int y = topDown ? stored : height - 1 - stored;
        Bytes row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            const Colour c = pixel(x, y);
            if (bitsPerPixel <= 8) {
                const int index = IndexOf(palette, c);
                const std::size_t bit = static_cast<std::size_t>(x) * bitsPerPixel;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0 in the same byte; at 1 bit, x = 10 lands in byte 1, shifted by 5. The row
                // starts as zeros, so OR is enough.
                row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bitsPerPixel - bit % 8));
            } else {
                // This branch suits 24 and 32 bits, with blue first; the padding at the end of the
                // row stays zero.
                std::uint8_t* at = row.data() + static_cast<std::size_t>(x) * (bitsPerPixel / 8);
                at[0] = c.b;
                at[1] = c.g;
                at[2] = c.r;
                if (bitsPerPixel == 32) {
                    at[3] = c.a;
                }
            }
        }
        bmp.insert(bmp.end(), row.begin(), row.end());
    }
    return bmp;
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Uses the folder named by the environment variable, or the system's temporary one, and creates it
// if needed. A subfolder inside the name itself is not created.
std::string OutputPath(const std::string& name) {
    const char* folder = std::getenv("ORVIX_TEST_OUTPUT");
    std::filesystem::path base = folder != nullptr ? folder : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(base);
    return (base / name).string();
}

} // namespace picturefiles
