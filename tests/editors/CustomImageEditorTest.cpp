// The Custom Image editor on the whole tool: loading and its refusals, panning, the conversion at OK, the
// header bits, and the picture's life across closing, reopening, feature reset and a new load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "PictureFiles.h"
#include "ShellHarness.h"
#include "app/MainScreen.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "core/ByteOrder.h"
#include "core/Log.h"
#include "editors/CustomImageEditor.h"
#include "editors/EditorPanel.h"
#include "ui/SpriteAtlas.h"

namespace {

using namespace picturefiles;
using editors::customImage;

constexpr int kSlot = 1;
constexpr int kCustomImageCode = editors::kFirstFeatureCode + editors::FEATURE_CUSTOM_IMAGE;

// The size and the picture flags share one little-endian 16-bit word. Tests mask out the part they
// check, because the other bits may be set too.
std::uint16_t SizeAndFlags() {
    return core::ReadLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset);
}

class CustomImageEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100));
        SetSlotFeatureCode(kSlot, kCustomImageCode);
        // The marks are cleared after the feature code is set, so that whatever a test finds
        // raised comes from the editor and not from this setup.
        configState.featureDataChanged = false;
        for (auto& changed : configState.slotDataChanged) {
            changed = false;
        }
        configState.updatesPending = false;
    }

    // Opens the editor by a click inside the slot's cell, so the path from the main screen to the
    // panel is covered as well. The slot must already hold the feature code.
    void Open() {
        const CellPosition cell = kSlotCells[kSlot];
        shell.Click(cell.x + 27, cell.y + 27);
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
        ASSERT_EQ(editorState.editFeature, editors::FEATURE_CUSTOM_IMAGE);
    }
    void Ok() { shell.Click(405, 507); }
    void Cancel() { shell.Click(445, 507); }

    // Writes the file under the running test's name (tests run in parallel processes) and loads it.
    void Load(const std::string& name, const Bytes& bytes) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the path, so two tests that both load "picture.bmp" do not
        // overwrite each other's file. Within one test the same name is simply written again.
        const std::string path = OutputPath(std::string("CustomImage.") + test->name() + "." + name);
        WriteBytes(path, bytes);
        LoadPath(path);
    }
    void LoadPath(const std::string& path) {
        // The answer has to be queued before the click, because the click is what opens the file
        // dialog that takes it.
        shell.desktop.QueueFileToOpen(path);
        shell.Click(344, 325); // Load Image
    }

    harness::Shell shell;
};

// A picture of one colour, for tests that care about its size or about whether it is held, and not
// about where its pixels land.
Bytes Plain(int width, int height, Colour colour = kBlue) {
    return MakeBmp(width, height, 24, [colour](int, int) { return colour; });
}

TEST_F(CustomImageEditor, TheEmptyPanelAsksForAPictureAndTheDialogOffersTheThreeFormats) {
    Open();
    shell.Frame();
    std::vector<int> ids;
    for (UIBase* child = editorState.editorPanel->FirstChild(); child != nullptr; child = child->next.get()) {
        ids.push_back(child->id);
    }
    // The order of the children is not under test, so the ids are sorted. The expected list must
    // then be in ascending order of value, which matters if another button is added.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{kOkButtonId, kCancelButtonId, editors::kLoadImageButtonId}));
    shell.SavePicture("custom-image-empty");
    // An empty answer stands for a dialog closed without a choice. That must load nothing and show
    // no message.
    shell.desktop.QueueFileToOpen(std::nullopt);
    shell.Click(344, 325);
    ASSERT_EQ(shell.desktop.FileDialogs().size(), 1u);
    const platform::RecordedDialog dialog = shell.desktop.FileDialogs()[0];
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.options.filter, "Custom Image Files|*.png;*.jpg;*.jpeg;*.bmp||");
    EXPECT_EQ(dialog.options.defaultExtension, "");
    EXPECT_TRUE(dialog.options.mustExist);
    EXPECT_EQ(dialog.options.kind, platform::FileKind::Picture) << "opens where pictures were last chosen";
    EXPECT_FALSE(customImage.pictureLoaded);
    EXPECT_TRUE(shell.desktop.Messages().empty());
}

