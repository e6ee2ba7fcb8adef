#pragma once
// The world of the pallet-plan tests: every master empty (the global reset),
// then the SKUs a test adds, each with a box type of its own size, weight and
// orientation rule. The container specs, the container rows and the settings
// come back as they were, so plain specs added by the layer makers do not
// pile up across tests.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/wstr.h"
#include "masters/tkey_cells.h"
#include "shipfiles/sku_master.h"
#include "shipment/pallet/pallet.h"
#include "solver/recipes/box_type.h"
#include "support/world_state_scope.h"

class PalletWorldTest : public MastersTest {
protected:
    // Appends a SKU of box type (l, w, h, weight) and returns its jSku.
    static int32_t addSku(int l, int w, int h, int32_t weight, bool upright, const WStr& fullName,
                          const WStr& shortName) {
        Sku sku;
        sku.jT = static_cast<int32_t>(internTKey(makeTKey(static_cast<int16_t>(l), static_cast<int16_t>(w),
                                                          static_cast<int16_t>(h), weight, upright, true)));
        sku.id9cn = fullName;
        sku.id5cn = shortName;
        theSkuMaster.push(sku);
        return static_cast<int32_t>(theSkuMaster.skus.size()) - 1;
    }
    static int32_t addSku(int l, int w, int h, int32_t weight, const WStr& fullName, const WStr& shortName) {
        return addSku(l, w, h, weight, true, fullName, shortName);
    }
    static int32_t addSku(int l, int w, int h, int32_t weight, const WStr& name) {
        return addSku(l, w, h, weight, true, name + u" product", name);
    }
    static int32_t jtOf(int32_t jSku) { return theSkuMaster.at(jSku).jT; }
    static JnMap demandOf(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
        JnMap m;
        for (const auto& [jSku, n] : entries) m[static_cast<uint32_t>(jSku)] = n;
        return m;
    }

private:
    WorldStateScope world_;
};
