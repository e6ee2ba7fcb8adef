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
#include "solver/recipes/fill_records.h"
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
    // One pallet 1200 x 1000 x 600 by hand: a 2 x 2 layer of SKU a (500 x
    // 500 x 100 cartons, 0..100 high) under a 2 x 1 layer of SKU b (400 x 500
    // x 200 cartons, 100..300 high).
    static PltLayerSeq twoLayerPallet(int32_t a, int32_t b) {
        PltLayerSeq seq;
        seq.spec = PltSpec(1200, 1000, 600, 0);
        const auto layer = [](int32_t jSku, int32_t count, const Cuboid& box, int16_t nx, int16_t nz) {
            PltLayer l;
            l.jSku = jSku;
            l.jT = jtOf(jSku);
            l.count = count;
            l.skuQty[static_cast<uint32_t>(jSku)] = count;
            l.boxes.push_back(makeTBox(box, TPlacement{static_cast<uint32_t>(jtOf(jSku)), 0, nx, nz, 1}));
            l.recomputeExtent();
            return l;
        };
        seq.layers = {layer(a, 4, Cuboid(0, 0, 0, 1000, 1000, 100), 2, 2),
                      layer(b, 2, Cuboid(0, 0, 100, 800, 500, 300), 2, 1)};
        return seq;
    }
    static JnMap demandOf(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
        JnMap m;
        for (const auto& [jSku, n] : entries) m[static_cast<uint32_t>(jSku)] = n;
        return m;
    }

private:
    WorldStateScope world_;
};