TEST_F(CustomImageEditor, PanningFollowsThePointerWithinTheMaxima) {
    // The window is 160 x 128 picture pixels, and a maximum is the picture's size less the
    // window's. For 300 x 250 that is 300 - 160 = 140 and 250 - 128 = 122, while a picture of
    // exactly 160 x 128 cannot be panned at all.
    const struct {
        int width, height, maxX, maxY;
    } sizes[] = {{160, 128, 0, 0}, {161, 128, 1, 0}, {300, 250, 140, 122}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        Open();
        Load("picture.bmp", Plain(size.width, size.height));
        ASSERT_TRUE(customImage.pictureLoaded);
        EXPECT_EQ(customImage.maxOffsetX, size.maxX);
        EXPECT_EQ(customImage.maxOffsetY, size.maxY);
        // Far up and left: the window moves right and down as far as it can.
        shell.Drag(250, 480, 40, 310);
        EXPECT_EQ(customImage.offsetX, size.maxX);
        EXPECT_EQ(customImage.offsetY, size.maxY);
        // The panel is closed without a commit, so each size starts from an editor that holds no
        // picture.
        Cancel();
    }
}

// The offset moves against the pointer, one picture pixel for each screen pixel, although the
// preview is drawn at one and a half times. The first drag goes 30 left and 20 up to leave room
// for the drag to the right.
TEST_F(CustomImageEditor, ADragTenPixelsRightMovesTheWindowTenPicturePixelsLeft) {
    Open();
    Load("picture.bmp", Plain(400, 300));
    shell.Drag(200, 400, 170, 380);
    ASSERT_EQ(customImage.offsetX, 30);
    ASSERT_EQ(customImage.offsetY, 20);
    shell.Drag(100, 400, 110, 400);
    EXPECT_EQ(customImage.offsetX, 20);
    EXPECT_EQ(customImage.offsetY, 20);
    // A pan that leaves the preview is neither continued nor ended there.
    shell.PointerAt(100, 400);
    shell.Buttons(true, false);
    shell.Frame();
    // The preview is 240 pixels wide from x 28, so it ends at 268. Had this move of 200 to the
    // right been counted, the offset would have dropped from 20 to 0.
    shell.PointerAt(300, 400); // outside, right of the preview
    shell.Frame();
    EXPECT_EQ(customImage.offsetX, 20);
    EXPECT_TRUE(customImage.panning);
    // Back inside, the pan goes on from the last position within the preview: 100 to 90 is 10 to
    // the left, so the offset goes from 20 to 30.
    shell.PointerAt(90, 400);
    shell.Frame();
    EXPECT_EQ(customImage.offsetX, 30);
    shell.Buttons(false, false);
    shell.Frame();
    EXPECT_FALSE(customImage.panning);
}

TEST_F(CustomImageEditor, TooSmallAndUnreadableFilesKeepTheHeldPicture) {
    Open();
    Load("held.bmp", Plain(200, 200));
    ASSERT_TRUE(customImage.pictureLoaded);
    // A non-zero offset is set first, so the test can tell that a refused load keeps the view as
    // well as the picture.
    shell.Drag(200, 400, 190, 400);
    const HTEXTURE held = customImage.pictureTexture->handle;

    // One pixel too narrow, though more than high enough: each side must reach the window's size
    // by itself.
    Load("narrow.bmp", Plain(159, 400));
    EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error), std::vector<std::string>{"IMAGE TOO SMALL"});
    // The bytes are a PNG signature with almost nothing after it, so the file looks like a PNG but
    // cannot be decoded.
    Load("damaged.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
              (std::vector<std::string>{"IMAGE TOO SMALL", "ERROR LOADING IMAGE FILE"}));
    // The size refusal is a box only; the load error goes to the log too.
    const std::vector<std::string> log = core::CapturedLogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ERROR LOADING IMAGE FILE"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "IMAGE TOO SMALL"), 0);
    EXPECT_TRUE(customImage.pictureLoaded);
    // The same texture handle shows that the held picture was never replaced, not merely loaded
    // again.
    EXPECT_EQ(customImage.pictureTexture->handle, held);
    EXPECT_EQ(customImage.offsetX, 10);
}

// Opening a pipe for reading normally waits until something opens it for writing, and nothing does
// so here. The loader has to refuse it without such a wait, or this test would hang.
TEST_F(CustomImageEditor, ANamedPipeIsRefusedAtOnce) {
    Open();
    const std::string pipe = OutputPath("CustomImage.pipe.png");
    // mkfifo fails if the path exists, so a pipe left by an interrupted run is removed first.
    std::remove(pipe.c_str());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    LoadPath(pipe);
    std::remove(pipe.c_str());
    EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
              std::vector<std::string>{"ERROR LOADING IMAGE FILE"});
    EXPECT_FALSE(customImage.pictureLoaded);
}

