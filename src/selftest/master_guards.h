#pragma once
// Scope guards of the self-tests for the container masters, the shipment
// requirement switches, and the account profile with the settings: each
// keeps a copy of its state when made and assigns it back when the test's
// scope ends, also while an exception unwinds it.
// They clear no cache; a test that needs the solver memos rebuilt calls a
// world again.
#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"

// The shipment requirement's net volume rate and its CP receiver auto-select
// switch; both are written back into theSettings.
class ShipmentReqGuard {
public:
    ShipmentReqGuard()
        : netVolRate_(theSettings.shipmentReq.netVolRate.value),
          cpRcvAutoSelect_(theSettings.shipmentReq.cpRcvAutoSelect.value) {}
    ~ShipmentReqGuard() {
        theSettings.shipmentReq.netVolRate.value = netVolRate_;
        theSettings.shipmentReq.cpRcvAutoSelect.value = cpRcvAutoSelect_;
    }
    ShipmentReqGuard(const ShipmentReqGuard&) = delete;
    ShipmentReqGuard& operator=(const ShipmentReqGuard&) = delete;

private:
    decltype(ShipmentReqSettings::netVolRate.value) netVolRate_;
    decltype(ShipmentReqSettings::cpRcvAutoSelect.value) cpRcvAutoSelect_;
};

// The container types (theCtrSpecMaster).
class CtrSpecMasterGuard {
public:
    CtrSpecMasterGuard() : specs_(theCtrSpecMaster) {}
    ~CtrSpecMasterGuard() { theCtrSpecMaster = specs_; }
    CtrSpecMasterGuard(const CtrSpecMasterGuard&) = delete;
    CtrSpecMasterGuard& operator=(const CtrSpecMasterGuard&) = delete;

private:
    CtrSpecMaster specs_;
};

// The container rows and the container types, put back in that order.
class CtrMastersGuard {
public:
    CtrMastersGuard() : master_(theCtrMaster), specs_(theCtrSpecMaster) {}
    ~CtrMastersGuard() {
        theCtrMaster = master_;
        theCtrSpecMaster = specs_;
    }
    CtrMastersGuard(const CtrMastersGuard&) = delete;
    CtrMastersGuard& operator=(const CtrMastersGuard&) = delete;

private:
    CtrMaster master_;
    CtrSpecMaster specs_;
};

// Puts the account profile and the settings back when the test ends.
class ProfileSettingsScope {
public:
    ProfileSettingsScope() : profile_(theAccountProfile), settings_(theSettings) {}
    ~ProfileSettingsScope() {
        theSettings = settings_;
        theAccountProfile = profile_;
    }
    ProfileSettingsScope(const ProfileSettingsScope&) = delete;
    ProfileSettingsScope& operator=(const ProfileSettingsScope&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};
