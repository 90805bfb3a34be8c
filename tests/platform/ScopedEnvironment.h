// Environment variables set (or removed) for one test and put back as they were.
#pragma once

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace platformtest {

// Changes environment variables and undoes the changes on destruction. The first Set of a name
// records what the variable held, or that it was absent, and the destructor writes that back or
// removes the variable. Copying is forbidden because two copies would both restore.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

    // Nothing removes the variable.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        // Only the first change records: after Set to "a", then "b", the value from before "a"
        // returns.
        if (!saved.contains(name)) {
            const char* current = std::getenv(name.c_str());
            saved[name] = current != nullptr ? std::optional<std::string>(current) : std::nullopt;
        }
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

} // namespace platformtest
