// Picture decoding: the header walk that comes first, the three loaders, the EXIF turn, reading the file.
#include "engine/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <libexif/exif-data.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "core/ByteOrder.h"
#include "engine/DeadlineWorker.h"

namespace engine {
namespace {

// Turns the bytes of a PNG, JPEG or BMP file into upright ARGB pixels. A walk over the headers
// comes first and yields format and size, so that a damaged or oversized picture is refused before
// a library decoder starts. The decode then runs on a worker under a deadline, reading through a
// stream that can stop an abandoned thread. Its surface must match the declared size, is converted
// to ARGB and, for a JPEG, turned by its EXIF orientation. Failures along the way give an empty
// optional, except an unreadable orientation, which counts as upright.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// PNG keeps lengths and sides within 31 bits; for the sides this also makes the later cast to int
// lossless.
constexpr std::uint32_t kLargestPngLength = 0x7FFFFFFF;
// A PNG chunk: length, type, data, CRC.
constexpr std::size_t kPngChunkOverhead = 12;
constexpr std::size_t kPngImageHeaderLength = 13;

// Does no bounds check: the caller must have four bytes at the offset. The widening comes before
// the shift, since a byte of 0x80 or more shifted by 24 would not fit an int.
std::uint32_t ReadBe32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | bytes[offset + 3];
}

bool ChunkTypeIs(std::span<const std::uint8_t> bytes, std::size_t offset, const char* type) {
    return std::memcmp(bytes.data() + offset, type, 4) == 0;
}

// Every chunk inside the file, IHDR first and IEND reached: libpng trusts a chunk's length and, fed past the
// end of a file, can read for ever.
std::optional<PictureHeader> ReadPngHeader(std::span<const std::uint8_t> bytes) {
    // Stays empty until IHDR has been read, so it also tells the first chunk from the later ones.
    std::optional<PictureHeader> header;
    std::size_t position = sizeof kPngSignature;
    while (position + kPngChunkOverhead <= bytes.size()) {
        const std::uint32_t length = ReadBe32(bytes, position);
        // The loop condition guarantees that the subtraction cannot wrap. With 100 bytes and a
        // chunk at 33, at most 100 - 33 - 12 = 55 data bytes are accepted.
        if (length > kLargestPngLength || length > bytes.size() - position - kPngChunkOverhead) {
            return std::nullopt;
        }
        const std::size_t type = position + 4;
        if (!header) {
            // The exact length matters for the reads below: it proves that the width and height
            // fields lie inside the file.
            if (!ChunkTypeIs(bytes, type, "IHDR") || length != kPngImageHeaderLength) {
                return std::nullopt;
            }
            const std::uint32_t width = ReadBe32(bytes, type + 4);
            const std::uint32_t height = ReadBe32(bytes, type + 8);
            if (width > kLargestPngLength || height > kLargestPngLength) {
                return std::nullopt;
            }
            header = PictureHeader{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
        } else if (ChunkTypeIs(bytes, type, "IEND")) {
            return header;
        }
        // Moves past length, type, data and CRC: the 13-byte IHDR at 8 leads to the next chunk at
        // 8 + 12 + 13 = 33.
        position += kPngChunkOverhead + length;
    }
    return std::nullopt;
}

constexpr std::uint8_t kJpegMarker = 0xFF;
constexpr std::uint8_t kJpegStartOfImage = 0xD8;
constexpr std::uint8_t kJpegEndOfImage = 0xD9;
constexpr std::uint8_t kJpegStartOfScan = 0xDA;
constexpr std::uint8_t kJpegTemporary = 0x01;

// These markers have no length field, so the walk must go straight on to the next marker instead
// of reading two bytes as a length.
bool IsStandaloneJpegMarker(std::uint8_t marker) {
    return marker == kJpegTemporary || marker == kJpegStartOfImage || (marker >= 0xD0 && marker <= 0xD7);
}

// SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC).
bool IsJpegFrameHeader(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The segments up to the first scan, the frame header among them, and an end marker after it: a file cut
// short in its picture data is refused rather than shown half grey. Data after the end marker (phones add
// some) is allowed.
std::optional<PictureHeader> ReadJpegHeader(std::span<const std::uint8_t> bytes) {
    std::optional<PictureHeader> header;
    // Starts behind the start-of-image marker, which ReadPictureHeader has already matched.
    std::size_t position = 2;
    while (position < bytes.size()) {
        if (bytes[position] != kJpegMarker) {
            return std::nullopt;
        }
        // A marker may be preceded by any number of FF fill bytes; the first other byte is its
        // code.
        while (position < bytes.size() && bytes[position] == kJpegMarker) {
            ++position;
        }
        if (position >= bytes.size()) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[position++];
        if (IsStandaloneJpegMarker(marker)) {
            continue;
        }
        // A zero after FF is a stuffed data byte, not a marker, and an end of image here comes
        // before any scan. The last test makes sure that the two length bytes can be read.
        if (marker == 0x00 || marker == kJpegEndOfImage || position + 2 > bytes.size()) {
            return std::nullopt;
        }
        // The length counts its own two bytes but not the marker, so a value below 2 is impossible
        // and position + length is where the next marker starts.
        const std::size_t length = core::ReadBe16(bytes.data(), position);
        if (length < 2 || length > bytes.size() - position) {
            return std::nullopt;
        }
        // The first frame header decides the size; later ones are skipped like other segments.
        if (IsJpegFrameHeader(marker) && !header) {
            // Length, precision, height, width.
            if (length < 7) {
                return std::nullopt;
            }
            header = PictureHeader{PictureFormat::Jpeg, core::ReadBe16(bytes.data(), position + 5),
                                   core::ReadBe16(bytes.data(), position + 3)};
        }
        position += length;
        if (marker == kJpegStartOfScan) {
            if (!header) {
                return std::nullopt;
            }
            // The search starts behind the scan header, so the end marker of a thumbnail embedded
            // in an earlier segment does not count. Within compressed data an FF is followed by a
            // stuffed zero, so the pair FF D9 cannot be picture data.
            for (std::size_t at = position; at + 1 < bytes.size(); ++at) {
                if (bytes[at] == kJpegMarker && bytes[at + 1] == kJpegEndOfImage) {
                    return header;
                }
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kBmpCoreHeaderBytes = 12;
constexpr std::uint32_t kBmpShortestInfoHeaderBytes = 16;

std::optional<PictureHeader> ReadBmpHeader(std::span<const std::uint8_t> bytes) {
    // 30 bytes are needed whichever header follows, which covers the fixed offsets read below, the
    // last ending at byte 26.
    if (bytes.size() < kBmpFileHeaderBytes + kBmpShortestInfoHeaderBytes) {
        return std::nullopt;
    }
    const std::uint32_t pixelOffset = core::ReadLe32(bytes.data(), 10);
    const std::uint32_t infoBytes = core::ReadLe32(bytes.data(), kBmpFileHeaderBytes);
    if (pixelOffset >= bytes.size() || infoBytes > bytes.size() - kBmpFileHeaderBytes) {
        return std::nullopt;
    }
    // 64 bits wide so that the lowest 32-bit height, -2147483648, can be negated; the result is
    // one above INT32_MAX and is refused below.
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The 12-byte header stores its sides as unsigned 16-bit values at 18 and 20; the longer ones
    // use signed 32-bit values at 18 and 22.
    if (infoBytes == kBmpCoreHeaderBytes) {
        width = core::ReadLe16(bytes.data(), 18);
        height = core::ReadLe16(bytes.data(), 20);
    } else if (infoBytes >= kBmpShortestInfoHeaderBytes) {
        width = static_cast<std::int32_t>(core::ReadLe32(bytes.data(), 18));
        // Negative for rows stored from the top.
        height = static_cast<std::int32_t>(core::ReadLe32(bytes.data(), 22));
        height = height < 0 ? -height : height;
    } else {
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || height > INT32_MAX) {
        return std::nullopt;
    }
    return PictureHeader{PictureFormat::Bmp, static_cast<int>(width), static_cast<int>(height)};
}

// The decoders read through this source: once the caller has given up on a decode, the next read parks the
// thread instead of feeding a loop that may never end.
struct DecodeSource {
    // A view only: the bytes must outlive the stream. The position never passes their end, which
    // the subtraction in the read callback relies on.
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
    const std::atomic<bool>* abandoned = nullptr;
};

DecodeSource& SourceOf(SDL_RWops* stream) {
    return *static_cast<DecodeSource*>(stream->hidden.unknown.data1);
}

struct RwopsDeleter {
    void operator()(SDL_RWops* stream) const { SDL_FreeRW(stream); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The callbacks capture nothing, as SDL takes plain function pointers; they find their state
// through data1. The source must therefore stay in place while the stream is used. Closing frees
// nothing, because the returned pointer owns the stream.
std::unique_ptr<SDL_RWops, RwopsDeleter> OpenDecodeSource(DecodeSource& source) {
    std::unique_ptr<SDL_RWops, RwopsDeleter> stream(SDL_AllocRW());
    if (!stream) {
        return stream;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &source;
    stream->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(SourceOf(self).bytes.size()); };
    stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        DecodeSource& from = SourceOf(self);
        const Sint64 size = static_cast<Sint64>(from.bytes.size());
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(from.position)
                                              : size;
        // Compared this way round so that a huge offset cannot overflow base + offset. With 100
        // bytes and the position at 40, a relative seek may go from -40 to 60; the very end is
        // allowed.
        if (offset < -base || offset > size - base) {
            return SDL_SetError("Seek outside the picture");
        }
        from.position = static_cast<std::size_t>(base + offset);
        return base + offset;
    };
    stream->read = [](SDL_RWops* self, void* destination, std::size_t size,
                      std::size_t count) -> std::size_t {
        DecodeSource& from = SourceOf(self);
        if (from.abandoned->load()) {
            ParkAbandonedThread();
        }
        if (size == 0) {
            return 0;
        }
        // Only whole items are handed out: with 10 bytes left, a request for five items of 4 bytes
        // copies two and leaves 2 bytes unread.
        const std::size_t whole = std::min(count, (from.bytes.size() - from.position) / size);
        std::memcpy(destination, from.bytes.data() + from.position, whole * size);
        from.position += whole * size;
        return whole;
    };
    stream->write = [](SDL_RWops*, const void*, std::size_t, std::size_t) -> std::size_t { return 0; };
    stream->close = [](SDL_RWops*) -> int { return 0; };
    return stream;
}

// The loaders leave the stream open (the 0 for BMP asks for that), since the caller's pointer
// frees it. The format comes from the header walk, so the loader matches the header that was
// checked.
SurfacePointer RunLoader(PictureFormat format, SDL_RWops* stream) {
    switch (format) {
    case PictureFormat::Png:
        return SurfacePointer(IMG_LoadPNG_RW(stream));
    case PictureFormat::Jpeg:
        return SurfacePointer(IMG_LoadJPG_RW(stream));
    case PictureFormat::Bmp:
        return SurfacePointer(SDL_LoadBMP_RW(stream, 0));
    }
    return nullptr;
}

// The surface's pixels as ARGB. Palettes and colour keys go through SDL's surface conversion, which turns a
// key into transparency; everything else converts straight into the result, without a second full copy.
std::optional<DecodedPicture> ToArgb(SurfacePointer surface) {
    DecodedPicture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    if (surface->format->palette != nullptr || SDL_HasColorKey(surface.get())) {
        // The conversion finishes before reset frees the old surface; a failed one leaves the
        // pointer null.
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!surface) {
            return std::nullopt;
        }
    }
    // Widened before multiplying, so the product is not computed in int.
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    // Some surfaces, such as RLE-encoded ones, have usable pixels only while locked.
    if (SDL_LockSurface(surface.get()) != 0) {
        return std::nullopt;
    }
    // Source rows may be padded, so their pitch is passed on; the result's rows are packed at four
    // bytes a pixel. The outcome is tested only after unlocking, so that a failure unlocks too.
    const int converted =
        SDL_ConvertPixels(picture.width, picture.height, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(), picture.width * 4);
    SDL_UnlockSurface(surface.get());
    if (converted != 0) {
        return std::nullopt;
    }
    return picture;
}

// Turns stored pixels upright for the EXIF orientation: each stored pixel (x, y) lands at
// start + x * stepX + y * stepY of the result.
DecodedPicture TurnUpright(DecodedPicture stored, int orientation) {
    const std::int64_t w = stored.width;
    const std::int64_t h = stored.height;
    // Orientations 5 to 8 include a quarter turn or a transposition, so the result is h wide and w
    // high.
    const bool swapsSides = orientation >= 5;
    const std::int64_t across = swapsSides ? h : w;
    struct Steps {
        std::int64_t start, stepX, stepY;
    };
    Steps steps{};
    // Orientation 6 with a 3 by 2 picture: across is 2 and the steps are {1, 2, -1}. Stored (0, 0)
    // lands at index 1, the top right of the 2 by 3 result, and (2, 1) at 1 + 4 - 1 = 4, its
    // bottom left.
    switch (orientation) {
    case 2:
        steps = {w - 1, -1, across};
        break;
    case 3:
        steps = {(h - 1) * across + w - 1, -1, -across};
        break;
    case 4:
        steps = {(h - 1) * across, 1, -across};
        break;
    case 5:
        steps = {0, across, 1};
        break;
    case 6:
        steps = {h - 1, across, -1};
        break;
    case 7:
        steps = {(w - 1) * across + h - 1, -across, -1};
        break;
    case 8:
        steps = {(w - 1) * across, -across, 1};
        break;
    default:
        // Orientation 1, or an unknown value, needs no second buffer.
        return stored;
    }
    DecodedPicture upright;
    upright.width = static_cast<int>(across);
    upright.height = static_cast<int>(swapsSides ? w : h);
    upright.pixels.resize(stored.pixels.size());
    const std::uint32_t* from = stored.pixels.data();
    // The stored pixels are read strictly in order; only the target index jumps.
    for (std::int64_t y = 0; y < h; ++y) {
        std::int64_t to = steps.start + y * steps.stepY;
        for (std::int64_t x = 0; x < w; ++x, to += steps.stepX) {
            upright.pixels[static_cast<std::size_t>(to)] = *from++;
        }
    }
    return upright;
}

std::optional<DecodedPicture> Decode(std::span<const std::uint8_t> bytes, const PictureHeader& header,
                                     const std::atomic<bool>& abandoned) {
    // Declared before the stream, and so destroyed after it: the stream keeps a pointer to this
    // object.
    DecodeSource source{bytes, 0, &abandoned};
    auto stream = OpenDecodeSource(source);
    if (!stream) {
        return std::nullopt;
    }
    SurfacePointer surface = RunLoader(header.format, stream.get());
    // A loader that read another size than the header declares is not trusted with the pixel bound.
    if (!surface || surface->w != header.width || surface->h != header.height) {
        return std::nullopt;
    }
    std::optional<DecodedPicture> picture = ToArgb(std::move(surface));
    // Comes after the size comparison, because the header gives the sides as stored and turning
    // may swap them.
    if (picture && header.format == PictureFormat::Jpeg) {
        picture = TurnUpright(std::move(*picture), ReadExifOrientation(bytes));
    }
    return picture;
}

struct ExifDeleter {
    void operator()(ExifData* data) const { exif_data_unref(data); }
};

// Closes the descriptor on each way out of the reading function, early returns included.
struct FileCloser {
    int descriptor;
    ~FileCloser() { close(descriptor); }
};

} // namespace

// The leading bytes choose the format; a file name plays no part. A returned PNG or JPEG header
// may still have a side of 0, and no pixel limit is applied here, so callers must check the size.
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= sizeof kPngSignature &&
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0) {
        return ReadPngHeader(bytes);
    }
    if (bytes.size() >= 2 && bytes[0] == kJpegMarker && bytes[1] == kJpegStartOfImage) {
        return ReadJpegHeader(bytes);
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return ReadBmpHeader(bytes);
    }
    return std::nullopt;
}

// Gives 1, meaning already upright, when the data is absent, malformed or outside 1 to 8, so bad
// metadata does not cost the picture.
int ReadExifOrientation(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<ExifData, ExifDeleter> exif(
        exif_data_new_from_data(bytes.data(), static_cast<unsigned int>(bytes.size())));
    if (!exif) {
        return 1;
    }
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->size < 2 || entry->data == nullptr) {
        return 1;
    }
    // EXIF data may be in either byte order: 6 is stored as 00 06 in one and 06 00 in the other.
    const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

// Blocks the caller until the worker is done or the deadline passes. An empty result does not tell
// a refused header, a failed decode and a timeout apart.
std::optional<DecodedPicture> DecodePicture(std::vector<std::uint8_t> bytes,
                                            std::chrono::milliseconds deadline) {
    const std::optional<PictureHeader> header = ReadPictureHeader(bytes);
    // Multiplied in 64 bits: two JPEG sides of 65535 give 4294836225, too much for a 32-bit int.
    if (!header || header->width <= 0 || header->height <= 0 ||
        std::int64_t{header->width} * header->height > kMaxPicturePixels) {
        return std::nullopt;
    }
    // The worker owns the bytes and its result, as it may outlive this call.
    struct Job {
        std::vector<std::uint8_t> bytes;
        PictureHeader header;
        std::optional<DecodedPicture> picture;
    };
    // The lambda copies this shared pointer, so the job lives until both sides have let go of it.
    auto job = std::make_shared<Job>(Job{std::move(bytes), *header, std::nullopt});
    const bool finished = RunWithDeadline(
        [job](const std::atomic<bool>& abandoned) {
            job->picture = Decode(job->bytes, job->header, abandoned);
            // SDL keeps an error text per thread; a thread SDL did not start must hand it back itself.
            SDL_TLSCleanup();
        },
        deadline);
    // After a timeout the worker may still be writing to the job, so its picture must not be
    // touched.
    if (!finished) {
        return std::nullopt;
    }
    return std::move(job->picture);
}

std::optional<std::vector<std::uint8_t>> ReadPictureFile(const std::string& path) {
    // Without O_NONBLOCK, opening a pipe that has no writer would hang here, before the file type
    // can be checked. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        return std::nullopt;
    }
    FileCloser closer{descriptor};
    struct stat status {};
    // Asks about the open descriptor rather than the path, so the answer holds for the very file
    // that is read, even if the path is replaced meanwhile.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxPictureFileBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    // A read may return less than asked for, so it repeats until the size from fstat is reached. A
    // signal merely retries; an end of file before that means the file shrank, and it is refused.
    // An empty file skips the loop and gives an empty vector.
    while (filled < bytes.size()) {
        const ssize_t got = read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace engine