TEST_F(CustomImageEditor, OkConvertsTheWindowHighByteFirstAndSetsTheBits) {
    // Red left of column 100, white from it on: the window from (90, 0) holds 10 red then 150 white.
    Open();
    Load("picture.png", MakePng(300, 200, [](int x, int) { return x < 100 ? kRed : kWhite; }));
    shell.Drag(200, 400, 110, 400);
    ASSERT_EQ(customImage.offsetX, 90);
    // The low activation bits are set before OK because the commit looks at them: an active slot
    // gets the shown flag as well as the present flag.
    SetSlotActivation(kSlot, static_cast<std::uint8_t>(SlotActivation(kSlot) | 3));
    Ok();
    EXPECT_TRUE(customImage.pictureCommitted);
    // Each pixel takes two bytes, high byte first, so red, 0xF800, is stored as F8 00. Pixel 9 is
    // the last red one, with its low byte at 2 * 9 + 1 = 19, and white starts at byte 20.
    EXPECT_EQ(pictureState.customPictureBuffer[0], 0xF8);
    EXPECT_EQ(pictureState.customPictureBuffer[1], 0x00);
    EXPECT_EQ(pictureState.customPictureBuffer[2 * 9 + 1], 0x00);
    EXPECT_EQ(pictureState.customPictureBuffer[2 * 10], 0xFF);
    EXPECT_EQ(pictureState.customPictureBuffer[2 * 10 + 1], 0xFF);
    EXPECT_EQ(pictureState.customPictureBuffer[kCustomPictureBytes - 1], 0xFF);
    EXPECT_EQ(SizeAndFlags() & (kCustomPicturePresentFlag | kCustomPictureShownFlag),
              kCustomPicturePresentFlag | kCustomPictureShownFlag);
    // The size in the low twelve bits must come through the setting of the flags unchanged.
    EXPECT_EQ(SizeAndFlags() & 0x0FFF, 1548);
    EXPECT_TRUE(configState.featureDataChanged);
    EXPECT_TRUE(configState.slotDataChanged[kSlot]);
    EXPECT_TRUE(configState.updatesPending);

    // A slot not active at the commit: present, not shown.
    SetSlotActivation(kSlot, static_cast<std::uint8_t>(SlotActivation(kSlot) & ~7));
    // Reopening and pressing OK commits the held picture again, now with the low three activation
    // bits clear. The shown flag from the first commit must be taken away, not just left unset.
    Open();
    Ok();
    EXPECT_EQ(SizeAndFlags() & (kCustomPicturePresentFlag | kCustomPictureShownFlag),
              kCustomPicturePresentFlag);
}

TEST_F(CustomImageEditor, OkWithoutAPictureZeroesTheBufferAndChangesNoFlag) {
    // The buffer is filled with a non-zero value so that the zeroing can be seen. The whole
    // configuration is compared afterwards, which would catch a change to any byte and not only to
    // the flags.
    pictureState.customPictureBuffer.fill(0xAB);
    const ConfigImage before = configState.controllerConfig;
    Open();
    Ok();
    EXPECT_TRUE(std::all_of(pictureState.customPictureBuffer.begin(), pictureState.customPictureBuffer.end(),
                            [](auto b) { return b == 0; }));
    EXPECT_EQ(configState.controllerConfig, before);
    EXPECT_FALSE(configState.featureDataChanged);
    EXPECT_FALSE(configState.slotDataChanged[kSlot]);
    // OK marks updates as pending even with no picture, while the feature and slot marks stay
    // clear.
    EXPECT_TRUE(configState.updatesPending);
}

TEST_F(CustomImageEditor, APictureThatCannotBeReadAtOkIsNotReportedAsCommitted) {
    Open();
    // The load itself succeeds, so the failure below can only come from reading the pixels back at
    // OK.
    Load("picture.bmp", Plain(200, 200, kRed));
    // The texture goes away behind the editor's back: its pixels can no longer be read.
    SpriteAtlas::Current()->Engine()->Texture_Free(customImage.pictureTexture->handle);
    Ok();
    EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
              std::vector<std::string>{"ERROR LOADING IMAGE FILE"});
    EXPECT_FALSE(customImage.pictureCommitted);
    EXPECT_FALSE(customImage.pictureLoaded); // released as the panel closed uncommitted
    EXPECT_EQ(SizeAndFlags() & (kCustomPicturePresentFlag | kCustomPictureShownFlag), 0);
    // A failed commit leaves zeroes in the buffer and neither flag set, so the header does not
    // announce a picture that was not converted.
    EXPECT_TRUE(std::all_of(pictureState.customPictureBuffer.begin(), pictureState.customPictureBuffer.end(),
                            [](auto b) { return b == 0; }));
    EXPECT_FALSE(configState.featureDataChanged);
}

