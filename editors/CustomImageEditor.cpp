// The Custom Image panel: loading, the preview, panning, and the conversion at OK.
#include "editors/CustomImageEditor.h"

#include <algorithm>

#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "core/ByteOrder.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "platform/Desktop.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIButton.h"

namespace editors {

// A picture file is loaded as a texture at least as large as the controller's screen, and the
// player drags it behind a fixed window to choose the part to keep. OK converts that window into
// customPictureBuffer and sets the picture flags in the configuration. customImage holds the
// texture, the window's offsets and the pan in progress, and all hooks work on it. Snapshots copy
// this state for undo and share the texture, which is freed when its last holder lets go.
CustomImageState customImage;

namespace {

constexpr int kLoadImageNormal = 38;
constexpr int kLoadImagePressed = 40;
constexpr int kLoadImageHover = 39;
constexpr int kLoadImageX = 280;
constexpr int kLoadImageY = 304;
constexpr int kPictureFrameSet = 1;
constexpr int kEmptyFrameSet = 2;
constexpr int kNoPictureTextX = 148;
constexpr int kNoPictureTextY = 378;
constexpr std::uint32_t kNoPictureTextColour = 0xFF7F7F7F;
constexpr std::uint8_t kActivationModeBits = 0x07;

// The engine is reached through the current sprite atlas and is null while there is none, so
// loading and converting test for it.
HGE* engine() {
    SpriteAtlas* atlas = SpriteAtlas::Current();
    return atlas != nullptr ? atlas->Engine() : nullptr;
}

void setSizeFlags(std::uint16_t set, std::uint16_t clear) {
    const std::uint16_t flags = core::ReadLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset);
    // Bits are cleared before others are set, so a bit named in both ends up set. Bits named in
    // neither keep their value, which matters because the size shares this word.
    core::WriteLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset,
                    static_cast<std::uint16_t>((flags & ~clear) | set));
}

HTEXTURE texture() {
    return customImage.pictureTexture ? customImage.pictureTexture->handle : 0;
}

// Needs an existing windowSprite. Moving the texture rectangle is enough for a pan; the sprite is
// not rebuilt.
void showWindow() {
    customImage.windowSprite->SetTextureRect(static_cast<float>(customImage.offsetX),
                                             static_cast<float>(customImage.offsetY), kCustomPictureWidth,
                                             kCustomPictureHeight);
}

void makeWindowSprite() {
    // The sprite only refers to the texture by its handle and does not keep it alive, so it has to
    // be replaced or dropped whenever the texture changes.
    customImage.windowSprite =
        std::make_unique<hgeSprite>(texture(), 0.0f, 0.0f, kCustomPictureWidth, kCustomPictureHeight);
    showWindow();
}

// Takes over the loaded texture, which the caller must not free afterwards. The old picture is
// released first, which also clears its flags and the buffer, so the new one counts for the
// controller only after a commit.
void takePicture(HTEXTURE loaded, int width, int height) {
    releasePicture();
    customImage.pictureTexture = std::make_shared<PictureTexture>(loaded, engine());
    customImage.offsetX = 0;
    customImage.offsetY = 0;
    // The furthest the window can move while staying inside the picture. A picture 400 wide and
    // 128 high gives 240 and 0, so it can be panned sideways only.
    customImage.maxOffsetX = std::max(0, width - kCustomPictureWidth);
    customImage.maxOffsetY = std::max(0, height - kCustomPictureHeight);
    makeWindowSprite();
    customImage.pictureLoaded = true;
}

// The 160 x 128 window in screen format; false when the picture's pixels cannot be read.
bool convertWindow() {
    HGE* hge = engine();
    const std::uint32_t* pixels = hge != nullptr ? hge->Texture_Lock(texture(), true) : nullptr;
    if (pixels == nullptr) {
        return false;
    }
    const int width = hge->Texture_GetWidth(texture(), true);
    for (int row = 0; row < kCustomPictureHeight; ++row) {
        const std::uint32_t* source =
            pixels + static_cast<std::size_t>(customImage.offsetY + row) * width + customImage.offsetX;
        for (int column = 0; column < kCustomPictureWidth; ++column) {
            const std::uint32_t argb = source[column];
            // Red and blue are cut to 5 bits and green to 6, then packed with red on top; alpha is
            // dropped. For example 0xFFFF8000 has red 255 / 8 = 31 and green 128 / 4 = 32, giving
            // 31 * 2048 + 32 * 32 = 64512, or 0xFC00.
            const std::uint16_t rgb565 = static_cast<std::uint16_t>(
                (((argb >> 16) & 0xFF) / 8) * 2048 + (((argb >> 8) & 0xFF) / 4) * 32 + (argb & 0xFF) / 8);
            // Two bytes per pixel, high byte first, rows from the top: the first pixel of row 1
            // goes to byte 320.
            core::WriteBe16(pictureState.customPictureBuffer.data(), 2 * (kCustomPictureWidth * row + column),
                            rgb565);
        }
    }
    hge->Texture_Unlock(texture());
    return true;
}

} // namespace

