// Decoding screen-format pictures from the simulated controller's flash into PNG files and mock screens.
#include "ControllerScreenPng.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "controller/ConfigImage.h"
#include "controller/FullUpdate.h"
#include "controller/ScreenPictures.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"

namespace testing_screen {
namespace {

// Rebuilds what the controller's screen would show from the bytes in its simulated flash, and
// saves such pictures as PNG files for a person to look at. ReadPicture cuts a picture out of
// flash, Place copies it onto a black screen, and the two Compose functions choose offsets and
// positions for the slot and combo views. SavePng then converts the result. Pictures stay in the
// flash format, two bytes per pixel with the high byte first, until SavePng widens them to 24-bit
// colour.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Where the controller draws each slot's picture on its screen, as the tool's own preview does.
constexpr int kSlotCellLeft[kSlotCount] = {4, 64, 4, 64};
// The slots fill a two by two grid row by row, 60 pixels apart: slot 2 has its corner at (4, 67).
constexpr int kSlotCellTop[kSlotCount] = {7, 7, 67, 67};

// Activation modes 1 to 5 show badges 0 to 4; 0 (and the unused 6 and 7) show none.
int BadgeForMode(int mode) {
    // ComposeSlotScreen takes -1 as no badge to draw; mode 3, for example, gives badge 2.
    return mode >= 1 && mode <= kBadgeCount ? mode - 1 : -1;
}

} // namespace

// An unset or empty variable falls back to a folder under the working directory. An existing
// folder is fine, but one that cannot be created throws.
std::string TestOutputFolder() {
    const char* folder = std::getenv("ORVIX_TEST_OUTPUT");
    const std::filesystem::path path = folder != nullptr && *folder != '\0' ? folder : "test-output";
    std::filesystem::create_directories(path);
    return path.string();
}

// Enlarges by whole pixels without smoothing, so `scale` must be at least 1. Returns false if the
// surface cannot be made or the file cannot be written.
bool SavePng(const ScreenPicture& picture, const std::string& fileName, int scale) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormat(
        0, picture.width * scale, picture.height * scale, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        return false;
    }
    auto* target = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < picture.height * scale; ++y) {
        for (int x = 0; x < picture.width * scale; ++x) {
            // Integer division maps each block of scale by scale target pixels to one source
            // pixel: at scale 3, target (5, 7) reads column 1, row 2.
            const std::uint16_t value =
                core::ReadBe16(picture.pixels.data(), 2 * ((y / scale) * picture.width + x / scale));
            // Rows are stepped by the surface's pitch, since SDL may pad them beyond three bytes
            // per pixel.
            std::uint8_t* rgb = target + y * surface->pitch + 3 * x;
            // Widen each field by repeating its top bits, so white stays 255.
            const int red = (value >> 11) & 0x1F;
            const int green = (value >> 5) & 0x3F;
            const int blue = value & 0x1F;
            // A red of 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255. Green has six bits
            // and so needs smaller shifts.
            rgb[0] = static_cast<std::uint8_t>(red << 3 | red >> 2);
            rgb[1] = static_cast<std::uint8_t>(green << 2 | green >> 4);
            rgb[2] = static_cast<std::uint8_t>(blue << 3 | blue >> 2);
        }
    }
    const std::string path = (std::filesystem::path(TestOutputFolder()) / fileName).string();
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

ScreenPicture ReadPicture(const sim::SimulatedController& controller, std::uint32_t offset, int width,
                          int height) {
    return {width, height, controller.Flash(offset, static_cast<std::uint32_t>(2 * width * height))};
}

// Overwrites without blending, so what is placed later covers what was there. Parts outside the
// screen are clipped: with left at -2, columns 0 and 1 are skipped and column 2 lands on x = 0.
void Place(ScreenPicture& screen, const ScreenPicture& picture, int left, int top) {
    for (int row = 0; row < picture.height; ++row) {
        const int y = top + row;
        if (y < 0 || y >= screen.height) {
            continue;
        }
        for (int column = 0; column < picture.width; ++column) {
            const int x = left + column;
            if (x < 0 || x >= screen.width) {
                continue;
            }
            const std::size_t from = 2 * static_cast<std::size_t>(row * picture.width + column);
            const std::size_t to = 2 * static_cast<std::size_t>(y * screen.width + x);
            screen.pixels[to] = picture.pixels[from];
            screen.pixels[to + 1] = picture.pixels[from + 1];
        }
    }
}

// Reads the activation modes from the configuration in flash, not from the image in memory, so
// edits not yet written do not show. A highlightedSlot outside the slot range draws all of them in
// their normal form.
ScreenPicture ComposeSlotScreen(const sim::SimulatedController& controller, int highlightedSlot) {
    ScreenPicture screen{kScreenWidth, kScreenHeight,
                         std::vector<std::uint8_t>(2 * kScreenWidth * kScreenHeight, 0)};
    const std::vector<std::uint8_t> image = controller.Flash(kConfigFlashOffset, kConfigSize);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::uint32_t area = SlotPicturesFlashOffset(slot);
        const int pictureOffset =
            slot == highlightedSlot ? kSlotBlockHighlightedOffset : kSlotBlockNormalOffset;
        Place(screen, ReadPicture(controller, area + pictureOffset, kSlotPictureSide, kSlotPictureSide),
              kSlotCellLeft[slot], kSlotCellTop[slot]);
        // The activation byte carries more than the mode: the default 0x10 has a bit set above the
        // mode numbers, hence the mask.
        const int badge = BadgeForMode(image[ActivationOffset(slot)] & kActivationModeMask);
        if (badge >= 0) {
            // Placed after the slot picture, which would otherwise cover the badge.
            Place(screen,
                  ReadPicture(controller, area + kSlotBlockBadgesOffset + badge * kBadgePictureBytes,
                              kBadgeSide, kBadgeSide),
                  kSlotCellLeft[slot] + kBadgeLeft, kSlotCellTop[slot] + kBadgeTop);
        }
    }
    return screen;
}

ScreenPicture ComposeComboScreen(const sim::SimulatedController& controller, int comboSlot, int names,
                                 int highlightedCombo) {
    ScreenPicture screen{kScreenWidth, kScreenHeight,
                         std::vector<std::uint8_t>(2 * kScreenWidth * kScreenHeight, 0)};
    Place(screen,
          ReadPicture(controller, SlotPicturesFlashOffset(comboSlot) + kSlotBlockBannerOffset, kBannerWidth,
                      kBannerHeight),
          (kScreenWidth - kBannerWidth) / 2, 4);
    for (int combo = 0; combo < names; ++combo) {
        // Each combo has two name pictures back to back, the normal one first, so the highlighted
        // one lies one picture further on.
        const std::uint32_t offset =
            ComboNamesFlashOffset(combo) + (combo == highlightedCombo ? kComboNamePictureBytes : 0);
        // Rows start at 30 with a gap of 4 pixels. Names running off the bottom are clipped by
        // Place, but their pictures are still read from flash.
        Place(screen, ReadPicture(controller, offset, kComboNameWidth, kComboNameHeight),
              (kScreenWidth - kComboNameWidth) / 2, 30 + combo * (kComboNameHeight + 4));
    }
    return screen;
}

} // namespace testing_screen
