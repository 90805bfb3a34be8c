// Profile files: the byte format, what loading accepts and refuses, a save that fails half-way, a save over a
// linked, a protected or an unwritable-folder profile, and paths that name no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>

#include "ShellHarness.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "editors/ProfileFile.h"
#include "platform/ScriptedDesktop.h"

using namespace editors;

namespace {

// Runs the profile load and save against real files in a temporary folder of the test's own, with
// a scripted desktop answering the file dialogs. A path has to be queued before loadProfile or
// saveProfile is called; without one the dialog counts as cancelled. Outcomes are read from the
// files, the messages shown, the captured log and configState. A profile holds a four-byte magic,
// a checksum with the high byte first, two filler bytes and then the configuration image from byte
// 8 on.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        core::StartLogCapture();
        platform::SetDesktop(&desktop);
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("orvix-profiles-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same name may have left, since some tests count the
        // folder's entries.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }

    // Replaces any earlier content. The stream is a temporary, so it is flushed and closed at the
    // end of the statement and a load that follows reads the complete file.
    void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Gives an empty vector when the file cannot be opened, so a missing file fails the comparison
    // with expected bytes.
    std::vector<std::uint8_t> ReadBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Encoded from the default image, so its checksum matches until a test damages the bytes.
    std::vector<std::uint8_t> DefaultProfile() {
        const ProfileBytes bytes = EncodeProfile(defaultConfig);
        return {bytes.begin(), bytes.end()};
    }

    // Queues the path first, because loadProfile asks for it as soon as it runs.
    void Load(const std::string& path) {
        desktop.QueueFileToOpen(path);
        loadProfile();
    }

    // Covers the two general flags and the flag of each slot, so a false result means that no
    // change at all was marked.
    bool AnyFlagRaised() {
        bool raised = configState.updatesPending || configState.featureDataChanged;
        for (const auto& changed : configState.slotDataChanged) {
            raised = raised || changed;
        }
        return raised;
    }

    platform::ScriptedDesktop desktop;
    std::filesystem::path folder;
};

} // namespace

TEST_F(ProfileFiles, LayoutOfTheDefaultImage) {
    const ProfileBytes bytes = EncodeProfile(defaultConfig);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VOCP");
    // The checksum is stored high byte first: 0x41, 0x90 stand for 0x4190.
    EXPECT_EQ(bytes[4], 0x41);
    EXPECT_EQ(bytes[5], 0x90);
    EXPECT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 8), "EE");
    EXPECT_TRUE(std::equal(defaultConfig.begin(), defaultConfig.end(), bytes.begin() + 8));
    const ConfigImage zeros{};
    // An image of zeros still has a checksum other than zero.
    EXPECT_EQ(core::ReadBe16(EncodeProfile(zeros).data(), 4), 0xFACE);
}

TEST_F(ProfileFiles, SaveThenLoadGivesTheImageBackWithTheCarriedFirmwareVersion) {
    configState.controllerConfig = defaultConfig;
    // Colour and version are changed so that the saved image differs from the default one, and a
    // load that fell back to the default would be noticed.
    SetSlotIconColour(2, 7);
    core::WriteLe16(configState.controllerConfig.data(), kFirmwareVersionOffset, 0x0200);
    const ConfigImage saved = configState.controllerConfig;
    desktop.QueueFileToSave(PathOf("mine.profile"));
    saveProfile();
    // Saving only reads the configuration, so nothing becomes pending for the controller.
    EXPECT_FALSE(AnyFlagRaised());
    EXPECT_EQ(desktop.FileDialogs()[0].options.filter, "Controller Profiles|*.profile||");
    EXPECT_EQ(desktop.FileDialogs()[0].options.defaultExtension, ".profile");
    EXPECT_EQ(desktop.FileDialogs()[0].options.kind, platform::FileKind::Profile);

    // Emptied so that the bytes compared below can only have come from the file.
    configState.controllerConfig = ConfigImage{};
    Load(PathOf("mine.profile"));
    EXPECT_TRUE(desktop.FileDialogs()[1].options.mustExist);
    EXPECT_TRUE(desktop.Messages().empty());
    ConfigImage expected = saved;
    // The one word that does not come back as saved: 0x0200 went into the file, and loading puts
    // 0x0233 in its place.
    core::WriteLe16(expected.data(), kFirmwareVersionOffset, 0x0233);
    EXPECT_EQ(configState.controllerConfig, expected);
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_TRUE(configState.featureDataChanged);
    // The whole image was replaced, so every slot is marked as changed.
    for (const auto& changed : configState.slotDataChanged) {
        EXPECT_TRUE(changed);
    }
}

