/*
 * Sets one variable, overwriting it; a null or empty value unsets it.
 */
#include "platform/process_env.h"

#include <cstdlib>

void setProcessEnv(const char* name, const char* value) {
    if (value == nullptr || *value == '\0')
        ::unsetenv(name);
    else
        ::setenv(name, value, 1);
}
