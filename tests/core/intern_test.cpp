/*
 * Tests gic, gnc and gcc, which map equal vectors of uint32_t, int32_t and uint8_t to one stable
 * shared copy, and the theCacheFamilies census that records each newly interned key. CensusOn
 * resets that global census and turns it on for one test's scope, restoring the previous one
 * afterwards, so counts seen inside reflect only that test's new keys. Each test uses its own
 * prefix values, so its keys are new to the process and get counted. Two tests drive several
 * threads through the interners at once and check that racing threads agree on one address and one
 * census note per content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <map>
#include <set>
#include <thread>

#include "core/intern.h"
#include "core/jn_list.h"

namespace {

// Switches the census on with no families for one test, and puts the old
// census back afterwards.
class CensusOn {
public:
    // The old census is copied before it is replaced, so the destructor can put it back.
    CensusOn() : saved_(theCacheFamilies) {
        theCacheFamilies = CacheFamilies{};
        theCacheFamilies.enabled = true;
    }
    ~CensusOn() { theCacheFamilies = saved_; }
    // Answers 0 for a family never noted, without inserting one.
    int32_t count(const std::string& family) const {
        const auto it = theCacheFamilies.families.find(family);
        return it == theCacheFamilies.families.end() ? 0 : it->second.count;
    }

private:
    CacheFamilies saved_;
};

TEST(Intern, EqualContentsShareOneStableCopy) {
    const std::vector<uint32_t> a{0x51000001u, 7, 9};
    const auto* p = gic(a);
    // Grow the table well past its first capacity: the first copy stays put.
    for (uint32_t k = 0; k < 5000; ++k) gic({0x51000002u, k});
    EXPECT_EQ(gic(a), p);
    EXPECT_EQ(*p, a);
    EXPECT_NE(gic({9, 7, 0x51000001u}), p) << "order is part of the content";

    const auto* n = gnc({-5, 0x51000001});
    EXPECT_EQ(gnc({-5, 0x51000001}), n);
    EXPECT_NE(gnc({5, 0x51000001}), n);
    const auto* b = gcc({1, 2, 255});
    EXPECT_EQ(gcc({1, 2, 255}), b);
    EXPECT_NE(gcc({1, 2}), b) << "a prefix is another sequence";
}

TEST(Intern, EmptyInputsGiveTheSharedEmptySequenceWithoutCensus) {
    const auto* ei = gic({});
    const auto* en = gnc({});
    const auto* eb = gcc({});
    // The empty sequences are fetched before the census starts, and fetching them again inside it
    // notes nothing; only the one new gic key counts.
    CensusOn census;
    gic({0x52000001u});
    EXPECT_EQ(gic({}), ei);
    EXPECT_EQ(gnc({}), en);
    EXPECT_EQ(gcc({}), eb);
    EXPECT_EQ(gicOfSet({}), ei);
    EXPECT_TRUE(ei->empty() && en->empty() && eb->empty());
    EXPECT_EQ(census.count("gic"), 1);
    EXPECT_EQ(census.count("gnc"), 0);
    EXPECT_EQ(census.count("gcc"), 0);
}

TEST(Intern, GicOfSetIsAscending) {
    EXPECT_EQ(gicOfSet({0x53000009u, 0x53000001u, 0x53000005u}),
              gic({0x53000001u, 0x53000005u, 0x53000009u}));
}

TEST(Intern, SerialsFollowCreationOrder) {
    // Empty sequences have serial 0; each new content gets a larger serial than earlier ones in
    // its family, and interning equal contents again keeps the first serial.
    EXPECT_EQ(internSerial(gic({})), 0u);
    EXPECT_EQ(internSerial(gnc({})), 0u);
    EXPECT_EQ(internSerial(gcc({})), 0u);
    const auto* first = gic({0x54000001u});
    const auto* second = gic({0x54000002u});
    EXPECT_GT(internSerial(first), 0u);
    EXPECT_LT(internSerial(first), internSerial(second));
    EXPECT_EQ(internSerial(gic({0x54000001u})), internSerial(first));
    const auto* n1 = gnc({0x54000001});
    const auto* n2 = gnc({0x54000002});
    EXPECT_LT(internSerial(n1), internSerial(n2));
    const auto* b1 = gcc({0x54, 1});
    const auto* b2 = gcc({0x54, 2});
    EXPECT_LT(internSerial(b1), internSerial(b2));
}

TEST(Intern, KeyTexts) {
    // Key text is the length followed by at most eight values in decimal: twelve values print as
    // 12 and the first eight.
    EXPECT_EQ(gncKeyText({3, -1}), u"2 3 -1");
    EXPECT_EQ(gncKeyText({-5}), u"1 -5");
    EXPECT_EQ(gncKeyText({INT32_MIN}), u"1 -2147483648");
    EXPECT_EQ(gicKeyText({4294967295u, 0}), u"2 4294967295 0");
    EXPECT_EQ(gccKeyText({}), u"0");
    EXPECT_EQ(gccKeyText({255, 0, 1, 2, 3, 4, 5, 6, 7, 8}), u"10 255 0 1 2 3 4 5 6");
    EXPECT_EQ(gicKeyText({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), u"12 0 1 2 3 4 5 6 7");
}

TEST(Intern, CensusCountsNewKeysAndKeepsTwentySamples) {
    CensusOn census;
    for (int32_t k = 0; k < 25; ++k) gnc({0x55000000 + k, -k});
    // Every key is already interned on this pass, so neither count nor samples change.
    for (int32_t k = 0; k < 25; ++k) gnc({0x55000000 + k, -k});  // hits note nothing
    const CacheFamily& f = theCacheFamilies.families.at("gnc");
    EXPECT_EQ(f.count, 25);
    // Only the first twenty new keys leave a sample, in creation order, while the count goes on to
    // 25.
    ASSERT_EQ(f.samples.size(), 20u);
    EXPECT_EQ(f.samples[0], u"2 1426063360 0");
    EXPECT_EQ(f.samples[19], u"2 1426063379 -19");
    EXPECT_EQ(census.count("gic"), 0);
}

TEST(Intern, CensusOffRecordsNothing) {
    CacheFamilies saved = theCacheFamilies;
    theCacheFamilies = CacheFamilies{};
    gic({0x56000001u, 2});
    gcc({0x56, 1});
    JnList::one(0x56000002u, 3);
    EXPECT_TRUE(theCacheFamilies.families.empty());
    theCacheFamilies = saved;
}

TEST(Intern, NoteAppendsSamplesAfterCount) {
    CacheFamilies census;
    // note raises a family's count and appends its sample; families is ordered by name, so
    // "DppMemo.cookDpp" comes before "theBMemo".
    census.note("theBMemo", u"a");
    census.note("theBMemo", u"b");
    census.note("DppMemo.cookDpp", u"c");
    ASSERT_EQ(census.families.size(), 2u);
    EXPECT_EQ(census.families.begin()->first, "DppMemo.cookDpp");
    EXPECT_EQ(census.families["theBMemo"].count, 2);
    EXPECT_EQ(census.families["theBMemo"].samples, (std::vector<WStr>{u"a", u"b"}));
}

// Threads that race to intern the same new contents note each of them once.
TEST(Intern, ConcurrentInterningNotesEachNewKeyOnce) {
    constexpr int kThreads = 4;
    constexpr uint32_t kKeys = 500;
    CensusOn census;
    std::barrier start(kThreads);
    auto work = [&](int t) {
        start.arrive_and_wait();
        for (uint32_t step = 0; step < kKeys; ++step) {
            // Even threads walk keys upward and odd ones downward, so threads meet on keys that
            // none has interned yet.
            const uint32_t k = (t % 2 == 0) ? step : kKeys - 1 - step;
            gic({0x58000000u, k});
            // Each list interns its one-id sequence, another gic key per k, and its counts, which
            // are the same for every k, so gnc notes them once.
            JnList::one(0x58000000u + k, 0x58000000);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (auto& th : threads) th.join();
    EXPECT_EQ(census.count("gic"), int32_t{2 * kKeys});  // {0x58000000, k} and {0x58000000 + k}
    EXPECT_EQ(census.count("gnc"), 1);                   // {0x58000000}
    EXPECT_EQ(census.count("gjnc"), int32_t{kKeys});
    // With 1000 new gic keys, the sample list stops at kMaxSamples.
    EXPECT_EQ(theCacheFamilies.families.at("gic").samples.size(), CacheFamilies::kMaxSamples);
}

// Several threads intern the same and their own contents at once, each in
// its own order: every content ends with exactly one canonical address, and
// every canonical copy holds its content.
TEST(Intern, ConcurrentInterningGivesOneAddressPerContent) {
    constexpr int kThreads = 8;
    constexpr uint32_t kShared = 3000;
    constexpr uint32_t kOwn = 800;
    struct Seen {
        std::vector<const std::vector<uint32_t>*> ids;
        std::vector<const std::vector<int32_t>*> counts;
        std::vector<const std::vector<uint8_t>*> bytes;
        std::vector<const JnList*> lists;
        std::vector<const JnList*> own;
    };
    std::vector<Seen> seen(kThreads);
    std::barrier start(kThreads);
    auto work = [&](int t) {
        Seen& s = seen[t];
        // Each thread sizes its own slots before the barrier, so the shared loop only interns.
        s.ids.resize(kShared);
        s.counts.resize(kShared);
        s.bytes.resize(kShared);
        s.lists.resize(kShared);
        start.arrive_and_wait();
        for (uint32_t step = 0; step < kShared; ++step) {
            // Odd threads walk backwards, so that threads meet on new keys.
            const uint32_t k = (t % 2 == 0) ? step : kShared - 1 - step;
            s.ids[k] = gic({0x57000000u, k, k % 7});
            s.counts[k] = gnc({-int32_t(k), 0x57});
            s.bytes[k] = gcc({0x57, uint8_t(k), uint8_t(k >> 8)});
            JnMap m{{k, 1}, {k + 1, int32_t(k % 5) + 1}};
            s.lists[k] = JnList::fromMap(m);
            // Own lists use ids offset by t * kOwn that no other thread touches, so they must be
            // distinct from one another and from the shared lists.
            if (step < kOwn) s.own.push_back(JnList::two(0x57100000u + t * kOwn + step, 1, 0x57000000u, 2));
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (auto& th : threads) th.join();

    std::set<const void*> distinct;
    std::set<uint64_t> listSerials;
    for (uint32_t k = 0; k < kShared; ++k) {
        for (int t = 1; t < kThreads; ++t) {
            // Every thread must have received thread 0's address for each shared key.
            ASSERT_EQ(seen[t].ids[k], seen[0].ids[k]) << k;
            ASSERT_EQ(seen[t].counts[k], seen[0].counts[k]) << k;
            ASSERT_EQ(seen[t].bytes[k], seen[0].bytes[k]) << k;
            ASSERT_EQ(seen[t].lists[k], seen[0].lists[k]) << k;
        }
        EXPECT_EQ(*seen[0].ids[k], (std::vector<uint32_t>{0x57000000u, k, k % 7}));
        EXPECT_EQ(*seen[0].counts[k], (std::vector<int32_t>{-int32_t(k), 0x57}));
        EXPECT_EQ(*seen[0].bytes[k], (std::vector<uint8_t>{0x57, uint8_t(k), uint8_t(k >> 8)}));
        EXPECT_EQ(*JnList::ids(seen[0].lists[k]), (std::vector<uint32_t>{k, k + 1}));
        distinct.insert(seen[0].lists[k]);
        // Serials of the shared lists are gathered so that the own lists are checked against them
        // as well.
        listSerials.insert(seen[0].lists[k]->serial);
        // After the race, interning again still answers the same address.
        EXPECT_EQ(gic({0x57000000u, k, k % 7}), seen[0].ids[k]);
    }
    for (const Seen& s : seen) {
        for (const JnList* l : s.own) {
            EXPECT_TRUE(distinct.insert(l).second) << "own lists never collide";
            EXPECT_TRUE(listSerials.insert(l->serial).second) << "one serial per stored list";
        }
    }
    // One address per shared key plus one per own list: 3000 + 8 * 800 = 9400.
    EXPECT_EQ(distinct.size(), size_t{kShared} + size_t{kThreads} * kOwn);
}

}  // namespace
