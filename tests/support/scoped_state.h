#pragma once
// Process-wide state that a test changes for its own length: the working
// folder and environment variables (the time zone among them) are put back as
// they were when the scope ends.
#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

class WorkingFolderScope {
public:
    explicit WorkingFolderScope(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolderScope() {
        std::error_code ec;
        std::filesystem::current_path(saved_, ec);
    }
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

private:
    std::filesystem::path saved_;
};

// One environment variable, set (or, with nullptr, unset) for the life of the
// scope. Changes to "TZ" take effect at once (tzset).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) saved_ = old;
        set(value);
    }
    ~ScopedEnv() { set(saved_ ? saved_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const char* value) {
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
        if (name_ == "TZ") ::tzset();
    }

private:
    std::string name_;
    std::optional<std::string> saved_;
};
