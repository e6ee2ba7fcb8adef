#pragma once
// Self-tests of the order choice offered when a unit-load shipment saved
// with its orders is opened again (category SavedOrderSnapshot): the saved
// orders chosen explicitly, ignored (the adapted copy that must be saved
// under a new name), replaced by another order workbook (also through the
// replay engine's "OpenShipment"), and saved orders that are unusable or
// carry an invalid or legacy order marker.
//
// Both tests run one body, for the account vamo0 (id 0) and for forp (id 8).
// It works in the folder "saved_shipment_open_choices_test" below the
// working folder, removed at the end, and puts the receivers, the account
// profile, the settings and the plan pages back, also when a check fails;
// the masters keep its fixture. The first failing check throws
// std::runtime_error with its sentence.

void testSavedOrderSnapshotOpenChoices();
void testSavedOrderSnapshotForpOpenChoices();
