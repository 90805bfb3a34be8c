// The full update against the simulated controller: what reaches its flash, in which order, with which
// progress and status lines, and how each kind of failure ends.
#include "controller/FullUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ControllerScreenPng.h"
#include "controller/Attachment.h"
#include "controller/ComboBlock.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "controller/ScreenPictures.h"
#include "controller/WorkerThread.h"
#include "core/ByteOrder.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "core/WorkerReport.h"
#include "device/Commands.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedHidPort.h"

namespace {

// One request as the controller received it, with what the progress screen showed at that moment.
struct SentRequest {
    std::uint8_t code = 0;
    std::uint32_t offset = 0;
    // A copy of the line, empty when no status had been set yet.
    std::string status;
    int percent = 0;
};

// Passes every report through to the simulator and notes each request on its way out.
class RecordingPort : public device::HidPort {
public:
    // Keeps references only, so the inner port and the report must outlive the recorder and the
    // devices it opens.
    RecordingPort(device::HidPort& inner, const WorkerReport& report) : inner_(inner), report_(report) {}

    std::vector<device::HidDeviceInfo> Enumerate() override { return inner_.Enumerate(); }
    std::unique_ptr<device::HidDevice> Open(const std::string& path, device::OpenResult* result) override {
        // A failed open stays a null device, and the inner port alone fills in the result. A
        // successful one is wrapped, so that its writes pass through Note.
        auto device = inner_.Open(path, result);
        if (!device) {
            return nullptr;
        }
        return std::make_unique<Device>(std::move(device), *this);
    }

    // Returns a copy made under the lock, since the worker thread may still be adding requests
    // while a test reads.
    std::vector<SentRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        requests_.clear();
    }

private:
    class Device : public device::HidDevice {
    public:
        Device(std::unique_ptr<device::HidDevice> inner, RecordingPort& port)
            : inner_(std::move(inner)), port_(port) {}
        std::uint16_t VendorId() const override { return inner_->VendorId(); }
        std::uint16_t ProductId() const override { return inner_->ProductId(); }
        int InputReportLength() const override { return inner_->InputReportLength(); }
        int OutputReportLength() const override { return inner_->OutputReportLength(); }
        bool Write(const std::uint8_t* report, std::size_t length, int timeoutMilliseconds) override {
            // Noted before it is forwarded, so a request that then fails is in the record too, and
            // the percentage is the one shown before this request was counted.
            port_.Note(report, length);
            return inner_->Write(report, length, timeoutMilliseconds);
        }
        int Read(std::uint8_t* report, std::size_t length, int timeoutMilliseconds) override {
            return inner_->Read(report, length, timeoutMilliseconds);
        }
        void FlushInput() override { inner_->FlushInput(); }

    private:
        std::unique_ptr<device::HidDevice> inner_;
        RecordingPort& port_;
    };

    void Note(const std::uint8_t* report, std::size_t length) {
        // The offset occupies report bytes 9 to 12, so 13 bytes is the shortest report that can be
        // decoded.
        if (length < 13) {
            return;
        }
        // Loaded once, so the null test and the copy below use the same pointer even if the worker
        // changes the line in between.
        const char* status = report_.statusLine;
        std::lock_guard lock(mutex_);
        // Byte 0 is the report ID: the request's code is payload byte 5, its offset payload bytes 8-11.
        requests_.push_back(
            {report[6], core::ReadLe32(report, 9), status != nullptr ? status : "", report_.progressPercent});
    }

    device::HidPort& inner_;
    const WorkerReport& report_;
    mutable std::mutex mutex_;
    std::vector<SentRequest> requests_;
};

// Every status line as the writer set it, in order.
std::mutex statusMutex;
// Guarded by statusMutex, because the listener runs on whichever thread sets the status. It sits
// at namespace level since the listener is a plain function with no object to write to.
std::vector<std::string> statusLines;
void NoteStatus(const char* line) {
    std::lock_guard lock(statusMutex);
    statusLines.push_back(line);
}
std::vector<std::string> StatusLines() {
    std::lock_guard lock(statusMutex);
    return statusLines;
}

struct Combo {
    std::vector<std::uint8_t> sequence;
    const char* name;
    const char* game;
};

// Static storage keeps the sequences and names alive for the whole run; comboSelection receives
// pointers into them, not copies.
const std::vector<Combo>& Combos() {
    static const std::vector<Combo> combos = {
        {std::vector<std::uint8_t>(120, 0x11), "Hadouken", "Street Brawler II"},
        {std::vector<std::uint8_t>(64, 0x22), "Shoryuken", "Street Brawler II"},
        {std::vector<std::uint8_t>(300, 0x33), "Tatsumaki Senpukyaku Hurricane Kick Special",
         "Street Brawler II"},
    };
    return combos;
}

