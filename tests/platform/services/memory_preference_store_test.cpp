#include "platform/services/memory_preference_store.h"

#include <gtest/gtest.h>

namespace stunt::platform {
namespace {

// The durable store follows the same rules; these pin them down for the in-memory one that tests
// use in its place.
TEST(MemoryPreferenceStore, AKeyHoldsOneTypedValueAndOtherReadsSeeItAbsent) {
    MemoryPreferenceStore store;
    EXPECT_FALSE(store.HasKey("Cash"));
    EXPECT_EQ(store.GetInt("Cash"), 0);
    EXPECT_EQ(store.GetFloat("Cash"), 0.0f);
    EXPECT_EQ(store.GetInt("Cash", 9), 9);

    store.SetInt("Cash", 500);
    EXPECT_TRUE(store.HasKey("Cash"));
    EXPECT_EQ(store.GetInt("Cash"), 500);
    EXPECT_EQ(store.GetFloat("Cash", 1.5f), 1.5f);

    // Writing the other type replaces the value and its type.
    store.SetFloat("Cash", 0.5f);
    EXPECT_EQ(store.GetFloat("Cash"), 0.5f);
    EXPECT_EQ(store.GetInt("Cash", -1), -1);
    EXPECT_TRUE(store.HasKey("Cash"));

    store.DeleteKey("Cash");
    store.DeleteKey("never written");
    EXPECT_FALSE(store.HasKey("Cash"));
    EXPECT_EQ(store.GetFloat("Cash"), 0.0f);
    EXPECT_TRUE(store.Values().empty());
}

}  // namespace
}  // namespace stunt::platform
