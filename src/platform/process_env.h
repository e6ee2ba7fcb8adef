#pragma once
// The process environment: one variable set or cleared.

// Sets the variable to the value; an empty value clears it.
void setProcessEnv(const char* name, const char* value);