// Selects the first count entries of Combos(), so count must not exceed 3. The ids run from 100
// upward.
void SelectCombos(int count) {
    for (int i = 0; i < count; ++i) {
        const Combo& combo = Combos()[i];
        comboSelection.selectedIds[i] = static_cast<std::uint32_t>(100 + i);
        comboSelection.selectedLengths[i] = static_cast<std::uint32_t>(combo.sequence.size());
        comboSelection.selectedData[i] = combo.sequence.data();
        comboSelection.selectedNames[i] = combo.name;
        comboSelection.selectedGameNames[i] = combo.game;
    }
    // Both counters are set, as for a selection made by the player; the tests of restored ids set
    // selectedCount alone.
    comboSelection.selectedCount = comboSelection.activeCount = count;
}

// Slot feature codes. The picture functions take the code less 200, so 202 becomes picture feature
// 2.
constexpr int kRapidFire = 202;
constexpr int kCombos = 200;
constexpr int kCustomImage = 208;
constexpr int kLowRecoil = 203;
constexpr int kAutoFire = 209;
// Marks a slot that ChangeSlots and the failure cases leave untouched.
constexpr int kUnchanged = -1;

// Erased flash reads as 0xFF. An empty range counts as erased.
bool AllErased(const std::vector<std::uint8_t>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

// Runs the worker on the test's own thread by default, so its results can be read as soon as the
// call returns. Tests change slots and combos first, because the snapshot is taken when the worker
// is started.
class FullUpdateTest : public testing::Test {
protected:
    void SetUp() override {
        core::SetInstantPauses(true);
        // Drops a lookup that another test may have installed, so that restored ids have no
        // library unless the test supplies one.
        SetComboLookup(nullptr);
        MeasureEllipsis();
        {
            std::lock_guard lock(statusMutex);
            statusLines.clear();
        }
        SetStatusLineListener(NoteStatus);
        platform::SetDesktop(&desktop);
        // The recorder has to be in place before the link is created and opened, or the link's
        // requests would go past it unrecorded.
        device::SetHidPort(&recorder);
        link = device::CreateLink();
        ASSERT_TRUE(device::OpenController(*link));
        configState.controllerConfig = defaultConfig;
    }

    // The links go before the port they talk to.
    void TearDown() override {
        if (link) {
            device::CloseLink(*link);
        }
        core::ResetAllState();
    }

    // As the state machine starts it, on this thread.
    void RunWorker(const std::shared_ptr<device::ControllerLink>& on) {
        FullUpdateWorker(on, *TakeFullUpdateSnapshot(), workerReport);
    }

    // Slot s gets features[s] with icon colour s + 1 and is marked changed, unless it is kUnchanged.
    void ChangeSlots(std::initializer_list<int> features) {
        int slot = 0;
        for (int feature : features) {
            // A skipped entry still uses up its position, so {kUnchanged, kCombos} changes slot 1.
            // Slots beyond the end of the list stay as they are.
            if (feature != kUnchanged) {
                SetSlotFeatureCode(slot, feature);
                // Gives every changed slot a different colour, so blocks sent to the wrong slot
                // would not match.
                SetSlotIconColour(slot, static_cast<std::uint32_t>(slot + 1));
                configState.slotDataChanged[slot] = true;
            }
            ++slot;
        }
        // Set even for an empty list, which the failure tests use to mark the update as wanted
        // before they fill in the slots themselves.
        configState.featureDataChanged = true;
    }

    // Picks writes by their starting offset, from included and to excluded, so equal bounds give
    // an empty list. The list holds writes as they were sent, including one the controller
    // refused.
    std::vector<SentRequest> WritesBetween(std::uint32_t from, std::uint32_t to) const {
        std::vector<SentRequest> writes;
        for (const SentRequest& request : recorder.Requests()) {
            if (request.code == device::kCodeWriteFlash && request.offset >= from && request.offset < to) {
                writes.push_back(request);
            }
        }
        return writes;
    }

    // Builds the expected block from the slot's current feature and colour, so call it before
    // either is changed again.
    std::vector<std::uint8_t> SlotBlock(int slot) const {
        std::vector<std::uint8_t> block(kSlotBlockBytes);
        BuildSlotPictures(SlotFeatureCode(slot) - 200, SlotIconColour(slot), block.data());
        return block;
    }

    // Also the expected ending when an optional part, such as a combo name, was skipped because
    // its erase failed.
    void ExpectCompleted() {
        EXPECT_TRUE(desktop.Texts(platform::MessageKind::Error).empty());
        EXPECT_FALSE(workerReport.writeFailed);
        EXPECT_EQ(workerReport.progressPercent, 100);
        EXPECT_STREQ(workerReport.statusLine, "Complete");
        ExpectFlagsCleared();
    }
    // The shell shows the message; the worker only reports how it ended.
    void ExpectFailed() {
        EXPECT_TRUE(desktop.Texts(platform::MessageKind::Error).empty());
        EXPECT_TRUE(workerReport.writeFailed);
        ExpectFlagsCleared();
    }
    // The change marks go down on failure as well as on success, so a failed update does not leave
    // its slots marked for the next one.
    void ExpectFlagsCleared() {
        EXPECT_FALSE(workerReport.writerBusy);
        EXPECT_FALSE(configState.featureDataChanged);
        for (const auto& changed : configState.slotDataChanged) {
            EXPECT_FALSE(changed);
        }
    }

    // The order of these members matters. The port is built from the controller and the recorder
    // from the port and the report, and destruction runs backwards, so the link goes before the
    // recorder and the port it talks through.
    std::shared_ptr<sim::SimulatedController> controller = std::make_shared<sim::SimulatedController>();
    sim::SimulatedHidPort simulatorPort{controller};
    // What the workers the tests start report through, as the shell's record would.
    WorkerReport workerReport;
    RecordingPort recorder{simulatorPort, workerReport};
    platform::ScriptedDesktop desktop;
    std::shared_ptr<device::ControllerLink> link;
};

TEST_F(FullUpdateTest, OneRapidFireSlot) {
    ChangeSlots({kRapidFire});
    SetSlotActivation(0, 0x11);
    const auto snapshot = TakeFullUpdateSnapshot();
    // At 16 bytes a request this is 22528 / 16 = 1408 blocks, the total checked below.
    EXPECT_EQ(UploadSize(*snapshot), 22528);
    FullUpdateWorker(link, *snapshot, workerReport);
    ExpectCompleted();

    EXPECT_EQ(link->blocksTotal, 1408);
    EXPECT_EQ(link->blocksDone, 1408);
    EXPECT_EQ(link->percent, 100) << "the last request of the slot reaches 100";
    // The slot's area is 0x6000 bytes, six 4096-byte sectors, while the block fills 22528 of its
    // 24576 bytes.
    const auto writes = WritesBetween(0x8D000, 0x93000);
    ASSERT_EQ(writes.size(), 1408u);
    EXPECT_EQ(writes.front().percent, 0);
    EXPECT_EQ(writes.back().percent, 99); // shown before the last request counted
    // The image is written before the slot and is not part of the block total, so the bar stays at
    // 0 meanwhile.
    for (const SentRequest& write : WritesBetween(kConfigFlashOffset, kConfigFlashOffset + 4096)) {
        EXPECT_EQ(write.percent, 0) << "the configuration write shows no progress";
    }
    EXPECT_EQ(StatusLines(),
              (std::vector<std::string>{"Initialising Controller Update", "Writing Feature Data",
                                        "Uploading Feature 1", kVerifyingStatusLine, "Complete"}));

    const std::vector<std::uint8_t> expected = SlotBlock(0);
    EXPECT_EQ(controller->Flash(0x8D000, kSlotBlockBytes), expected);
    // With no combo slot changed, the combo block's area is left alone; the next check says the
    // same of everything from the second slot up to 0xFF000.
    EXPECT_TRUE(AllErased(controller->Flash(0x75000, 8192)));
    EXPECT_TRUE(AllErased(controller->Flash(0x93000, 0xFF000 - 0x93000)));
    // Flash and the live configuration match after the update, so the live copy holds the sealed
    // form as well.
    EXPECT_EQ(
        controller->Flash(kConfigFlashOffset, kConfigSize),
        std::vector<std::uint8_t>(configState.controllerConfig.begin(), configState.controllerConfig.end()));
}

TEST_F(FullUpdateTest, ComboSlotWithThreeCombos) {
    ChangeSlots({kUnchanged, kCombos});
    SelectCombos(3);
    const auto snapshot = TakeFullUpdateSnapshot();
    // The slot block of 22528 bytes, the combo block of 8192 and three name blocks of 20480 each:
    // 22528 + 8192 + 61440 = 92160, or 5760 requests of 16 bytes.
    EXPECT_EQ(UploadSize(*snapshot), 92160);
    FullUpdateWorker(link, *snapshot, workerReport);
    ExpectCompleted();
    EXPECT_EQ(link->blocksTotal, 5760);
    EXPECT_EQ(link->blocksDone, 5760);
    EXPECT_EQ(link->percent, 100);

    EXPECT_EQ(StatusLines(),
              (std::vector<std::string>{"Initialising Controller Update", "Writing Feature Data",
                                        "Uploading Feature 2", "Uploading Combo Sequence Data",
                                        "Uploading Combo Sequence Images", Combos()[0].name, Combos()[1].name,
                                        Combos()[2].name, kVerifyingStatusLine, "Complete"}));
    const std::vector<std::uint8_t> block(comboSelection.comboBlock.begin(), comboSelection.comboBlock.end());
    EXPECT_EQ(controller->Flash(kComboFlashOffset, kComboBlockSize), block);
    // The table has 8 bytes per combo, beginning with the address of its sequence. The first
    // sequence starts at 0x275090 and is 120 bytes long, so the second entry points 120 bytes
    // further on.
    EXPECT_EQ(core::ReadLe32(block.data(), 8), 0x275090u + 120);
    EXPECT_EQ(WritesBetween(0x75000, 0x77000).size(), 512u);

    // Prefilled with 0xFF, so any byte that neither picture covers is expected to read as erased.
    std::vector<std::uint8_t> names(kComboNameBlockBytes, 0xFF);
    for (int combo = 0; combo < 3; ++combo) {
        const std::uint32_t offset = ComboNamesFlashOffset(combo);
        const auto writes = WritesBetween(offset, offset + kComboNameBlockBytes);
        ASSERT_EQ(writes.size(), 1280u);
        for (const SentRequest& write : writes) {
            // The status line has to change to a combo's name before the first of its 1280 writes
            // goes out, and stay until the last.
            ASSERT_EQ(write.status, Combos()[combo].name) << "while name " << combo << " goes out";
        }
        BuildComboNamePicture(Combos()[combo].game, Combos()[combo].name, ComboNameStyle::Normal,
                              names.data());
        BuildComboNamePicture(Combos()[combo].game, Combos()[combo].name, ComboNameStyle::Highlighted,
                              names.data() + kComboNamePictureBytes);
        EXPECT_EQ(controller->Flash(offset, kComboNameBlockBytes), names) << combo;
    }
    // Three combos were selected, so the area of a fourth name must not be touched.
    EXPECT_TRUE(AllErased(controller->Flash(ComboNamesFlashOffset(3), kComboNameBlockBytes)));
    EXPECT_EQ(controller->Flash(0x93000, kSlotBlockBytes), SlotBlock(1));
}

TEST_F(FullUpdateTest, CustomImageSlot) {
    for (std::size_t i = 0; i < kCustomPictureBytes; ++i) {
        // Neighbouring 16-byte requests carry different data this way, so two that were swapped or
        // sent twice would show in the comparison.
        pictureState.customPictureBuffer[i] = static_cast<std::uint8_t>(i * 7);
    }
    ChangeSlots({kUnchanged, kUnchanged, kCustomImage});
    const auto snapshot = TakeFullUpdateSnapshot();
    // This slot block is 5104 bytes shorter than the rapid fire one, which is the size of a 116 x
    // 22 banner at two bytes a pixel. The second number is the custom picture, 160 x 128 x 2 =
    // 40960.
    EXPECT_EQ(UploadSize(*snapshot), 17424 + 40960);
    FullUpdateWorker(link, *snapshot, workerReport);
    ExpectCompleted();
    EXPECT_EQ(link->blocksTotal, (17424 + 40960) / 16);
    EXPECT_EQ(link->percent, 100);
    EXPECT_EQ(StatusLines(),
              (std::vector<std::string>{"Initialising Controller Update", "Writing Feature Data",
                                        "Uploading Feature 3", "Uploading Custom Image", kVerifyingStatusLine,
                                        "Complete"}));

    const std::vector<std::uint8_t> expected(pictureState.customPictureBuffer.begin(),
                                             pictureState.customPictureBuffer.end());
    EXPECT_EQ(controller->Flash(kCustomPictureFlashOffset, kCustomPictureBytes), expected);
    EXPECT_EQ(controller->Flash(0x99000, kSlotBlockBytes), SlotBlock(2));
    // The picture follows the slot block.
    const auto requests = recorder.Requests();
    const auto firstPicture = std::find_if(requests.begin(), requests.end(), [](const SentRequest& r) {
        return r.code == device::kCodeWriteFlash && r.offset == kCustomPictureFlashOffset;
    });
    // Searches from the end to find the last write into the slot's area.
    const auto lastSlot = std::find_if(requests.rbegin(), requests.rend(), [](const SentRequest& r) {
        return r.code == device::kCodeWriteFlash && r.offset >= 0x99000 && r.offset < 0x9F000;
    });
    ASSERT_NE(firstPicture, requests.end());
    ASSERT_NE(lastSlot, requests.rend());
    // The base of a reverse iterator points one past its element, so the left side is the last
    // slot write's index plus one. With one added on the right too, this compares the two indexes
    // directly.
    EXPECT_LT(lastSlot.base() - requests.begin(), firstPicture - requests.begin() + 1);
}

TEST_F(FullUpdateTest, NoChangedSlotWritesTheImageAlone) {
    configState.featureDataChanged = true;
    const auto snapshot = TakeFullUpdateSnapshot();
    EXPECT_EQ(UploadSize(*snapshot), 0);
    FullUpdateWorker(link, *snapshot, workerReport);
    ExpectCompleted();
    // With nothing to upload there is no total to measure against, so block progress is never
    // switched on.
    EXPECT_FALSE(link->blockProgress);
    EXPECT_EQ(StatusLines(),
              (std::vector<std::string>{"Initialising Controller Update", "Writing Feature Data",
                                        kVerifyingStatusLine, "Complete"}));
    const auto requests = recorder.Requests();
    // The erase, the image, the image read back, the closing version request.
    ASSERT_EQ(requests.size(), 1u + 97u + 97u + 1u);
    EXPECT_EQ(requests.front().code, device::kCodeEraseFlash);
    EXPECT_EQ(requests.back().code, device::kCodeGetFirmwareVersion);
    // The percentage stays 0 until "Complete" sets 100, before the closing version request.
    for (std::size_t i = 0; i + 1 < requests.size(); ++i) {
        EXPECT_EQ(requests[i].percent, 0) << i;
    }
    EXPECT_EQ(requests.back().percent, 100);
}

TEST_F(FullUpdateTest, TheImageReachesTheControllerSealed) {
    // Junk in the cleared word and the checksum, so the checks below pass only if sealing zeroes
    // the one and recomputes the other.
    core::WriteLe16(configState.controllerConfig.data(), kClearedWordOffset, 0xBEEF);
    core::WriteLe16(configState.controllerConfig.data(), kChecksumOffset, 0x1234);
    // Makes sure the starting image carries the flag; otherwise its absence after the update would
    // prove nothing.
    ASSERT_NE(core::ReadLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset) & kUnwrittenImageFlag,
              0);
    ChangeSlots({kLowRecoil});
    RunWorker(link);
    ExpectCompleted();

    std::vector<std::uint8_t> image = controller->Flash(kConfigFlashOffset, kConfigSize);
    // The flag is gone and the size is left: 0x060C is 1548 bytes, which at 16 bytes a request
    // takes the 97 writes that other tests count.
    EXPECT_EQ(core::ReadLe16(image.data(), kSizeAndFlagsOffset), 0x060C);
    EXPECT_EQ(core::ReadLe16(image.data(), kClearedWordOffset), 0);
    const std::uint16_t stored = core::ReadLe16(image.data(), kChecksumOffset);
    // The checksum is computed with its own field at zero, so the field has to be cleared in this
    // copy before the sum is repeated.
    core::WriteLe16(image.data(), kChecksumOffset, 0);
    EXPECT_EQ(stored, ImageChecksum(image.data(), kControllerChecksumKey));
    // The feature code is the second byte of a slot's entry in the table.
    EXPECT_EQ(image[SlotTableOffset(0) + 1], kLowRecoil);
}