TEST_F(ProfileFiles, InvalidProfilesAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // The damage covers the length in both directions, the magic, the checksum itself and the data
    // under it. Byte 100 lies inside the image, so its flipped bit is caught by the checksum
    // alone.
    const Case cases[] = {
        {"one byte short", [](auto& bytes) { bytes.pop_back(); }},
        {"one byte long", [](auto& bytes) { bytes.push_back(0); }},
        {"wrong magic", [](auto& bytes) { bytes[3] = 'Q'; }},
        {"wrong checksum", [](auto& bytes) { bytes[5] ^= 1; }},
        {"image changed after the checksum", [](auto& bytes) { bytes[100] ^= 0x40; }},
        {"empty", [](auto& bytes) { bytes.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from fresh state. Log capture and the desktop are set up again after
        // the reset, in the same way as in SetUp.
        core::ResetAllState();
        core::StartLogCapture();
        platform::SetDesktop(&desktop);
        // The desktop belongs to the fixture and keeps its messages over the cases, so the check
        // is for one more than before.
        const std::size_t shownBefore = desktop.Messages().size();
        std::vector<std::uint8_t> bytes = DefaultProfile();
        c.damage(bytes);
        WriteBytes(PathOf("bad.profile"), bytes);
        Load(PathOf("bad.profile"));
        const auto messages = desktop.Messages();
        ASSERT_EQ(messages.size(), shownBefore + 1);
        EXPECT_EQ(messages.back().kind, platform::MessageKind::Error);
        EXPECT_EQ(messages.back().text, "Profile data is not valid!");
        EXPECT_EQ(core::CapturedLogLines().back(), "Profile data is not valid!");
        // After the reset the image is all zeros; finding it so again shows that no part of the
        // refused file was copied in.
        EXPECT_EQ(configState.controllerConfig, ConfigImage{});
        EXPECT_FALSE(AnyFlagRaised());
    }
}

// Profiles whose checksum is right but whose image the controller refuses at the next attachment.
TEST_F(ProfileFiles, ImagesTheControllerWouldRefuseAreNotValid) {
    struct Case {
        const char* name;
        std::function<void(ConfigImage&)> damage;
        const char* logged;
    };
    // An image of zeros has a wrong size too, yet the identifier is what gets logged: it is
    // examined first, and the first mismatch ends the check.
    const Case cases[] = {
        {"layout identifier", [](auto& image) { image[kVersionIdOffset] ^= 1; },
         "VERSION ID (013579BD) not matching"},
        {"size", [](auto& image) { core::WriteLe16(image.data(), kSizeAndFlagsOffset, 0x460B); },
         "Config size mismatch"},
        {"all zeros", [](auto& image) { image.fill(0); }, "VERSION ID (013579BD) not matching"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ResetAllState();
        core::StartLogCapture();
        platform::SetDesktop(&desktop);
        const std::size_t shownBefore = desktop.Messages().size();
        ConfigImage image = defaultConfig;
        c.damage(image);
        // Encoded after the damage, so the checksum matches the altered image and the refusal must
        // come from the look at the image itself.
        const ProfileBytes bytes = EncodeProfile(image);
        WriteBytes(PathOf("refused.profile"), {bytes.begin(), bytes.end()});
        Load(PathOf("refused.profile"));
        ASSERT_EQ(desktop.Messages().size(), shownBefore + 1);
        EXPECT_EQ(desktop.Messages().back().text, "Profile data is not valid!");
        const auto lines = core::CapturedLogLines();
        ASSERT_GE(lines.size(), 2u);
        // The message on screen is the same for all refusals; the reason appears only in the log,
        // in the line before it.
        EXPECT_EQ(lines[lines.size() - 2], c.logged);
        EXPECT_EQ(lines.back(), "Profile data is not valid!");
        EXPECT_EQ(configState.controllerConfig, ConfigImage{});
        EXPECT_FALSE(AnyFlagRaised());
    }
}

TEST_F(ProfileFiles, OnlyTheSizeBitsOfTheSizeWordAreExamined) {
    ConfigImage image = defaultConfig;
    // The low bits give the size, 0x60C here against the refused 0x60B above; the set top bits do
    // not matter.
    core::WriteLe16(image.data(), kSizeAndFlagsOffset, 0xF60C);
    // A changed checksum word inside the image does not stop the load either, as long as the
    // profile's own checksum is right.
    core::WriteLe16(image.data(), kChecksumOffset, 0x1234);
    const ProfileBytes bytes = EncodeProfile(image);
    WriteBytes(PathOf("flags.profile"), {bytes.begin(), bytes.end()});
    Load(PathOf("flags.profile"));
    EXPECT_TRUE(desktop.Messages().empty());
    EXPECT_EQ(core::ReadLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset), 0xF60C);
}

// A named pipe, a device or a folder is no profile: the load must neither wait for a writer nor read one.
TEST_F(ProfileFiles, LoadingWhatIsNoRegularFileIsAReadError) {
    const std::string pipe = PathOf("pipe.profile");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "folder.profile");
    // The pipe has no writer, so a plain open for reading would block; the device never ends, so
    // reading to the end of the file would not finish.
    for (const std::string& path : {pipe, PathOf("folder.profile"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const std::size_t shownBefore = desktop.Messages().size();
        desktop.QueueFileToOpen(path);
        // Runs on a second thread, so that a load that blocks is reported after 20 seconds and
        // does not hang the whole test program.
        std::future<void> load = std::async(std::launch::async, [] { loadProfile(); });
        if (load.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // A non-fatal failure, because the thread still has to be released: the future
            // returned by std::async waits for its thread when it is destroyed.
            ADD_FAILURE() << "the load waits for a writer";
            // Give the waiting open a writer, and so an end of file, so the test can end.
            ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        }
        // Waits for the load to finish before the shared state is read, and passes on any
        // exception it threw.
        load.get();
        ASSERT_EQ(desktop.Messages().size(), shownBefore + 1);
        EXPECT_EQ(desktop.Messages().back().text, "LOAD COMPLETE PROFILE\n \nREAD ERROR");
        EXPECT_EQ(core::CapturedLogLines().back(), "LOAD COMPLETE PROFILE\n \nREAD ERROR");
        EXPECT_EQ(configState.controllerConfig, ConfigImage{});
        EXPECT_FALSE(AnyFlagRaised());
    }
}

TEST_F(ProfileFiles, SavingOverWhatIsNoRegularFileIsAWriteErrorAndLeavesItInPlace) {
    configState.controllerConfig = defaultConfig;
    const std::string pipe = PathOf("pipe.profile");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "folder.profile");
    for (const std::string& path : {pipe, PathOf("folder.profile")}) {
        SCOPED_TRACE(path);
        const std::size_t shownBefore = desktop.Messages().size();
        desktop.QueueFileToSave(path);
        saveProfile();
        ASSERT_EQ(desktop.Messages().size(), shownBefore + 1);
        EXPECT_EQ(desktop.Messages().back().text, "SAVE COMPLETE PROFILE\n \nWRITE ERROR");
    }
    // A rename onto the pipe's name would succeed and put a regular file there, so the error
    // message alone is not enough and the type is checked as well.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.profile"));
    // Nothing but the two is left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST_F(ProfileFiles, TheFillerBytesAreNeverExamined) {
    std::vector<std::uint8_t> bytes = DefaultProfile();
    // EncodeProfile writes two letters E here; other values must load without a message.
    bytes[6] = 0x00;
    bytes[7] = 0xFF;
    WriteBytes(PathOf("filler.profile"), bytes);
    Load(PathOf("filler.profile"));
    EXPECT_TRUE(desktop.Messages().empty());
    EXPECT_EQ(configState.controllerConfig, defaultConfig);
}

TEST_F(ProfileFiles, MissingFileAndCancelledDialogs) {
    Load(PathOf("absent.profile"));
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].text, "LOAD COMPLETE PROFILE\n \nREAD ERROR");
    EXPECT_EQ(core::CapturedLogLines().back(), "LOAD COMPLETE PROFILE\n \nREAD ERROR");
    // No path is queued at this point, which the scripted desktop treats as a closed dialog.
    loadProfile(); // cancelled
    saveProfile(); // cancelled
    EXPECT_EQ(desktop.Messages().size(), 1u) << "a cancelled dialog shows nothing";
    EXPECT_FALSE(AnyFlagRaised());
}

