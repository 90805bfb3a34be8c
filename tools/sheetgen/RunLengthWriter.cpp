// The run-length encoder: straight ARGB pixels (cairo's premultiplied colour undone as for PNG), equal
// neighbours folded into runs, the rest in literal packets.
#include "tools/sheetgen/RunLengthWriter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/assetgen/Artwork.h"

namespace sheetgen {
namespace {

// The encoder turns a cairo surface into a file of little-endian 32-bit words after an eight-byte
// mark. WriteRunLength repacks the surface's bytes into one word per pixel, Encode builds the
// whole file in memory from those words, and only then is the file opened and written in one call.
// A packet's first word holds its pixel count, and the top bit of that word tells a run from a
// literal.
constexpr char kMagic[8] = {'O', 'R', 'V', 'X', 'R', 'L', 'E', '1'};
constexpr std::uint32_t kRunBit = 0x80000000u;
// A run takes two words, its count and its pixel. Three equal pixels in a literal take three
// words, so even when the run splits a literal and costs one more count word, nothing is lost.
constexpr std::size_t kShortestRun = 3; // shorter repeats cost less as part of a literal packet

// Shifting out the lowest byte first fixes the byte order in the file whatever the machine's own
// order is.
void PutWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

// The header is 16 bytes: mark, width, height. The pixels A A B B B B C then become 2 A A,
// kRunBit|4 B, 1 C, which is seven words. Counts must stay below 2^31 so that they don't touch
// kRunBit.
std::vector<std::uint8_t> Encode(const std::vector<std::uint32_t>& pixels, int width, int height) {
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutWord(out, static_cast<std::uint32_t>(width));
    PutWord(out, static_cast<std::uint32_t>(height));
    std::size_t literalStart = 0;
    // Writes the pixels from literalStart up to end as one packet, and nothing when there are
    // none, so two runs side by side have no empty packet between them. It doesn't move
    // literalStart; the caller does that after writing the run.
    const auto flushLiteral = [&](std::size_t end) {
        if (end > literalStart) {
            PutWord(out, static_cast<std::uint32_t>(end - literalStart));
            for (std::size_t i = literalStart; i < end; ++i) {
                PutWord(out, pixels[i]);
            }
        }
    };
    for (std::size_t i = 0; i < pixels.size();) {
        std::size_t runEnd = i + 1;
        while (runEnd < pixels.size() && pixels[runEnd] == pixels[i]) {
            ++runEnd;
        }
        if (runEnd - i >= kShortestRun) {
            flushLiteral(i);
            PutWord(out, kRunBit | static_cast<std::uint32_t>(runEnd - i));
            PutWord(out, pixels[i]);
            literalStart = runEnd;
        }
        // A repeat too short for a run is stepped over with literalStart unchanged, so it joins
        // the literal that is still open.
        i = runEnd;
    }
    flushLiteral(pixels.size());
    return out;
}

} // namespace

bool WriteRunLength(cairo_surface_t* surface, const std::string& path) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const auto rgba = assetgen::ToRgba(surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const unsigned char* p = rgba.data() + 4 * i;
        // ToRgba gives red, green, blue, alpha; the word is 0xAARRGGBB, which PutWord stores as
        // blue, green, red, alpha.
        pixels[i] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                    static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    const std::vector<std::uint8_t> bytes = Encode(pixels, width, height);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may reach the disk only then.
    return std::fclose(file) == 0 && written;
}

} // namespace sheetgen