// Which failures end the update and which only skip their own write.
struct FailureCase {
    const char* name;
    // One feature code per slot, starting at slot 0.
    std::vector<int> features;
    std::uint8_t code;
    sim::Fault fault;
    int occurrence; // of that request code, counted from the start of the update
    bool fatal;
    // Half-open range; 0 and 0 make it empty, for cases where the failing write has already
    // reached the area.
    std::uint32_t skippedFrom, skippedTo;                         // no write reaches this range
    std::vector<std::pair<std::uint32_t, std::uint32_t>> written; // writes still reach each of these ranges
};

// Occurrences follow the order of the update. In ComboBlockWrite, 97 writes carry the image, 1408
// slot 0 and 1089 slot 1, so adding 10 hits the tenth write of the combo block. A failed write
// ends the update in every case here, while a failed erase ends it only for the image or a slot;
// for a combo or custom picture part it skips that part.
const FailureCase kFailureCases[] = {
    // Erases: 1 the image, 2-7 slot 0; writes: 1-97 the image.
    {"ImageErase",
     {kRapidFire},
     device::kCodeEraseFlash,
     sim::Fault::EraseFailure,
     1,
     true,
     0x8C000,
     0x93000,
     {}},
    {"FirstSlotErase",
     {kRapidFire, kUnchanged, kLowRecoil},
     device::kCodeEraseFlash,
     sim::Fault::EraseFailure,
     2,
     true,
     0x8D000,
     0xA5000,
     {{0x8C000, 0x8D000}}},
    {"SlotWrite",
     {kRapidFire},
     device::kCodeWriteFlash,
     sim::Fault::WrongCode,
     97 + 700,
     true,
     0,
     0,
     {{0x8D000, 0x93000}}},
    // Combo slot 0, custom slot 1: erases 8-13 slot 1, 14-15 the combo block, 16-20 and 21-25 the names.
    {"ComboBlockErase",
     {kCombos, kCustomImage},
     device::kCodeEraseFlash,
     sim::Fault::EraseFailure,
     14,
     false,
     0x75000,
     0x77000,
     {{0x81000, 0x8B000}, {0xA5000, 0xAA000}, {0xAA000, 0xAF000}}},
    {"ComboBlockWrite",
     {kCombos, kCustomImage},
     device::kCodeWriteFlash,
     sim::Fault::WrongCode,
     97 + 1408 + 1089 + 10,
     true,
     0x81000,
     0x8B000,
     {{0x75000, 0x77000}}},
    {"ComboNameErase",
     {kCombos, kCustomImage},
     device::kCodeEraseFlash,
     sim::Fault::EraseFailure,
     16,
     false,
     0xA5000,
     0xAA000,
     {{0xAA000, 0xAF000}}},
    // Custom slot 0: erases 8-17 the picture area.
    {"CustomPictureErase",
     {kCustomImage},
     device::kCodeEraseFlash,
     sim::Fault::EraseFailure,
     8,
     false,
     0x81000,
     0x8B000,
     {{0x8D000, 0x93000}}},
    {"CustomPictureWrite",
     {kCustomImage},
     device::kCodeWriteFlash,
     sim::Fault::WrongCode,
     97 + 1089 + 5,
     true,
     0,
     0,
     {{0x81000, 0x8B000}}},
};

