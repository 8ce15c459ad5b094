// An environment variable set or unset for the life of the object, then put
// back as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class EnvironmentEntry {
public:
    EnvironmentEntry(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~EnvironmentEntry() { Apply(old_); }
    EnvironmentEntry(const EnvironmentEntry&) = delete;
    EnvironmentEntry& operator=(const EnvironmentEntry&) = delete;

private:
    void Apply(const std::optional<std::string>& value) const {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> old_;
};
