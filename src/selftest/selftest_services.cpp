/*
 * Defines the one shared table of command-line services that self-tests call.
 */
#include "selftest/selftest_services.h"

SelfTestServices theSelfTestServices;
