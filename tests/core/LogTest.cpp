// The log file that cannot be opened is reported where someone will see it.
#include <gtest/gtest.h>

#include "core/Log.h"

TEST(Log, AFileThatCannotBeOpenedIsReportedOnStandardError) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(core::OpenLogFile("/proc/orvix-no-such-folder/OrvixCustomizer.log"));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("/proc/orvix-no-such-folder/OrvixCustomizer.log cannot be opened"),
              std::string::npos)
        << reported;
    core::LogLine("goes nowhere, and nothing fails");
}
