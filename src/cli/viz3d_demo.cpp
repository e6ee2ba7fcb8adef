/*
 * Prints three boxes (back, on top, in front), then the view vector for yaw 45 and pitch 25 and
 * the paint order of their indices.
 */
#include "cli/viz3d_demo.h"

#include <sstream>
#include <string>
#include <vector>

#include "drawing/viz3d_order.h"
#include "platform/console.h"

int runViz3dDemo() {
    console::out(std::string("Testing Viz3d sorting with view direction...\n"));
    const std::vector<Viz3dItem> items = {
        {Cuboid(0, 0, 0, 200, 200, 100), 0, 0, u"Box0_back"},
        {Cuboid(0, 0, 100, 200, 200, 200), 0, 1, u"Box1_top"},
        {Cuboid(0, 200, 0, 200, 400, 100), 0, 2, u"Box2_front"},
    };
    console::out(std::string("Before sorting:\n"));
    console::flush();
    printViz3dItems(items, u"Input");
    const ViewDir3d view = ViewDir3d::fromAngles(45, 25);
    std::ostringstream s;
    s << "\nView direction (45/25): dx=" << view.dx << " dz=" << view.dz << " dy=" << view.dy << "\n";
    s << "\nSorted order: ";
    // The indices are positions in items, so a correct sort ends with 2.
    for (uint32_t i : gViz3dSortedIs(items, view)) s << i << " ";
    s << "\nExpect Box2 (z=200-400) drawn LAST\n";
    console::out(s.str());
    console::flush();
    return 0;
}
