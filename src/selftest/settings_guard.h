#pragma once
// Keeps theSettings as it was when made and puts it back when it ends, on
// every way out of a self-test.
#include "config/settings.h"

class SettingsGuard {
public:
    SettingsGuard() = default;
    ~SettingsGuard() { theSettings = saved_; }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    Settings saved_ = theSettings;
};