PictureTexture::~PictureTexture() {
    // A null engine means the engine is already gone and the handle must not be freed;
    // ResetCustomImageEditor sets this up.
    if (engine != nullptr) {
        engine->Texture_Free(handle);
    }
}

void buildCustomImage(int) {
    // A pan never carries over from an earlier opening of the panel.
    customImage.panning = false;
    // Only the pan is reset, so a picture still held in customImage appears again at its old
    // offsets.
    buildStandardPanel();
    UIButton* button = editorState.editorPanel->AddChild(std::make_unique<UIButton>(
        kLoadImageButtonId, kLoadImageNormal, kLoadImagePressed, kLoadImageHover, kLoadImageX, kLoadImageY));
    button->callback = onLoadImage;
    button->userValue = 0;
}

void drawCustomImage() {
    const int width = kPreviewRight - kPreviewLeft;
    const int height = kPreviewBottom - kPreviewTop;
    if (customImage.pictureLoaded) {
        customImage.windowSprite->RenderStretch(kPreviewLeft, kPreviewTop, kPreviewRight, kPreviewBottom);
        // Drawn after the picture so that the frame covers its edges.
        DrawFrame(kPictureFrameSet, kPreviewLeft, kPreviewTop, width, height, 255);
        return;
    }
    DrawFrame(kEmptyFrameSet, kPreviewLeft, kPreviewTop, width, height, 255);
    if (smallFont != nullptr) {
        smallFont->SetColor(kNoPictureTextColour);
        smallFont->Render(kNoPictureTextX, kNoPictureTextY, HGETEXT_CENTER, kNoPictureText);
    }
}

void panCustomPicture(int buttons, int x, int y) {
    // Outside the preview a pan is neither continued nor ended.
    if (!customImage.pictureLoaded || x < kPreviewLeft || x > kPreviewRight || y < kPreviewTop ||
        y > kPreviewBottom) {
        return;
    }
    const bool held = buttons != 0;
    if (held) {
        // The pointer and offsets are recorded only on the first call with a button held; panning
        // is still false then and is set at the end.
        if (!customImage.panning) {
            customImage.panStartX = x;
            customImage.panStartY = y;
            customImage.panStartOffsetX = customImage.offsetX;
            customImage.panStartOffsetY = customImage.offsetY;
        }
        // The offset is worked out from the start of the pan, not from the last call, so clamping
        // at an edge adds no error. From offset 50, dragging from x = 200 to 170 gives 50 + 200 -
        // 170 = 80: the window moves right and the picture follows the pointer left.
        customImage.offsetX =
            std::clamp(customImage.panStartOffsetX + customImage.panStartX - x, 0, customImage.maxOffsetX);
        customImage.offsetY =
            std::clamp(customImage.panStartOffsetY + customImage.panStartY - y, 0, customImage.maxOffsetY);
        showWindow();
    }
    customImage.panning = held;
}

void commitCustomImage(int slot) {
    if (!customImage.pictureLoaded) {
        // Without a picture only the buffer is emptied; the flags stay as they are and the slot is
        // not marked as changed.
        pictureState.customPictureBuffer.fill(0);
        return;
    }
    // A picture whose pixels cannot be read is not the controller's picture: the buffer stays empty, no
    // flag claims a picture, and the player is told as for a file that does not load. Not committed, the
    // picture is released as the panel closes.
    if (!convertWindow()) {
        pictureState.customPictureBuffer.fill(0);
        platform::CurrentDesktop().ShowError(kImageLoadError);
        core::LogLine("%s", kImageLoadError);
        return;
    }
    // The picture is shown only if one of the slot's low three activation bits is set: 0x0A gives
    // 2 and shows it, 0x08 gives 0 and does not.
    const bool shown = (SlotActivation(slot) & kActivationModeBits) != 0;
    setSizeFlags(
        static_cast<std::uint16_t>(kCustomPicturePresentFlag | (shown ? kCustomPictureShownFlag : 0)),
        shown ? 0 : kCustomPictureShownFlag);
    MarkSlotChanged(slot);
    customImage.pictureCommitted = true;
}

