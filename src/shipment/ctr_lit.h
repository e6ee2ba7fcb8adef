#pragma once
// The light options of a container load: per loading section, the articles
// requested there (in pieces) and a traffic light per article of the load's
// article scope, shown on the article's row of the cargo-request panel. The
// section's two options decide which articles are lit at all: [0] those the
// section requests, [1] the others (any value but 0 means yes).
//
// Light values:
//   -1  not lit (no light shown)
//    4  lit, not judged yet
//    0  judged red: one more unit of the article cannot be loaded
//    2  judged green: it can
//
// Both records own their members by value; copies are deep. The request and
// light operations (ctr_lit_options.cpp in the skeleton solver) name
// articles by their index ja in theArtMaster; a ja that is not an article
// throws std::out_of_range "invalid vector subscript". Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"

struct CtrLitSection {
    JnMap requests;                       // ja -> requested pieces
    std::map<uint32_t, int8_t> lights;    // ja -> light
    std::vector<uint8_t> options{1, 0};   // light the requested, light the others
    std::map<uint32_t, WStr> names;       // ja -> the article's name when its light was added

    // requests := a copy of the map, then a light (addLight) for each of its
    // articles in ascending ja.
    void setRequests(const JnMap& map);
    // A new light -1 with the article's current name; an existing light and
    // its name stay.
    void addLight(uint32_t ja);
    // options := the given ones; a light whose option (options[0] for an
    // article with a request entry, even of 0 pieces, else options[1]) is 0
    // goes out (-1); with the option set an unlit light becomes 4, a lit one
    // keeps its value.
    void relight(const std::vector<uint8_t>& newOptions);
    // A light for each ja of the scope (in its order), then the lights and
    // requests of articles outside the scope are erased; names stay.
    void syncArticles(const std::vector<uint32_t>& scope);
    // The names entry of ja, inserted empty when absent.
    WStr& nameAt(uint32_t ja);
    // Moves requests and lights to the articles of the same names in a new
    // article master: by name in the tab (falling back to the catalog row),
    // or in the catalog for tab 0. Entries whose name finds no article are
    // dropped; requests meeting on one article add up, and of lights meeting
    // there the later (by old ja) wins. names is rebuilt from the lights.
    void reja(int32_t tab);
};

struct CtrLit {
    // The light cook probes each lit article when set; when clear it turns
    // every lit light red without probing.
    bool qOk = true;
    std::vector<CtrLitSection> sections;

    CtrLit() : sections(1) {}
    explicit CtrLit(int32_t n) : sections(static_cast<size_t>(n < 0 ? 0 : n)) {}

    // One default section left, qOk set.
    void reset();
    int32_t sectionCount() const { return static_cast<int32_t>(sections.size()); }
    // A default section at i (0..count); later sections move up. Past the
    // end: std::out_of_range "invalid vector subscript", nothing changed.
    void insertSection(int32_t i);
    // Removes section i; later sections move down. An i that is no section
    // throws as insertSection does.
    void eraseSection(int32_t i);
    // One section per map (new ones default, surplus ones dropped), section
    // i taking map i.
    void setRequests(const std::vector<JnMap>& maps);
    // Per section the requests in units: pieces / the article's pieces per
    // unit (integer division); entries of 0 units kept.
    std::vector<JnMap> requestsBySection() const;
    // Every section relit with its own options, then every lit light set to
    // 4 so that all are judged again.
    void relightAll();
    // Each section: syncArticles, then relight with its own options.
    void syncArticles(const std::vector<uint32_t>& scope);
};

// The article's pieces per unit (gArtNcp); an index that is no article
// throws std::out_of_range "invalid vector subscript".
int32_t ctrLitPiecesPerUnit(uint32_t ja);

// One request map per section, each count rounded down to whole units of
// the article (count - count mod pieces per unit) and zero counts dropped.
std::vector<JnMap> requestsOfCtrLit(CtrLit lit);
// Both lists without zero counts, the shorter padded with empty maps: equal
// map by map.
bool sameRequests(std::vector<JnMap> a, std::vector<JnMap> b);