TEST_F(CustomImageEditor, ACommittedPictureReappearsAtItsOffsets) {
    Open();
    // The colour encodes the position, so one pixel tells which part of the picture is shown.
    // Halving keeps the values within a byte: 479 / 2 is 239 and 359 / 2 is 179.
    Load("photo.png", MakePng(480, 360, [](int x, int y) {
             return Colour{static_cast<std::uint8_t>(x / 2), static_cast<std::uint8_t>(y / 2), 128};
         }));
    shell.PointerAt(200, 400);
    // The pan is done step by step instead of with Drag, so that a picture can be taken while the
    // button is still down. It goes 80 left and 50 up.
    shell.Buttons(true, false);
    shell.Frame();
    shell.PointerAt(120, 350);
    shell.Frame();
    shell.SavePicture("custom-image-panning");
    shell.Buttons(false, false);
    shell.Frame();
    ASSERT_EQ(customImage.offsetX, 80);
    ASSERT_EQ(customImage.offsetY, 50);
    Ok();
    Open();
    shell.Frame();
    EXPECT_TRUE(customImage.pictureLoaded);
    EXPECT_EQ(customImage.offsetX, 80);
    EXPECT_EQ(customImage.offsetY, 50);
    // The preview's centre is picture pixel (80 + 80, 50 + 64), at one and a half times.
    EXPECT_EQ(shell.Pixel(28 + 120, 304 + 96), 0xFF000000u | (80u << 16) | (57u << 8) | 128u);
    shell.SavePicture("custom-image-reopened");
    Cancel(); // closing a committed picture's panel keeps it
    EXPECT_TRUE(customImage.pictureCommitted);
}

TEST_F(CustomImageEditor, ANewLoadOverACommittedPictureThenCancelLeavesNoPicture) {
    Open();
    Load("first.bmp", Plain(200, 200, kRed));
    Ok();
    ASSERT_NE(SizeAndFlags() & kCustomPicturePresentFlag, 0);
    Open();
    // A load replaces the held picture at once and ends its committed state. Cancel therefore
    // cannot bring the first picture back: it releases the second and clears the flags and buffer
    // that the first commit had set.
    Load("second.bmp", Plain(200, 200, kWhite));
    EXPECT_TRUE(customImage.pictureLoaded);
    EXPECT_FALSE(customImage.pictureCommitted);
    Cancel();
    EXPECT_FALSE(customImage.pictureLoaded);
    EXPECT_EQ(SizeAndFlags() & (kCustomPicturePresentFlag | kCustomPictureShownFlag), 0);
    // Nothing of the old picture is left to upload.
    EXPECT_TRUE(std::all_of(pictureState.customPictureBuffer.begin(), pictureState.customPictureBuffer.end(),
                            [](auto b) { return b == 0; }));
}

TEST_F(CustomImageEditor, AnAbandonedPictureIsReleasedByTheNextPanelsClose) {
    Open();
    Load("picture.bmp", Plain(200, 200));
    // Abandoning the editor skips the normal close, so the uncommitted picture stays held. The
    // state is then set by hand to let the main screen take the next click.
    abandonEditor();
    shellState.currentState = STATE_WORKING;
    EXPECT_TRUE(customImage.pictureLoaded);
    SetSlotFeatureCode(kSlot + 1, editors::kFirstFeatureCode + editors::FEATURE_RAPID_FIRE);
    const CellPosition cell = kSlotCells[kSlot + 1];
    shell.Click(cell.x + 27, cell.y + 27);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    // The panel closed here belongs to another feature in another slot, so the release must be
    // part of closing a panel and not of the Custom Image editor's own buttons.
    Ok();
    EXPECT_FALSE(customImage.pictureLoaded);
}

TEST_F(CustomImageEditor, AJpegTakenWithTheCameraTurnedLoadsUpright) {
    // Stored 128 wide and 160 high, which alone is too small; turned a quarter it is 160 x 128, red on top.
    Open();
    Load("turned.jpg",
         MakeJpeg(128, 160, [](int x, int) { return x < 64 ? kRed : kBlue; }, {false, false, 6}));
    ASSERT_TRUE(customImage.pictureLoaded);
    EXPECT_TRUE(shell.desktop.Messages().empty());
    EXPECT_EQ(customImage.maxOffsetX, 0);
    EXPECT_EQ(customImage.maxOffsetY, 0);
    Ok();
    // Top row red (0xF800), bottom row blue (0x001F), within what JPEG keeps.
    EXPECT_GE(pictureState.customPictureBuffer[2 * 80], 0xE0);
    EXPECT_LE(pictureState.customPictureBuffer[kCustomPictureBytes - 2 * 80], 0x10);
}

} // namespace