TEST_F(ProfileFiles, SaveIntoAMissingFolderIsAWriteError) {
    // The folder in the path does not exist, and saving must report that and not create it.
    desktop.QueueFileToSave(PathOf("no-such-folder/mine.profile"));
    saveProfile();
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].text, "SAVE COMPLETE PROFILE\n \nWRITE ERROR");
}

TEST_F(ProfileFiles, AFailedSaveLeavesTheOldFileIntact) {
    configState.controllerConfig = defaultConfig;
    const std::string path = PathOf("kept.profile");
    desktop.QueueFileToSave(path);
    saveProfile();
    const std::vector<std::uint8_t> before = ReadBytes(path);
    // Makes sure that the first save wrote a complete file, without which the later comparison
    // would prove little.
    ASSERT_EQ(before.size(), kProfileSize);

    // Files may grow to 100 bytes only, so the next save fails part of the way through.
    SetSlotIconColour(0, 5);
    rlimit original{};
    ::getrlimit(RLIMIT_FSIZE, &original);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the save can handle.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = original;
    // Only the soft limit is lowered; the hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    limited.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // The icon colour has changed since the first save, so even a partial overwrite of the old
    // file would show in the comparison below.
    desktop.QueueFileToSave(path);
    saveProfile();
    ::setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    // Checked only once the limit and the signal handler are back: both apply to the whole
    // process, and a fatal assertion leaves the test at once.
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].text, "SAVE COMPLETE PROFILE\n \nWRITE ERROR");
    EXPECT_EQ(ReadBytes(path), before);
    // Nothing but the profile is left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(ProfileFiles, SaveThroughALinkRewritesTheLinkedFile) {
    configState.controllerConfig = defaultConfig;
    std::filesystem::create_directories(folder / "kept");
    const std::string real = PathOf("kept/real.profile");
    // Three bytes that are no profile, so the comparison at the end shows that the link's target
    // really was rewritten.
    WriteBytes(real, {1, 2, 3});
    std::filesystem::create_symlink(real, folder / "link.profile");
    desktop.QueueFileToSave(PathOf("link.profile"));
    saveProfile();
    EXPECT_TRUE(desktop.Messages().empty());
    // Renaming a new file onto the link's name would replace the link itself, so the save has to
    // work on the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.profile"));
    EXPECT_EQ(std::filesystem::read_symlink(folder / "link.profile"), real);
    EXPECT_EQ(ReadBytes(real), DefaultProfile());
    // No temporary file is left beside either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "kept"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ProfileFiles, SaveKeepsTheReplacedFilesPermissions) {
    // Fixes the mask so that the modes below do not depend on the environment. It belongs to the
    // process, so the old value is kept and put back at the end.
    const mode_t mask = ::umask(022);
    // 0664 has the group write bit, which a mask of 022 strips from a file at creation, so keeping
    // it takes more than passing the mode when the file is created.
    for (const mode_t mode : {0600, 0664, 0640}) {
        SCOPED_TRACE(mode);
        const std::string path = PathOf("kept.profile");
        WriteBytes(path, {1});
        ::chmod(path.c_str(), mode);
        desktop.QueueFileToSave(path);
        saveProfile();
        struct stat saved {};
        ASSERT_EQ(::stat(path.c_str(), &saved), 0);
        EXPECT_EQ(saved.st_mode & 0777, mode);
        // The file held one byte before, so the full size shows that the mode was kept over a real
        // save and not because nothing was written.
        EXPECT_EQ(ReadBytes(path).size(), kProfileSize);
    }
    // A new file gets what any new file of the player would.
    desktop.QueueFileToSave(PathOf("new.profile"));
    saveProfile();
    struct stat created {};
    ASSERT_EQ(::stat(PathOf("new.profile").c_str(), &created), 0);
    // 0666 without the bits of mask 022 is 0644.
    EXPECT_EQ(created.st_mode & 0777, 0644u);
    ::umask(mask);
    EXPECT_TRUE(desktop.Messages().empty());
}

