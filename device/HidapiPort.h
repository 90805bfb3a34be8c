// The HidPort over hidapi's hidraw backend: the controllers the system actually has.
#pragma once

#include "device/HidPort.h"

namespace device {

class HidapiPort : public HidPort {
public:
    HidapiPort();
    ~HidapiPort() override;
    HidapiPort(const HidapiPort&) = delete;
    HidapiPort& operator=(const HidapiPort&) = delete;

    std::vector<HidDeviceInfo> Enumerate() override;
    std::unique_ptr<HidDevice> Open(const std::string& path, OpenResult* result) override;

private:
    bool initialised_ = false;
};

} // namespace device
