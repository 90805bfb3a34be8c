// The window scale: the half steps chosen for a display, the remembered choice, and pointer positions in
// window pixels mapped to the 1024 x 600 picture, by events and by the window system's drag test.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/DesktopScale.h"
#include "engine/InputCollector.h"
#include "engine/WindowScale.h"

namespace {

// The display's size suggests a scale, a larger desktop factor raises it, and what fits limits it.
// At 3840 x 2160 the size alone gives 2 and a factor of 2.5 lifts that to 2.5. At 1920 x 1080 a
// factor of 2 would need 1200 rows, and 1080 / 600 = 1.8 goes down to 1.5. Factors between steps
// go down too, 1.75 to 1.5, and a factor of 0 leaves the choice to the size.
TEST(WindowScale, FitsTheDisplayInHalfSteps) {
    const struct {
        int width, height;
        double desktopFactor;
        double scale;
    } cases[] = {
        {1366, 768, 1, 1},       {1920, 1080, 1, 1},   {2560, 1440, 1, 1.5},
        {3840, 2160, 1, 2},      {5120, 2880, 1, 3},   {7680, 4320, 1, 4},
        {1024, 600, 1, 1},       {800, 480, 1, 1}, // a small display still gets the whole picture
        {3840, 2160, 2.5, 2.5}, // the desktop scales its windows more than size alone would
        {1920, 1080, 2, 1.5},   // but never beyond what the display holds
        {3840, 2160, 0, 2},      {3840, 2160, 1.2, 2}, {1920, 1080, 1.25, 1},
        {2560, 1440, 1.75, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(c.desktopFactor));
        // Exact comparison of doubles works here because halves have exact binary values.
        EXPECT_EQ(engine::FittingScale(1024, 600, c.width, c.height, c.desktopFactor), c.scale);
    }
}

// Clamping rounds to the nearest half, with 2.75 going up to 3, and then keeps the result from 1
// to 4. So 1.2 becomes 1 and 1.3 becomes 1.5.
TEST(WindowScale, StepsAreHalvesFromOneToFour) {
    const struct {
        double asked, clamped;
    } cases[] = {{0.5, 1}, {1, 1}, {1.2, 1}, {1.3, 1.5}, {2.75, 3}, {4, 4}, {9, 4}, {-1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::ClampScale(c.asked), c.clamped) << c.asked;
    }
    EXPECT_TRUE(engine::IsIntegerScale(2));
    EXPECT_FALSE(engine::IsIntegerScale(1.5));
    // The tighter side decides: 2100 / 1024 is about 2.05 and 1300 / 600 about 2.17, so 2 is the
    // largest half step that fits both.
    EXPECT_EQ(engine::LargestScaleWithin(1024, 600, 2100, 1300), 2);
    EXPECT_EQ(engine::ScaleMapping{1.5}.ToPhysical(1024), 1536);
}

// 192 / 96 = 2 and 144 / 96 = 1.5, with a tab or a space after the colon. A wildcard dpi entry
// does not count, and a value that is no number gives no factor at all instead of 1.
TEST(WindowScale, TheDesktopsFactorIsItsXftDpiOverNinetySix) {
    EXPECT_EQ(engine::ScaleFactorFromResources("Xft.antialias:\t1\nXft.dpi:\t192\nXcursor.size:\t48\n"), 2.0);
    EXPECT_EQ(engine::ScaleFactorFromResources("Xft.dpi: 144\n"), 1.5);
    EXPECT_EQ(engine::ScaleFactorFromResources("*.dpi:\t192\nXcursor.size:\t48\n"), std::nullopt);
    EXPECT_EQ(engine::ScaleFactorFromResources("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(engine::ScaleFactorFromResources(""), std::nullopt);
}

// A settings folder of the test's own, so the user's choice is neither read nor changed.
class RememberedScale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* current = std::getenv("XDG_CONFIG_HOME");
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // below. An unset variable is kept as an empty one, which the XDG rules treat alike.
        previous = current != nullptr ? current : "";
        // The process id and the test's name keep tests that run side by side out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("orvix-scale-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left and does not create the folder, so a test
        // starts with no remembered scale and saving has to make the folders.
        std::filesystem::remove_all(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    }
    // Writes the file directly, so that a test can place text RememberWindowScale would not
    // produce. The stream is a temporary and closes at the end of its statement, so the text is on
    // disk before the caller reads it.
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(folder / "orvix-customizer");
        std::ofstream(folder / "orvix-customizer" / "window-scale") << text;
    }
    std::filesystem::path folder;
    std::string previous;
};

TEST_F(RememberedScale, IsKeptInTheToolsConfigFolder) {
    EXPECT_EQ(engine::RememberedWindowScale(), std::nullopt);
    ASSERT_TRUE(engine::RememberWindowScale(1.5)); // the folders are made on the way
    EXPECT_EQ(engine::ConfigFilePath("window-scale"),
              (folder / "orvix-customizer" / "window-scale").string());
    EXPECT_EQ(engine::RememberedWindowScale(), 1.5);
    // A second choice replaces the first and is not added to it.
    ASSERT_TRUE(engine::RememberWindowScale(2));
    EXPECT_EQ(engine::RememberedWindowScale(), 2);
}

TEST_F(RememberedScale, AFileThatIsNoScaleIsIgnored) {
    // Numbers outside 1 to 4 are refused, not clamped: ClampScale would turn 12 into 4, but from
    // the file it counts as no choice.
    for (const char* text : {"", "large", "0.5", "12", "nan", "-2"}) {
        WriteFile(text);
        EXPECT_EQ(engine::RememberedWindowScale(), std::nullopt) << '"' << text << '"';
    }
    // Inside the range a value goes to the nearest half, 2.4 to 2.5, and the newline after it does
    // no harm.
    WriteFile("2.4\n");
    EXPECT_EQ(engine::RememberedWindowScale(), 2.5);
}

// The XDG rules allow only absolute paths in this variable, so the default under the home folder
// applies. Only the path is worked out; nothing is read or written in the real folder.
TEST_F(RememberedScale, ARelativeConfigHomeIsIgnored) {
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    const char* home = std::getenv("HOME");
    EXPECT_EQ(engine::ConfigFilePath("window-scale"),
              std::string(home != nullptr ? home : "") + "/.config/orvix-customizer/window-scale");
}

SDL_Event ButtonAt(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MotionTo(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Window pixels are divided by the scale and the fraction dropped: 301 / 1.5 is about 200.67 and
// lands on 200. At scale 2 the window's last pixel, 2047,1199, gives 1023.5 and 599.5, still
// inside the picture.
TEST(ScaledInput, APressInWindowPixelsLandsOnThePicturesPixel) {
    const struct {
        double scale;
        int physicalX, physicalY;
        int logicalX, logicalY;
    } cases[] = {
        {1, 300, 150, 300, 150}, {1.5, 300, 150, 200, 100},  {1.5, 301, 151, 200, 100},
        {2, 300, 150, 150, 75},  {2, 2047, 1199, 1023, 599},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " at " + std::to_string(c.physicalX));
        engine::InputCollector collector(1024, 600);
        collector.SetMapping({c.scale});
        collector.Handle(MotionTo(c.physicalX, c.physicalY));
        EXPECT_TRUE(collector.Input().mouseOver);
        EXPECT_EQ(static_cast<int>(collector.Input().mouseX), c.logicalX);
        EXPECT_EQ(static_cast<int>(collector.Input().mouseY), c.logicalY);
        // A press carries its own position, which must go through the same mapping as a motion's.
        collector.Handle(ButtonAt(c.physicalX, c.physicalY));
        EXPECT_TRUE(collector.Input().leftButton);
        EXPECT_EQ(static_cast<int>(collector.Input().mouseX), c.logicalX);
        EXPECT_EQ(static_cast<int>(collector.Input().mouseY), c.logicalY);
    }
    // Beyond the scaled window is beyond the picture.
    engine::InputCollector collector(1024, 600);
    collector.SetMapping({2});
    // 2048 / 2 = 1024, the first column outside the picture.
    collector.Handle(MotionTo(2048, 100));
    EXPECT_FALSE(collector.Input().mouseOver);
}

// Global because the drag test is passed as a plain function, which has no other place to record
// its calls.
std::vector<std::pair<int, int>> asked;
bool recordingTest(int x, int y) {
    asked.emplace_back(x, y);
    return y < 25;
}

TEST(ScaledInput, TheWindowSystemsDragTestIsAskedInPicturePixels) {
    // The list outlives the test, so it is emptied in case the test is run again in the same
    // process.
    asked.clear();
    // 801,49 at scale 2 becomes 400,24, the last row recordingTest accepts; one window row lower
    // gives 25 and is refused. At 1.5, row 37 maps to 24 and passes, while at scale 1 it stays 37
    // and fails.
    EXPECT_TRUE(engine::DragStartsAt({2}, recordingTest, 801, 49));
    EXPECT_FALSE(engine::DragStartsAt({2}, recordingTest, 800, 50));
    EXPECT_TRUE(engine::DragStartsAt({1.5}, recordingTest, 600, 37));
    EXPECT_FALSE(engine::DragStartsAt({1}, recordingTest, 600, 37));
    // Comparing the whole list also shows that each call asked exactly once.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{400, 24}, {400, 25}, {400, 24}, {600, 37}}));
    // Without a drag test no point starts a drag.
    EXPECT_FALSE(engine::DragStartsAt({2}, nullptr, 10, 10));
}

} // namespace
