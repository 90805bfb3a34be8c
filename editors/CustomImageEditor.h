// The Custom Image editor: the player's own picture, loaded from a file, panned in an enlarged 160 x 128
// preview and, on OK, converted into the controller's screen format for the full update to upload.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "controller/CustomPicture.h"
#include "editors/EditorPanel.h"
#include "engine/Hge.h"
#include "engine/HgeSprite.h"
#include "ui/UIBase.h"

namespace editors {

inline constexpr int kLoadImageButtonId = 100;
inline constexpr const char* kCustomImageFilter = "Custom Image Files|*.png;*.jpg;*.jpeg;*.bmp||";
inline constexpr const char* kImageLoadError = "ERROR LOADING IMAGE FILE";
inline constexpr const char* kImageTooSmall = "IMAGE TOO SMALL";
inline constexpr const char* kNoPictureText = "Press 'Load Image' to\nselect a custom picture";

// The preview: the 160 x 128 window at one and a half times, from (28, 304) to (268, 496).
inline constexpr int kPreviewLeft = 28;
inline constexpr int kPreviewTop = 304;
inline constexpr int kPreviewRight = 268;
inline constexpr int kPreviewBottom = 496;

// The one picture of the program.
//
//   no picture       --load passes-->  held       (offsets 0, 0)
//   held             --OK-->           committed
//   held             --Cancel, or the close of a later panel after this one was abandoned--> no picture
//   held, committed  --another load--> released first, then held
//   committed        --feature reset, shutdown--> no picture
// A committed picture is shown again, at its offsets, when the panel reopens.

// The loaded picture's texture, freed with the last holder: the editor and the undo history's steps may
// share it. engine nullptr: the engine is gone (a state reset), and the handle is only forgotten.
struct PictureTexture {
    HTEXTURE handle = 0;
    HGE* engine = nullptr;
    PictureTexture(HTEXTURE texture, HGE* owner) : handle(texture), engine(owner) {}
    ~PictureTexture();
    PictureTexture(const PictureTexture&) = delete;
    PictureTexture& operator=(const PictureTexture&) = delete;
};

struct CustomImageState {
    bool pictureLoaded = false;
    bool pictureCommitted = false;
    std::shared_ptr<PictureTexture> pictureTexture;
    std::unique_ptr<hgeSprite> windowSprite; // 160 x 128 on the texture at (offsetX, offsetY)
    int offsetX = 0;
    int offsetY = 0;
    int maxOffsetX = 0;
    int maxOffsetY = 0;
    // A button was held inside the preview in the previous handled frame.
    bool panning = false;
    int panStartX = 0;
    int panStartY = 0;
    int panStartOffsetX = 0;
    int panStartOffsetY = 0;
};
extern CustomImageState customImage;

// The editor table's row.
void buildCustomImage(int slot);
void drawCustomImage();
void commitCustomImage(int slot);
void panCustomPicture(int buttons, int x, int y);
inline constexpr FeatureEditor kCustomImageEditor = {.build = buildCustomImage,
                                                     .draw = drawCustomImage,
                                                     .commit = commitCustomImage,
                                                     .extraInput = panCustomPicture};

// The Load Image button: asks for a file and takes it when it loads and is large enough.
void onLoadImage(UIBase* widget, int event, int userValue);
// Drops the held picture: frees it, clears bits 12 and 13 of sizeAndFlags and empties the custom picture
// buffer, so nothing of it can be uploaded any more. Nothing happens when no picture is held.
void releasePicture();

// What an undoable edit restores of the picture: the committed picture with its window, and the buffer the
// full update uploads. Taken and restored while no panel is open, when a held picture is always committed.
using CustomPictureBuffer = std::array<std::uint8_t, kCustomPictureBytes>;
struct CustomPictureSnapshot {
    std::shared_ptr<PictureTexture> texture; // none: no picture
    bool committed = false;
    int offsetX = 0;
    int offsetY = 0;
    int maxOffsetX = 0;
    int maxOffsetY = 0;
    // Shared by the snapshots that hold the same pixels; compared by its pixels.
    std::shared_ptr<const CustomPictureBuffer> buffer;
    bool operator==(const CustomPictureSnapshot& other) const;
};
// like: an earlier snapshot whose buffer is shared when the pixels are still the same.
CustomPictureSnapshot takePictureSnapshot(const CustomPictureSnapshot* like = nullptr);
void restorePictureSnapshot(const CustomPictureSnapshot& snapshot);

// Back to start-up values: no picture. For start-up and the state reset, never to drop a picture.
void ResetCustomImageEditor();

} // namespace editors
