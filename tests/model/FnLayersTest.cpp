/*
 * Tests how FN functions set on the Default layer are copied onto the Fn1 and Fn2 layers.
 * FnCopiesForDefaultKey works out the copies from one key's old and new Default codes.
 * CompleteFnCopies applies the same rule to a whole configuration and returns how many keys it
 * changed. The second test starts from ResetLayers and addresses cells by key index through
 * KeyPositionOf.
 */
#include "model/FnLayers.h"

#include <gtest/gtest.h>

#include "model/KeyPositions.h"

namespace r27 {
namespace {

constexpr KeyAssignmentCode Fn1 = 0x00FF;
constexpr KeyAssignmentCode StickyFn2WithAlt = 0xE2FA;
constexpr KeyAssignmentCode A = 0x0004;
constexpr KeyAssignmentCode Empty = NoAssignment;

struct AssignCase {
    KeyAssignmentCode old;
    KeyAssignmentCode code;
    std::optional<KeyAssignmentCode> fn1;
    std::optional<KeyAssignmentCode> fn2;
};

TEST(FnLayers, ADefaultKeyCarriesItsFnFunctionToItsLayerAndTakesItBack) {
    // Each row reads old code, new code, expected Fn1 copy, expected Fn2 copy, where nullopt means
    // no copy for that layer. For example, Fn1 replaced by StickyFn2WithAlt clears Fn1 to Empty
    // and gives Fn2 the new code, while A to Empty touches neither layer.
    const AssignCase cases[] = {
        {Empty, Fn1, Fn1, std::nullopt},
        {Empty, StickyFn2WithAlt, std::nullopt, StickyFn2WithAlt},
        {Fn1, Empty, Empty, std::nullopt},
        {Fn1, A, Empty, std::nullopt},
        {Fn1, StickyFn2WithAlt, Empty, StickyFn2WithAlt},
        {StickyFn2WithAlt, Fn1, Fn1, Empty},
        {Fn1, Fn1, Fn1, std::nullopt},
        {A, Empty, std::nullopt, std::nullopt},
        {Empty, Empty, std::nullopt, std::nullopt},
    };
    for (const AssignCase& c : cases) {
        const FnCopies copies = FnCopiesForDefaultKey(c.old, c.code);
        EXPECT_EQ(copies.fn1, c.fn1) << std::hex << c.old << " -> " << c.code;
        EXPECT_EQ(copies.fn2, c.fn2) << std::hex << c.old << " -> " << c.code;
    }
}

TEST(FnLayers, CompletingGivesEachFnKeyItsCopyAndCountsTheKeysChanged) {
    DeviceConfiguration configuration;
    configuration.ResetLayers();
    const auto set = [&](LayerIndex layer, std::size_t key, KeyAssignmentCode code) {
        const KeyPosition at = KeyPositionOf(key);
        configuration.SetCell(std::size_t(layer), at.column, at.row, code);
    };
    const auto cell = [&](LayerIndex layer, std::size_t key) {
        const KeyPosition at = KeyPositionOf(key);
        return configuration.Cell(std::size_t(layer), at.column, at.row);
    };
    set(LayerIndex::Default, 22, Fn1);
    set(LayerIndex::Fn1, 22, A); // what another tool left there
    set(LayerIndex::Default, 3, StickyFn2WithAlt);
    set(LayerIndex::Default, 4, Fn1);
    set(LayerIndex::Fn1, 4, Fn1); // already complete
    set(LayerIndex::Fn2, 9, A);   // no FN key on Default: left alone

    // Two keys change. Key 22 gets Fn1 in place of the A left there, and key 3 gets the sticky
    // code on Fn2. Key 4 is already complete, and key 9 has no FN key on Default.
    EXPECT_EQ(CompleteFnCopies(configuration), 2u);
    EXPECT_EQ(cell(LayerIndex::Fn1, 22), Fn1);
    EXPECT_EQ(cell(LayerIndex::Fn2, 3), StickyFn2WithAlt);
    EXPECT_EQ(cell(LayerIndex::Fn1, 3), Empty);
    EXPECT_EQ(cell(LayerIndex::Fn2, 9), A);
    // A second pass finds nothing left to copy.
    EXPECT_EQ(CompleteFnCopies(configuration), 0u);
}

} // namespace
} // namespace r27
