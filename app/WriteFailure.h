// The message a failed write ends the program with.
#pragma once

#include <string>

// The tool's failure message; when a read-back found the controller holding something else, followed by
// the range that differs.
std::string writeFailureMessage();
