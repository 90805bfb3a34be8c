// Writes the carried firmware image: the "KORVA_DFU" header over a supplied body, or over a development body.
//
//   orvix-firmware-pack <output> [<body file>]
//
// A supplied body of at most 65520 bytes is padded with 0xFF, as erased flash reads. Without one, a
// deterministic development body stands in: pseudo-random program bytes, then 0xFF.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t kImageSize = 65536;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kBodySize = kImageSize - kHeaderSize;
constexpr char kSignature[] = "KORVA_DFU";
// How much of the development body looks like a program; the rest stays erased.
constexpr std::size_t kDevelopmentProgramSize = 49152;

std::vector<std::uint8_t> DevelopmentBody() {
    std::vector<std::uint8_t> body(kBodySize, 0xFF);
    std::uint32_t state = 0x4F525658; // xorshift32, fixed seed: every build carries the same bytes
    for (std::size_t i = 0; i < kDevelopmentProgramSize; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        body[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return body;
}

bool ReadBody(const char* path, std::vector<std::uint8_t>& body) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "orvix-firmware-pack: cannot read %s\n", path);
        return false;
    }
    body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (body.size() > kBodySize) {
        std::fprintf(stderr, "orvix-firmware-pack: %s holds %zu bytes; a firmware body has at most %zu\n",
                     path, body.size(), kBodySize);
        return false;
    }
    body.resize(kBodySize, 0xFF);
    return true;
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2 && argumentCount != 3) {
        std::fprintf(stderr, "usage: orvix-firmware-pack <output> [<body file>]\n");
        return 2;
    }
    std::vector<std::uint8_t> body;
    if (argumentCount == 3) {
        if (!ReadBody(arguments[2], body)) {
            return 1;
        }
    } else {
        body = DevelopmentBody();
    }
    std::vector<std::uint8_t> image(kImageSize, 0);
    std::memcpy(image.data(), kSignature, sizeof kSignature - 1);
    std::memcpy(image.data() + kHeaderSize, body.data(), kBodySize);

    std::ofstream output(arguments[1], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!output) {
        std::fprintf(stderr, "orvix-firmware-pack: cannot write %s\n", arguments[1]);
        return 1;
    }
    return 0;
}
