// Profile files: the whole configuration image in a ".profile" file, loaded and saved from the slot menu.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/ConfigImage.h"

namespace editors {

// Magic "VOCP", checksum high byte first, the filler "EE", then the image.
inline constexpr std::size_t kProfileSize = 1556;
inline constexpr std::size_t kProfileChecksumOffset = 4;
inline constexpr std::size_t kProfileFillerOffset = 6;
inline constexpr std::size_t kProfileImageOffset = 8;
static_assert(kProfileImageOffset + kConfigSize == kProfileSize);

inline constexpr const char* kProfileFilter = "Controller Profiles|*.profile||";
inline constexpr const char* kProfileExtension = ".profile";
inline constexpr const char* kProfileReadError = "LOAD COMPLETE PROFILE\n \nREAD ERROR";
inline constexpr const char* kProfileNotValid = "Profile data is not valid!";
inline constexpr const char* kProfileWriteError = "SAVE COMPLETE PROFILE\n \nWRITE ERROR";

using ProfileBytes = std::array<std::uint8_t, kProfileSize>;

ProfileBytes EncodeProfile(const ConfigImage& image);
// The image inside a valid profile: exactly kProfileSize bytes, the magic, a matching checksum, and an image
// whose layout identifier and size the controller takes.
bool DecodeProfile(const std::vector<std::uint8_t>& bytes, ConfigImage& image);

// Reads what could be a profile (at most one byte more than one); false when the path cannot be opened or
// names no regular file. The open does not wait, so a named pipe nobody writes to cannot hold the caller.
bool ReadProfileFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Writes a temporary file beside the file path names (links followed) and renames it over that file, so a
// failed save never leaves a partly written file in place of the old one; the new file keeps the old one's
// permissions. Where no file may be created in that folder, the file itself is rewritten. False when the path
// names anything but a regular file or a file yet to be made.
bool WriteFileReplacing(const std::string& path, const std::uint8_t* bytes, std::size_t length);

// A decoded profile becomes the configuration to write: made for the carried firmware, every slot to be
// written; the combo selection and the custom picture stay as they are.
void AdoptProfile(const ConfigImage& image);

// The slot menu's two items; both report their own failures.
void loadProfile();
void saveProfile();

} // namespace editors
