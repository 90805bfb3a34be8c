// Reading, writing and erasing the controller's flash: a job split into one request per 16 bytes or per
// page, sent as one burst, and every response checked in order.
#include <algorithm>
#include <vector>

#include "core/ByteOrder.h"
#include "core/Log.h"
#include "device/Commands.h"

namespace device {
namespace {

constexpr std::uint32_t kFlashChunk = 16; // every flash read or write request carries 16 bytes
constexpr int kOffsetByte = 8;
constexpr int kDataByte = 16;
constexpr int kPaddingOnesEnd = 24; // a short chunk leaves 0xFF after it up to here, then 0x00

// The 16 data bytes of a write request: the chunk, then the padding a short chunk leaves.
void FillChunk(std::uint8_t* data, const std::uint8_t* source, std::size_t chunk) {
    std::fill(data, data + (kPaddingOnesEnd - kDataByte), 0xFF);
    std::fill(data + (kPaddingOnesEnd - kDataByte), data + kFlashChunk, 0x00);
    std::copy_n(source, chunk, data);
}

// The request and response areas of one burst, sized from the link's report lengths.
class BurstJob {
public:
    BurstJob(const ControllerLink& link, std::uint8_t code, std::size_t count)
        : count_(count), outputLength_(static_cast<std::size_t>(link.outputReportByteLength)),
          inputLength_(static_cast<std::size_t>(link.inputReportByteLength)),
          requests_(count * outputLength_), responses_(count * inputLength_) {
        for (std::size_t i = 0; i < count; ++i) {
            requests_[i * outputLength_] = link.reportId;
            FrameRequest(Request(i), code);
        }
    }

    std::uint8_t* Request(std::size_t index) { return requests_.data() + index * outputLength_ + 1; }
    const std::uint8_t* Response(std::size_t index) const {
        return responses_.data() + index * inputLength_ + 1;
    }

    bool Run(ControllerLink& link, Progress progress) {
        return TransferBurst(link, responses_.data(), requests_.data(), static_cast<int>(count_), progress);
    }

    // Every response must answer its request; the first that does not fails the job.
    bool AllAnswer(std::uint8_t code) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (!CheckResponse(Response(i), code)) {
                core::LogLine("CheckResponse : data lost");
                return false;
            }
        }
        return true;
    }

private:
    std::size_t count_;
    std::size_t outputLength_;
    std::size_t inputLength_;
    std::vector<std::uint8_t> requests_;
    std::vector<std::uint8_t> responses_;
};

// A closed link has no report lengths to build a job with.
bool Sized(const ControllerLink& link) {
    return link.isOpen && link.outputReportByteLength > kPayloadLength &&
           link.inputReportByteLength > kPayloadLength;
}

std::size_t ChunkCount(std::uint32_t length) {
    return (static_cast<std::size_t>(length) + kFlashChunk - 1) / kFlashChunk;
}

} // namespace

bool ReadFlash(ControllerLink& link, std::uint32_t offset, std::uint8_t* destination, std::uint32_t length) {
    if (!Sized(link)) {
        return false;
    }
    const std::size_t count = ChunkCount(length);
    BurstJob job(link, kCodeReadFlash, count);
    for (std::size_t i = 0; i < count; ++i) {
        core::WriteLe32(job.Request(i), kOffsetByte, offset + static_cast<std::uint32_t>(i * kFlashChunk));
    }
    if (!job.Run(link, Progress::Silent)) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!CheckResponse(job.Response(i), kCodeReadFlash)) {
            core::LogLine("CheckResponse : data lost");
            return false;
        }
        const std::size_t copied = std::min<std::size_t>(kFlashChunk, length - i * kFlashChunk);
        std::copy_n(job.Response(i) + kDataByte, copied, destination + i * kFlashChunk);
    }
    return true;
}

bool WriteFlash(ControllerLink& link, std::uint32_t offset, const std::uint8_t* source, std::uint32_t length,
                Progress progress) {
    if (!Sized(link)) {
        return false;
    }
    const std::size_t count = ChunkCount(length);
    BurstJob job(link, kCodeWriteFlash, count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* request = job.Request(i);
        core::WriteLe32(request, kOffsetByte, offset + static_cast<std::uint32_t>(i * kFlashChunk));
        const std::size_t chunk = std::min<std::size_t>(kFlashChunk, length - i * kFlashChunk);
        FillChunk(request + kDataByte, source + i * kFlashChunk, chunk);
    }
    return job.Run(link, progress) && job.AllAnswer(kCodeWriteFlash);
}

std::vector<std::uint8_t> ProgrammedBytes(const std::uint8_t* source, std::uint32_t length) {
    std::vector<std::uint8_t> programmed(ChunkCount(length) * kFlashChunk);
    for (std::size_t i = 0; i < programmed.size() / kFlashChunk; ++i) {
        const std::size_t chunk = std::min<std::size_t>(kFlashChunk, length - i * kFlashChunk);
        FillChunk(programmed.data() + i * kFlashChunk, source + i * kFlashChunk, chunk);
    }
    return programmed;
}

bool EraseFlash(ControllerLink& link, std::uint32_t offset, std::uint32_t length) {
    if (!Sized(link)) {
        return false;
    }
    const std::uint64_t first = offset / kFlashPageSize * kFlashPageSize;
    const std::uint64_t end =
        (static_cast<std::uint64_t>(offset) + length + kFlashPageSize - 1) / kFlashPageSize * kFlashPageSize;
    const auto count = static_cast<std::size_t>((end - first) / kFlashPageSize);
    BurstJob job(link, kCodeEraseFlash, count);
    for (std::size_t i = 0; i < count; ++i) {
        core::WriteLe32(job.Request(i), kOffsetByte, static_cast<std::uint32_t>(first + i * kFlashPageSize));
    }
    return job.Run(link, Progress::Silent) && job.AllAnswer(kCodeEraseFlash);
}

} // namespace device
