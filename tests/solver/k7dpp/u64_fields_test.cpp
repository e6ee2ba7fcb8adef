/*
 * Checks the packing of up to eight small integers into one 64-bit word, value i in bits 8i to
 * 8i+7. Packing takes only the first eight values and lets a value outside 0..255 spill, so a
 * separate check tells whether a list fits. Further functions read a field, sum or unpack the
 * first n fields, test whether a word needs no more than n fields, remove one field by moving the
 * higher ones down a byte, and lower one field modulo 256 without touching its neighbours.
 */
#include "solver/k7dpp/u64_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

uint64_t pack(const std::vector<int32_t>& v) { return gU64(v); }

TEST(U64FieldsTest, PacksValueIIntoBits8I) {
    struct Case {
        const char* name;
        std::vector<int32_t> values;
        uint64_t word;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one", {7}, 7},
        {"four", {1, 2, 3, 255}, 0xFF030201u},
        {"zero in the middle", {0, 9, 0, 4}, 0x04000900u},
        {"eight of 255", std::vector<int32_t>(8, 255), ~uint64_t{0}},
        {"eight rising", {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201u},
        {"a ninth is ignored", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0x0807060504030201u},
        // Not fitting: the value is sign-extended and spills upward.
        {"minus one", {-1}, ~uint64_t{0}},
        {"256 spills into field 1", {256}, 0x100u},
    };
    for (const Case& c : cases) EXPECT_EQ(pack(c.values), c.word) << c.name;
}

TEST(U64FieldsTest, WhatFitsTheEightBitFields) {
    EXPECT_TRUE(qFitsU64(std::vector<int32_t>{}));
    EXPECT_TRUE(qFitsU64(std::vector<int32_t>{0, 255, 17}));
    EXPECT_TRUE(qFitsU64(std::vector<int32_t>(8, 255)));
    EXPECT_FALSE(qFitsU64(std::vector<int32_t>{-1}));
    EXPECT_FALSE(qFitsU64(std::vector<int32_t>{3, 256}));
    EXPECT_FALSE(qFitsU64(std::vector<int32_t>(9, 1)));
}

TEST(U64FieldsTest, StructuralSize) {
    const uint64_t p = 0xFF030201u;
    // A word fits n fields when no bit at or above 8n is set; 0xFF030201 needs exactly four.
    EXPECT_TRUE(qU64FitsFields(p, 4));
    EXPECT_TRUE(qU64FitsFields(p, 8));
    EXPECT_FALSE(qU64FitsFields(p, 3));  // would drop the 255
    EXPECT_FALSE(qU64FitsFields(p, 0));
    // Zero fits even zero fields.
    EXPECT_TRUE(qU64FitsFields(0, 0));
    EXPECT_TRUE(qU64FitsFields(~uint64_t{0}, 8));
    EXPECT_FALSE(qU64FitsFields(~uint64_t{0}, 7));
}

TEST(U64FieldsTest, ReadsFieldsSumsAndVectors) {
    const uint64_t p = 0xFF030201u;
    EXPECT_EQ(gU64I(p, 0), 1);
    EXPECT_EQ(gU64I(p, 2), 3);
    EXPECT_EQ(gU64I(p, 3), 255);
    EXPECT_EQ(gU64I(p, 4), 0);
    EXPECT_EQ(gU64I(~uint64_t{0}, 7), 255);
    // 1 + 2 + 3 + 255 = 261; over three fields the 255 is left out, giving 6.
    EXPECT_EQ(gU64Sum(p, 4), 261);
    EXPECT_EQ(gU64Sum(p, 3), 6);
    EXPECT_EQ(gU64Sum(~uint64_t{0}, 8), 8 * 255);
    EXPECT_EQ(gU64Nums(p, 4), (std::vector<int32_t>{1, 2, 3, 255}));
    // Fields past the word's content read as 0.
    EXPECT_EQ(gU64Nums(p, 6), (std::vector<int32_t>{1, 2, 3, 255, 0, 0}));
    EXPECT_TRUE(gU64Nums(p, 0).empty());
}

TEST(U64FieldsTest, RemovingAFieldClosesTheGap) {
    const uint64_t q = 0x0807060504030201u;
    struct Case {
        int field;
        uint64_t word;
    };
    const std::vector<Case> cases = {
        {0, 0x0008070605040302u},
        {1, 0x0008070605040301u},
        {4, 0x0008070604030201u},
        {7, 0x0007060504030201u},  // the top field: no shift by 64 bits
    };
    for (const Case& c : cases) EXPECT_EQ(gU64IExcept(q, c.field), c.word) << "field " << c.field;
    // Removing the 02 in field 1 moves the 03 and the FF down a byte.
    EXPECT_EQ(gU64IExcept(0xFF030201u, 1), 0xFF0301u);
}

TEST(U64FieldsTest, LoweringAFieldLeavesTheOthers) {
    EXPECT_EQ(gU64Idn(0xFF030201u, 2, 2), 0xFF010201u);
    // 255 - 255 leaves field 3 at 0 and the lower fields unchanged.
    EXPECT_EQ(gU64Idn(0xFF030201u, 3, 255), 0x00030201u);
    // Field 7 drops from 0xFF to 0xFE; the other seven stay at 0xFF.
    EXPECT_EQ(gU64Idn(~uint64_t{0}, 7, 1), 0xFEFFFFFFFFFFFFFFu);
    // A field lowered below 0 wraps within itself and borrows nothing.
    EXPECT_EQ(gU64Idn(0x0500u, 0, 1), 0x05FFu);
    // Lowering by a negative amount raises the field.
    EXPECT_EQ(gU64Idn(0x0102u, 0, -3), 0x0105u);
}

}  // namespace
