// The tool's fixed settings: the controller's identifiers, the addresses it uses and the maker's site.
#pragma once

#include <chrono>
#include <cstdint>

namespace settings {

// USB identifiers of the one controller model the tool configures.
inline constexpr std::uint16_t kControllerVendorId = 0x1209;
inline constexpr std::uint16_t kControllerProductId = 0x4F43;

// Where the settings document is fetched from at start-up; its path is fixed by the maker's server.
inline constexpr const char* kSettingsDocumentAddress = "https://orvix.example.com/vandrelorvix/settings.xml";
// Environment variable naming another settings document address (a site's own mirror); https only.
inline constexpr const char* kSettingsAddressVariable = "ORVIX_SETTINGS_URL";
// The download holds the window hidden before the first frame, so a network that swallows packets must
// not hold it longer than this: the time to connect, and the time for the whole transfer.
inline constexpr std::chrono::milliseconds kSettingsConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kSettingsTransferTimeout{10000};
// Support page until the settings document names another.
inline constexpr const char* kDefaultSupportAddress = "https://orvix.example.com/support/";
// Download page of the tool until the settings document names another.
inline constexpr const char* kDefaultDownloadAddress = "https://orvix.example.com/download/";
// The maker's web site as the player reads it.
inline constexpr const char* kMakerSiteName = "orvix.example.com";
// HTTP user agent of the settings download.
inline constexpr const char* kUserAgent = "Orvix Customizer";

// Guard bytes and value the controller's firmware demands before it accepts a reset request.
inline constexpr std::uint8_t kResetGuardByte0 = 0x5A;
inline constexpr std::uint8_t kResetGuardByte1 = 0xA5;
inline constexpr std::uint16_t kResetGuardValue = 0xB007;

} // namespace settings