class FullUpdateFailureTest : public FullUpdateTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FullUpdateFailureTest, EndsOrSkipsAsTheRulesSay) {
    const FailureCase& test = GetParam();
    // Raises the general change flag only. The slots are set in the loop below because ChangeSlots
    // takes an initializer list and the case holds a vector.
    ChangeSlots({});
    for (std::size_t slot = 0; slot < test.features.size(); ++slot) {
        if (test.features[slot] != kUnchanged) {
            SetSlotFeatureCode(static_cast<int>(slot), test.features[slot]);
            configState.slotDataChanged[slot] = true;
        }
    }
    // Selected in every case, but it matters only to those with a combo slot.
    SelectCombos(2);
    controller->FailNextRequest(test.code, test.fault, test.occurrence);
    RunWorker(link);

    if (test.fatal) {
        ExpectFailed();
    } else {
        // A skipped part is not reported as a failure: the update still ends at 100 and
        // "Complete".
        ExpectCompleted();
    }
    EXPECT_TRUE(WritesBetween(test.skippedFrom, test.skippedTo).empty());
    for (const auto& [from, to] : test.written) {
        EXPECT_FALSE(WritesBetween(from, to).empty()) << std::hex << from;
    }
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rules, FullUpdateFailureTest, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(FullUpdateTest, SlotsAfterAFailedSlotShowTheirLineButAreNotSent) {
    ChangeSlots({kRapidFire, kUnchanged, kLowRecoil, kAutoFire});
    // Erase 1 belongs to the configuration image, so the second is the first erase of slot 0.
    controller->FailNextRequest(device::kCodeEraseFlash, sim::Fault::EraseFailure, 2);
    RunWorker(link);
    ExpectFailed();
    // Neither the verifying line nor "Complete" appears, since the update ends as failed after the
    // last slot's line.
    EXPECT_EQ(StatusLines(), (std::vector<std::string>{"Initialising Controller Update",
                                                       "Writing Feature Data", "Uploading Feature 1",
                                                       "Uploading Feature 3", "Uploading Feature 4"}));
    // Covers the areas of all slots and of the combo names, so the two later slots show their
    // lines without sending a byte.
    EXPECT_TRUE(WritesBetween(0x8D000, 0xFF000).empty());
}

TEST_F(FullUpdateTest, NoLinkFailsLikeASilentController) {
    ChangeSlots({kRapidFire});
    // A null link has to be reported as an ordinary failure that clears the flags, with no request
    // sent.
    RunWorker(nullptr);
    ExpectFailed();
    EXPECT_TRUE(recorder.Requests().empty());
}

TEST_F(FullUpdateTest, RestoredIdsAreLookedUpAndTheirNamesRewritten) {
    // Static, because the lookup has no captures and hands out a pointer into this data that is
    // used after it returns.
    static const std::vector<std::uint8_t> sequence(40, 0x5A);
    SetComboLookup([](std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data, const char*& name,
                      const char*& gameName) {
        // Id 4 is unknown to the library, so one of the two restored combos cannot be resolved.
        if (id != 9) {
            return false;
        }
        length = static_cast<std::uint32_t>(sequence.size());
        data = sequence.data();
        name = "Nine";
        gameName = "Game";
        return true;
    });
    // As restored from the controller: ids alone, and no counter that follows them.
    comboSelection.selectedCount = 2;
    // The unknown id comes first, so the known one has to move up from the second place to the
    // first.
    comboSelection.selectedIds[0] = 4;
    comboSelection.selectedIds[1] = 9;
    ChangeSlots({kCombos});
    RunWorker(link);
    ExpectCompleted();

    const std::vector<std::uint8_t> block = controller->Flash(kComboFlashOffset, kComboBlockSize);
    // Entry 0 now describes id 9: the address of the first sequence, its length of 40, then the
    // id.
    EXPECT_EQ(core::ReadLe32(block.data(), 0), 0x275090u);
    EXPECT_EQ(core::ReadLe16(block.data(), 4), 40);
    EXPECT_EQ(core::ReadLe16(block.data(), 6), 9);
    // The id field of the second entry is 0: id 4 was dropped and left no entry behind.
    EXPECT_EQ(core::ReadLe16(block.data(), 8 + 6), 0);
    // Sequences begin 144 bytes (0x90) into the block, which matches the 0x275090 in entry 0.
    EXPECT_TRUE(std::equal(sequence.begin(), sequence.end(), block.begin() + 144));
    EXPECT_FALSE(AllErased(controller->Flash(ComboNamesFlashOffset(0), kComboNameBlockBytes)));
    // Names follow the closed-up order, so there is one name block and the second place stays
    // erased.
    EXPECT_TRUE(AllErased(controller->Flash(ComboNamesFlashOffset(1), kComboNameBlockBytes)));
    // The total counts the one combo that is sent; counting the dropped one as well would leave
    // the bar short of 100.
    EXPECT_EQ(link->percent, 100);
}

TEST_F(FullUpdateTest, RestoredIdsWithoutALibraryLeaveTheControllersCombosAlone) {
    // Zeros rather than 0xFF, so an erase of this block would show up even if no write followed
    // it.
    std::vector<std::uint8_t> stored(kComboBlockSize, 0x00);
    core::WriteLe32(stored.data(), 0, 0x275090);
    core::WriteLe16(stored.data(), 4, 20);
    core::WriteLe16(stored.data(), 6, 7);
    // Loaded straight into the simulator's flash, so it adds no request to the recorder.
    controller->LoadFlash(kComboFlashOffset, stored.data(), stored.size());
    comboSelection.selectedCount = 1;
    comboSelection.selectedIds[0] = 7;
    ChangeSlots({kCombos});
    // The lookup is null here, so the restored id has no sequence or name to send.
    RunWorker(link);
    ExpectCompleted();

    EXPECT_EQ(controller->Flash(kComboFlashOffset, kComboBlockSize), stored);
    EXPECT_TRUE(WritesBetween(kComboFlashOffset, kComboFlashOffset + kComboBlockSize).empty());
    EXPECT_TRUE(AllErased(controller->Flash(ComboNamesFlashOffset(0), kComboNameBlockBytes)));
    EXPECT_EQ(comboSelection.selectedCount, 1) << "the restored selection is kept";
    EXPECT_EQ(link->percent, 100) << "the progress total leaves out the parts that are not written";
}

// Through the state machine's entry point, on the worker thread, with the link attachment holds.
class AttachedFullUpdateTest : public FullUpdateTest {
protected:
    void SetUp() override {
        FullUpdateTest::SetUp();
        // Seals a copy, so that defaultConfig itself keeps its unsealed form for the line that
        // restores it below.
        ConfigImage sealed = defaultConfig;
        SealConfig(sealed);
        controller->LoadFlash(kConfigFlashOffset, sealed.data(), sealed.size());
        AttachController(nullptr);
        ASSERT_TRUE(CurrentLink());
        // Drops the requests made by attachment, so what is recorded from here on belongs to the
        // update.
        recorder.Clear();
        // Puts the default image back, so the test starts from it whatever attachment loaded.
        configState.controllerConfig = defaultConfig;
    }

