// The desktop services in use, and the names failed launches are logged with.
#include "platform/Desktop.h"

#include <utility>

#include "platform/SdlDesktop.h"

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

// Without an installed implementation the real desktop answers.
Desktop& CurrentDesktop() {
    static SdlDesktop real;
    return installed != nullptr ? *installed : real;
}

void SetDesktop(Desktop* desktop) {
    installed = desktop;
}

} // namespace platform
