#pragma once
// Process-wide state that a test changes for its own length: the working
// folder, environment variables (the time zone among them) and any global
// value are put back as they were when the scope ends.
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

// A global value (the account profile, the settings) copied on construction
// and put back on destruction.
template <class T>
class ScopedRestore {
public:
    explicit ScopedRestore(T& target) : target_(target), saved_(target) {}
    ~ScopedRestore() { target_ = saved_; }
    ScopedRestore(const ScopedRestore&) = delete;
    ScopedRestore& operator=(const ScopedRestore&) = delete;

private:
    T& target_;
    T saved_;
};