    // What the frame loop does while it waits: read the progress variables once a frame.
    void WaitLikeTheProgressScreen() {
        while (workerReport.writerBusy) {
            (void)workerReport.progressPercent.load();
            (void)workerReport.statusLine.load();
            std::this_thread::yield();
        }
        // The busy flag can fall a little before the thread is done, so the join comes before the
        // test reads state that the worker wrote.
        JoinWorker();
    }
};

TEST_F(AttachedFullUpdateTest, RemovalInTheMiddleEndsInTheErrorMessage) {
    ChangeSlots({kRapidFire, kCombos});
    SelectCombos(3);
    // After the 97 image writes, 1408 go to slot 0, so the controller vanishes at write 2000 -
    // 1408 = 592 of the combo slot's block.
    controller->FailNextRequest(device::kCodeWriteFlash, sim::Fault::Removal, 97 + 2000);
    StartFullUpdate(workerReport);
    EXPECT_STREQ(workerReport.titleLine, kFullUpdateTitle);
    WaitLikeTheProgressScreen();
    ExpectFailed();
    EXPECT_FALSE(controller->OnBus());
    EXPECT_LT(link->percent, 100);
}

// The four slots, their badges and two combo names as the controller's screen shows them, saved as PNG.
TEST_F(AttachedFullUpdateTest, TheControllerScreenAsAPlayerSeesIt) {
    // The four arrays run in slot order. The combo slot is index 1, which the calls composing the
    // slot and combo screens below pass as a slot number.
    const int features[kSlotCount] = {kRapidFire, kCombos, kCustomImage, kAutoFire};
    const std::uint32_t colours[kSlotCount] = {0, 3, 12, 8};
    const std::uint8_t modes[kSlotCount] = {1, 3, 4, 5};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        SetSlotFeatureCode(slot, features[slot]);
        SetSlotIconColour(slot, colours[slot]);
        SetSlotActivation(slot, static_cast<std::uint8_t>(kActivationAssignedFlag | modes[slot]));
        configState.slotDataChanged[slot] = true;
    }
    configState.featureDataChanged = true;
    SelectCombos(2);
    for (int y = 0; y < kCustomPictureHeight; ++y) {
        for (int x = 0; x < kCustomPictureWidth; ++x) {
            // A gradient in RGB565: red rises from 0 to 31 across the width, green from 0 to 63
            // down the height, and blue stays at 16. The bottom right pixel is 31 << 11 | 63 << 5
            // | 16 = 0xFFF0. A shifted or mirrored picture is easy to spot.
            const auto value = static_cast<std::uint16_t>((x * 31 / 159) << 11 | (y * 63 / 127) << 5 | 16);
            core::WriteBe16(pictureState.customPictureBuffer.data(),
                            2 * static_cast<std::size_t>(y * kCustomPictureWidth + x), value);
        }
    }
    StartFullUpdate(workerReport);
    WaitLikeTheProgressScreen();
    ExpectCompleted();

