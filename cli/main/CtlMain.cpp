// orvix-ctl: the controller from a terminal, real controllers through hidapi.
#include <iostream>
#include <unistd.h>

#include "cli/CommandLine.h"
#include "device/HidapiPort.h"

int main(int argc, char** argv) {
    device::HidapiPort port;
    cli::CtlContext context{std::cout, std::cerr};
    context.answers = ::isatty(STDIN_FILENO) ? &std::cin : nullptr;
    context.progressBar = ::isatty(STDERR_FILENO);
    context.port = &port;
    return cli::RunCtl(std::vector<std::string>(argv + 1, argv + argc), context);
}
