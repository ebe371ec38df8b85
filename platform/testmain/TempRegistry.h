// The registry store in a fresh folder of the test's own, and the environment variable
// that points the store there, both undone when the object goes.
#pragma once

#include "platform/testmain/TempDir.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace plat::test {

// Sets an environment variable (or unsets it for nullopt) for its lifetime and puts the
// old value back; without a value it only puts back whatever the test sets meanwhile.
class EnvScope {
public:
    explicit EnvScope(const char* name) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
    }
    EnvScope(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class TempRegistry {
public:
    TempRegistry() = default;
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_{"talo-registry"};
    EnvScope env_{"TALO_REGISTRY_DIR", dir_.Native()};
};

}  // namespace plat::test
