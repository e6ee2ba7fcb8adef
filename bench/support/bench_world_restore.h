#pragma once
// What a benchmark's world replaces: the account profile, the settings and
// the container, container-type and receiver masters are saved on
// construction; on destruction every master is reset and they are put back.
#include "config/account_profile.h"
#include "config/settings.h"
#include "load/rcv_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "solver/skeleton/global_resets.h"

class BenchWorldRestore {
public:
    BenchWorldRestore() = default;
    ~BenchWorldRestore() {
        resetAllMasters();
        theRcvMaster = rcv_;
        theCtrSpecMaster = specs_;
        theCtrMaster = ctrs_;
        theSettings = settings_;
        theAccountProfile = profile_;
    }
    BenchWorldRestore(const BenchWorldRestore&) = delete;
    BenchWorldRestore& operator=(const BenchWorldRestore&) = delete;

private:
    AccountProfile profile_ = theAccountProfile;
    Settings settings_ = theSettings;
    CtrMaster ctrs_ = theCtrMaster;
    CtrSpecMaster specs_ = theCtrSpecMaster;
    RcvMaster rcv_ = theRcvMaster;
};
