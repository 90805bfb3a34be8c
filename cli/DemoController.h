// orvix-ctl --demo: a simulated controller whose flash outlives each run (kept in the tool's state folder),
// so a backup, a restore, an upgrade and a verify made one after another see the same controller.
#pragma once

#include <memory>
#include <string>

#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

namespace cli {

class DemoController {
public:
    // Loads the kept flash, or programs a controller fresh from the factory: firmware before the one the
    // tool carries, the default configuration made for it, and the slot pictures that go with it.
    DemoController();
    // Keeps the flash for the next run.
    ~DemoController();
    DemoController(const DemoController&) = delete;
    DemoController& operator=(const DemoController&) = delete;

    device::HidPort& Port() { return port_; }
    sim::SimulatedController& Controller() { return *controller_; }

    static std::string FlashFilePath();

private:
    std::shared_ptr<sim::SimulatedController> controller_;
    sim::SimulatedHidPort port_;
};

} // namespace cli