    using namespace testing_screen;
    // Composed from the simulator's flash and not from the program's state, so the pictures show
    // what actually arrived.
    const ScreenPicture slots = ComposeSlotScreen(*controller);
    EXPECT_TRUE(SavePng(slots, "controller-screen-slots.png"));
    EXPECT_TRUE(SavePng(ComposeSlotScreen(*controller, 1), "controller-screen-slot2-highlighted.png"));
    EXPECT_TRUE(SavePng(ComposeComboScreen(*controller, 1, 2, 1), "controller-screen-combos.png"));
    EXPECT_TRUE(
        SavePng(ReadPicture(*controller, kCustomPictureFlashOffset, 160, 128), "controller-custom.png", 2));
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::uint32_t area = SlotPicturesFlashOffset(slot);
        // Room for two 54-pixel slot pictures and five 24-pixel badges side by side: 108 + 120 =
        // 228 pixels wide, 54 high, two bytes each. Zero bytes make the uncovered part black.
        ScreenPicture strip{54 * 2 + 24 * 5, 54, std::vector<std::uint8_t>(2 * (54 * 2 + 24 * 5) * 54, 0)};
        Place(strip, ReadPicture(*controller, area, 54, 54), 0, 0);
        Place(strip, ReadPicture(*controller, area + kSlotBlockHighlightedOffset, 54, 54), 54, 0);
        // Badges stand to the right of the two slot pictures: badge 0 starts at x = 108 and badge
        // 4 at 204, which ends at the strip's edge, 228.
        for (int badge = 0; badge < kBadgeCount; ++badge) {
            Place(
                strip,
                ReadPicture(*controller, area + kSlotBlockBadgesOffset + badge * kBadgePictureBytes, 24, 24),
                108 + 24 * badge, 0);
        }
        EXPECT_TRUE(SavePng(strip, "controller-slot" + std::to_string(slot + 1) + "-block.png"));
        // A feature without a banner has no such picture in its block, so there is nothing to save
        // for it.
        if (FeatureHasBanner(features[slot] - 200)) {
            EXPECT_TRUE(SavePng(ReadPicture(*controller, area + kSlotBlockBannerOffset, 116, 22),
                                "controller-slot" + std::to_string(slot + 1) + "-banner.png"));
        }
    }
    // The slot pictures on the mock screen are exactly what the controller holds: slot 1's top-left
    // corner is black and its middle is its tile or icon.
    EXPECT_EQ(core::ReadBe16(slots.pixels.data(), 2 * (7 * 160 + 4)), 0);
}

} // namespace
