// The demo: the tool with a simulated controller, which plugs in shortly after start (or is there from the
// start with --plugged); F9 unplugs and replugs it. Its arrivals and removals reach the tool as the device
// notices a real controller's would. The controller runs the firmware before the carried one, so the demo
// also shows the upgrade, and it answers at the pace of a real USB endpoint, so progress can be watched. It
// can also refuse to be opened.
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "app/Application.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"
#include "platform/SdlDesktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

namespace {

constexpr int kPlugInFrame = 45; // about three quarters of a second after the window opens

std::shared_ptr<sim::SimulatedController> demoController;
int framesRun = 0;

void postNotice(std::uintptr_t notice, const std::string& path) {
    if (HGE* engine = app::Engine()) {
        engine->System_PostDeviceChange(notice, path);
    }
}

// "--plugged": the controller is plugged in before the tool starts, as a player's often is.
constexpr const char* kPluggedFlag = "--plugged";
bool pluggedAtStart = false;

void demoFrame(HGE*, int key) {
    if (++framesRun == kPlugInFrame && !pluggedAtStart) {
        demoController->Plug();
    }
    if (key == HGEK_F9 && (framesRun > kPlugInFrame || pluggedAtStart)) {
        if (demoController->OnBus()) {
            demoController->Unplug();
        } else {
            demoController->Plug();
        }
    }
}

constexpr int kDemoFirmwareVersion = 0x0232;

// "--refuse-open=permission" or "--refuse-open=busy": the controller is there but every open is refused, as
// without the udev rule or while another program holds it, to show what the tool then says.
constexpr const char* kRefuseOpenFlag = "--refuse-open=";
std::optional<device::OpenResult> RefusalAsked(int argc, const char* const* argv) {
    const std::size_t length = std::strlen(kRefuseOpenFlag);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kRefuseOpenFlag, length) != 0) {
            continue;
        }
        const char* reason = argv[i] + length;
        if (std::strcmp(reason, "permission") == 0) {
            return device::OpenResult::PermissionDenied;
        }
        if (std::strcmp(reason, "busy") == 0) {
            return device::OpenResult::Busy;
        }
    }
    return std::nullopt;
}

// A controller fresh from the factory holds the default configuration made for its firmware, written as the
// tool writes it.
void programFactoryConfiguration(sim::SimulatedController& controller) {
    ConfigImage image = defaultConfig;
    core::WriteLe16(image.data(), kFirmwareVersionOffset, kDemoFirmwareVersion);
    SealConfig(image);
    controller.LoadFlash(kConfigFlashOffset, image.data(), image.size());
}

} // namespace

int main(int argc, char** argv) {
    sim::ControllerSetup setup;
    setup.comeback = sim::Comeback::AfterDelay;
    setup.firmwareVersion = kDemoFirmwareVersion;
    setup.oldFirmwareVersion = kDemoFirmwareVersion;
    setup.upgradedFirmwareVersion = bundledFirmwareVersion;
    setup.timingModel = true;
    demoController = std::make_shared<sim::SimulatedController>(setup);
    programFactoryConfiguration(*demoController);
    for (int i = 1; i < argc; ++i) {
        pluggedAtStart = pluggedAtStart || std::strcmp(argv[i], kPluggedFlag) == 0;
    }
    if (!pluggedAtStart) {
        demoController->Unplug();
    }
    demoController->SetDeviceListener(
        [](const std::string& path) { postNotice(DBT_DEVICEARRIVAL, path); },
        [](const std::string& path) { postNotice(DBT_DEVICEREMOVECOMPLETE, path); });
    sim::SimulatedHidPort port(demoController);
    if (const std::optional<device::OpenResult> refusal = RefusalAsked(argc, argv)) {
        port.DenyOpens(setup.path, std::numeric_limits<int>::max(), *refusal);
    }
    platform::SdlDesktop desktop;
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    options.frameHook = demoFrame;
    options.hidTrace = app::HidTraceRequested(argc, argv);
    const int status = app::RunApplication(options);
    demoController->SetDeviceListener({}, {});
    demoController.reset();
    return status;
}