void onLoadImage(UIBase*, int, int) {
    platform::Desktop& desktop = platform::CurrentDesktop();
    platform::FileDialogOptions options;
    options.filter = kCustomImageFilter;
    options.mustExist = true;
    options.kind = platform::FileKind::Picture;
    const std::optional<std::string> path = desktop.ChooseFileToOpen(options);
    // Cancelling the dialog, like every error below, leaves the current picture in place, as
    // takePicture runs only after all checks have passed.
    if (!path) {
        return;
    }
    HGE* hge = engine();
    const HTEXTURE loaded = hge != nullptr ? hge->Texture_Load(path->c_str()) : 0;
    if (loaded == 0) {
        desktop.ShowError(kImageLoadError);
        core::LogLine("%s", kImageLoadError);
        return;
    }
    const int width = hge->Texture_GetWidth(loaded, true);
    const int height = hge->Texture_GetHeight(loaded, true);
    if (width < kCustomPictureWidth || height < kCustomPictureHeight) {
        // No PictureTexture owns the handle yet, so it has to be freed by hand here.
        hge->Texture_Free(loaded);
        desktop.ShowError(kImageTooSmall);
        return;
    }
    takePicture(loaded, width, height);
}

void releasePicture() {
    // With nothing loaded this must change nothing: the flags and buffer may hold content that did
    // not come from a picture in this panel.
    if (!customImage.pictureLoaded) {
        return;
    }
    customImage.windowSprite.reset();
    // Freed here unless an undoable step still holds the picture.
    customImage.pictureTexture.reset();
    setSizeFlags(0, kCustomPicturePresentFlag | kCustomPictureShownFlag);
    pictureState.customPictureBuffer.fill(0);
    customImage.pictureLoaded = false;
    customImage.pictureCommitted = false;
    customImage.panning = false;
}

bool CustomPictureSnapshot::operator==(const CustomPictureSnapshot& other) const {
    // Snapshots often share one buffer, so comparing the pointers first usually avoids comparing
    // the pixels. Two missing buffers count as equal.
    const bool sameBuffer = buffer == other.buffer || (buffer && other.buffer && *buffer == *other.buffer);
    // Textures are compared by identity, so the same file loaded twice gives different snapshots.
    return texture == other.texture && committed == other.committed && offsetX == other.offsetX &&
           offsetY == other.offsetY && maxOffsetX == other.maxOffsetX && maxOffsetY == other.maxOffsetY &&
           sameBuffer;
}

CustomPictureSnapshot takePictureSnapshot(const CustomPictureSnapshot* like) {
    CustomPictureSnapshot snapshot;
    if (customImage.pictureLoaded) {
        // Sharing ownership keeps the texture alive after releasePicture, so an undo can bring the
        // picture back without its file.
        snapshot.texture = customImage.pictureTexture;
        snapshot.committed = customImage.pictureCommitted;
        snapshot.offsetX = customImage.offsetX;
        snapshot.offsetY = customImage.offsetY;
        snapshot.maxOffsetX = customImage.maxOffsetX;
        snapshot.maxOffsetY = customImage.maxOffsetY;
    }
    // If the pixels equal those of the given snapshot, its buffer is shared, so a row of steps
    // that leave the picture alone holds just one copy.
    if (like != nullptr && like->buffer && *like->buffer == pictureState.customPictureBuffer) {
        snapshot.buffer = like->buffer;
    } else {
        snapshot.buffer = std::make_shared<const CustomPictureBuffer>(pictureState.customPictureBuffer);
    }
    return snapshot;
}

// Restores the editor state and the buffer but not the picture flags, which live in the
// configuration image and have to be restored with it by the caller.
void restorePictureSnapshot(const CustomPictureSnapshot& snapshot) {
    customImage.windowSprite.reset();
    customImage.pictureTexture = snapshot.texture;
    customImage.pictureLoaded = snapshot.texture != nullptr;
    customImage.pictureCommitted = snapshot.committed;
    customImage.offsetX = snapshot.offsetX;
    customImage.offsetY = snapshot.offsetY;
    customImage.maxOffsetX = snapshot.maxOffsetX;
    customImage.maxOffsetY = snapshot.maxOffsetY;
    customImage.panning = false;
    if (customImage.pictureLoaded) {
        // Must come after the offsets are set, because the new sprite takes its window from them.
        makeWindowSprite();
    }
    if (snapshot.buffer) {
        pictureState.customPictureBuffer = *snapshot.buffer;
    } else {
        pictureState.customPictureBuffer.fill(0);
    }
}

void ResetCustomImageEditor() {
    // Only the editor's own state: the configuration image and the buffer have resets of their own, and a
    // texture still named here belongs to an engine that is gone (its handle may name another texture now).
    if (customImage.pictureTexture) {
        // Undo steps may share this texture object, so clearing its engine also keeps them from
        // freeing the handle later.
        customImage.pictureTexture->engine = nullptr;
    }
    customImage = {};
}

namespace {
const core::StateReset resetCustomImage(core::ResetStage::State, ResetCustomImageEditor);
} // namespace

} // namespace editors
