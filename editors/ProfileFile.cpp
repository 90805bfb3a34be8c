// Encoding, checking, reading and writing profile files.
#include "editors/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/ByteOrder.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "platform/Desktop.h"

namespace editors {

namespace {

constexpr char kMagic[4] = {'V', 'O', 'C', 'P'};
constexpr char kFiller[2] = {'E', 'E'};

// A new file may be saved, so only the open dialog requires the file to exist.
platform::FileDialogOptions dialogOptions(bool mustExist) {
    return {kProfileFilter, kProfileExtension, mustExist, platform::FileKind::Profile};
}

void reportError(const char* text) {
    platform::CurrentDesktop().ShowError(text);
    core::LogLine("%s", text);
}

struct FileCloser {
    int descriptor;
    ~FileCloser() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
};

// Profiles are only ever regular files: anything else (a named pipe, a device, a folder) is refused before a
// byte moves, since reading or writing one may wait for ever or touch something that is not a profile.
bool isRegularFile(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool writeAll(int descriptor, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(descriptor, bytes, length);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// The file a save replaces: the chosen path with its links followed, so that a linked profile is
// rewritten where it lives instead of the link being replaced by a file. A path that does not exist yet
// is taken as it is.
std::string followLinks(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

// A plain save: the file opened for writing and its content replaced.
bool writeInPlace(const std::string& path, const std::uint8_t* bytes, std::size_t length) {
    FileCloser file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666)};
    if (file.descriptor < 0 || !isRegularFile(file.descriptor)) {
        return false;
    }
    const bool written = writeAll(file.descriptor, bytes, length);
    const bool closed = ::close(file.descriptor) == 0;
    file.descriptor = -1;
    return written && closed;
}

} // namespace

ProfileBytes EncodeProfile(const ConfigImage& image) {
    ProfileBytes bytes{};
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    core::WriteBe16(bytes.data(), kProfileChecksumOffset, ImageChecksum(image.data(), kProfileChecksumKey));
    std::memcpy(bytes.data() + kProfileFillerOffset, kFiller, sizeof kFiller);
    std::copy(image.begin(), image.end(), bytes.begin() + kProfileImageOffset);
    return bytes;
}

bool DecodeProfile(const std::vector<std::uint8_t>& bytes, ConfigImage& image) {
    if (bytes.size() != kProfileSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return false;
    }
    const std::uint8_t* stored = bytes.data() + kProfileImageOffset;
    if (core::ReadBe16(bytes.data(), kProfileChecksumOffset) != ImageChecksum(stored, kProfileChecksumKey)) {
        return false;
    }
    ConfigImage decoded{};
    std::copy(stored, stored + kConfigSize, decoded.begin());
    // An image the controller would refuse is written, then replaced by the defaults at the next attachment:
    // the player's settings would be lost to a damaged file.
    if (!ConfigLayoutMatches(decoded)) {
        return false;
    }
    image = decoded;
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::uint8_t* bytes, std::size_t length) {
    const std::string target = followLinks(path);
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    if (replacing && !S_ISREG(existing.st_mode)) {
        return false;
    }
    std::string temporary = target + ".XXXXXX";
    FileCloser file{::mkstemp(temporary.data())};
    if (file.descriptor < 0) {
        // No file may be created in that folder, yet the profile itself may still be writable.
        return writeInPlace(target, bytes, length);
    }
    // A temporary file is private: it takes the replaced file's permissions, or those any new file of the
    // player would get.
    mode_t mode = existing.st_mode & kPermissionBits;
    if (!replacing) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(file.descriptor, mode);
    const bool written = writeAll(file.descriptor, bytes, length) && ::fsync(file.descriptor) == 0;
    const bool closed = ::close(file.descriptor) == 0;
    file.descriptor = -1;
    if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadProfileFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // One byte more than a profile, so a longer file is seen as such.
    constexpr std::size_t limit = kProfileSize + 1;
    FileCloser file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.descriptor < 0 || !isRegularFile(file.descriptor)) {
        return false;
    }
    bytes.resize(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        const ssize_t got = ::read(file.descriptor, bytes.data() + filled, limit - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    // A file that cannot be read to its end comes back short, and so is not a valid profile.
    bytes.resize(filled);
    return true;
}

void AdoptProfile(const ConfigImage& image) {
    configState.controllerConfig = image;
    core::WriteLe16(configState.controllerConfig.data(), kFirmwareVersionOffset, bundledFirmwareVersion);
    configState.featureDataChanged = true;
    for (auto& changed : configState.slotDataChanged) {
        changed = true;
    }
    configState.updatesPending = true;
}

void loadProfile() {
    const std::optional<std::string> path = platform::CurrentDesktop().ChooseFileToOpen(dialogOptions(true));
    if (!path) {
        return;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadProfileFile(*path, bytes)) {
        reportError(kProfileReadError);
        return;
    }
    ConfigImage loaded{};
    if (!DecodeProfile(bytes, loaded)) {
        reportError(kProfileNotValid);
        return;
    }
    AdoptProfile(loaded);
}

void saveProfile() {
    const std::optional<std::string> path = platform::CurrentDesktop().ChooseFileToSave(dialogOptions(false));
    if (!path) {
        return;
    }
    const ProfileBytes bytes = EncodeProfile(configState.controllerConfig);
    if (!WriteFileReplacing(*path, bytes.data(), bytes.size())) {
        reportError(kProfileWriteError);
    }
}

} // namespace editors
