// The demo: the tool with a simulated controller, which plugs in shortly after start; F9 unplugs and
// replugs it. Its arrivals and removals reach the tool as the device notices a real controller's would.
#include <memory>

#include "app/Application.h"
#include "controller/ConfigImage.h"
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

void demoFrame(HGE*, int key) {
    if (++framesRun == kPlugInFrame) {
        demoController->Plug();
    }
    if (key == HGEK_F9 && framesRun > kPlugInFrame) {
        if (demoController->OnBus()) {
            demoController->Unplug();
        } else {
            demoController->Plug();
        }
    }
}

// A controller fresh from the factory holds the default configuration, written as the tool writes it.
void programFactoryConfiguration(sim::SimulatedController& controller) {
    ConfigImage image = defaultConfig;
    SealConfig(image);
    controller.LoadFlash(kConfigFlashOffset, image.data(), image.size());
}

} // namespace

int main() {
    sim::ControllerSetup setup;
    setup.comeback = sim::Comeback::AfterDelay;
    demoController = std::make_shared<sim::SimulatedController>(setup);
    programFactoryConfiguration(*demoController);
    demoController->Unplug();
    demoController->SetDeviceListener(
        [](const std::string& path) { postNotice(DBT_DEVICEARRIVAL, path); },
        [](const std::string& path) { postNotice(DBT_DEVICEREMOVECOMPLETE, path); });
    sim::SimulatedHidPort port(demoController);
    platform::SdlDesktop desktop;
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    options.frameHook = demoFrame;
    const int status = app::RunApplication(options);
    demoController->SetDeviceListener({}, {});
    demoController.reset();
    return status;
}
