// The desktop services in use, and the names failed launches are logged with.
#include "platform/Desktop.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/StateReset.h"

namespace platform {
namespace {

Desktop* installed = nullptr;

} // namespace

const char* OpenErrorName(int code) {
    static constexpr std::pair<int, const char*> kNames[] = {
        {2, "ERROR_FILE_NOT_FOUND"},    {3, "ERROR_PATH_NOT_FOUND"},
        {5, "SE_ERR_ACCESSDENIED"},     {8, "SE_ERR_OOM"},
        {11, "ERROR_BAD_FORMAT"},       {26, "SE_ERR_SHARE"},
        {27, "SE_ERR_ASSOCINCOMPLETE"}, {28, "SE_ERR_DDETIMEOUT"},
        {29, "SE_ERR_DDEFAIL"},         {30, "SE_ERR_DDEBUSY"},
        {31, "SE_ERR_NOASSOC"},         {32, "SE_ERR_DLLNOTFOUND"},
    };
    for (const auto& [known, name] : kNames) {
        if (known == code) {
            return name;
        }
    }
    return nullptr;
}

// Nothing answers in place of an implementation that was never installed: a test that forgot its scripted
// desktop must never open a real dialog.
Desktop& CurrentDesktop() {
    if (installed == nullptr) {
        std::fputs("No desktop services installed (platform::SetDesktop was not called)\n", stderr);
        std::abort();
    }
    return *installed;
}

void SetDesktop(Desktop* desktop) {
    installed = desktop;
}

} // namespace platform

namespace platform {
namespace {
const core::StateReset resetDesktop(core::ResetStage::State, [] { installed = nullptr; });
} // namespace
} // namespace platform