TEST_F(ProfileFiles, SaveInAFolderThatTakesNoNewFileRewritesTheFileItself) {
    // The superuser can create files in the folder whatever its mode, so the case could not arise.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    }
    configState.controllerConfig = defaultConfig;
    const std::filesystem::path locked = folder / "locked";
    std::filesystem::create_directories(locked);
    const std::string path = (locked / "mine.profile").string();
    WriteBytes(path, {1, 2, 3});
    // Without write permission on the folder no entry can be added, renamed or removed, but an
    // existing file can still be opened and overwritten in place.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    desktop.QueueFileToSave(path);
    saveProfile();
    // The counterpart: with no existing file to rewrite, the save has no way left and must report
    // an error.
    desktop.QueueFileToSave((locked / "new.profile").string());
    saveProfile();
    // Permissions come back before the checks, so that TearDown can empty the folder even when one
    // of them fails.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(path), DefaultProfile());
    // A new file cannot be made there at all.
    ASSERT_EQ(desktop.Messages().size(), 1u);
    // Two saves and a single message: the rewrite in place passed silently, and the error belongs
    // to the new file.
    EXPECT_EQ(desktop.Messages()[0].text, "SAVE COMPLETE PROFILE\n \nWRITE ERROR");
    EXPECT_EQ(core::CapturedLogLines().back(), "SAVE COMPLETE PROFILE\n \nWRITE ERROR");
}
