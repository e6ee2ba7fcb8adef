#pragma once
// Counts per height class (door, nose, middle): as a capacity, the slots of
// each class; as a payload, the stacks of each class. A middle stack may take
// a middle, nose or door slot, a nose stack a nose or door slot, a door stack
// only a door slot.
#include <cstdint>

struct N3 {
    uint8_t door = 0;
    uint8_t nose = 0;
    uint16_t middle = 0;

    bool operator==(const N3&) const = default;

    static int32_t total(const N3& n) { return int32_t{n.door} + int32_t{n.nose} + int32_t{n.middle}; }

    // The payload fits the capacity: its door count within the door slots,
    // door plus nose within door plus nose slots, and its total within the
    // capacity's total.
    static bool fits(const N3& capacity, const N3& payload) {
        return payload.door <= capacity.door &&
               int32_t{payload.door} + payload.nose <= int32_t{capacity.door} + capacity.nose &&
               total(payload) <= total(capacity);
    }

    // The capacity less a payload that fits it: door payload from door slots;
    // nose payload from nose slots, the shortfall from door slots; middle
    // payload from middle slots, the shortfall from nose slots, then door.
    static N3 remainder(const N3& capacity, const N3& payload) {
        int32_t door = int32_t{capacity.door} - payload.door;
        int32_t nose = capacity.nose;
        int32_t middle = capacity.middle;
        int32_t need = payload.nose;
        int32_t take = need < nose ? need : nose;
        nose -= take;
        door -= need - take;
        need = payload.middle;
        take = need < middle ? need : middle;
        middle -= take;
        need -= take;
        take = need < nose ? need : nose;
        nose -= take;
        door -= need - take;
        return N3{static_cast<uint8_t>(door), static_cast<uint8_t>(nose), static_cast<uint16_t>(middle)};
    }
};
