#include "config/account_profile.h"

AccountProfile theAccountProfile;
