#pragma once
// Operations on ordered maps whose values own something that must be given
// back explicitly (a value type with a free() member) before the entry goes.

// Walks `map` in key order and, for every entry whose key `kept` does not
// contain, calls the value's free() and erases the entry; the entries whose
// keys `kept` holds stay as they were. `kept` is any map or set with
// contains(key). When a free() throws, its entry stays in the map and the
// exception passes on; the entries before it are already gone.
template <class Map, class Kept>
void freeNotIn(Map& map, const Kept& kept) {
    for (auto it = map.begin(); it != map.end();) {
        if (kept.contains(it->first)) {
            ++it;
            continue;
        }
        it->second.free();
        it = map.erase(it);
    }
}
