#pragma once
// The pallet plans of the J7 edition, the one header callers include: specs
// and loads (plt_spec.h), layers and layer sequences (plt_layer.h), the plan
// with its building, summary and display (plt_load_plan.h), and the layer
// makers the builder uses (layer_makers.h).
#include "shipment/pallet/layer_makers.h"
#include "shipment/pallet/plt_layer.h"
#include "shipment/pallet/plt_load_plan.h"
#include "shipment/pallet/plt_spec.h"
