/*
 * Checks a registry that static variables join under a name, with their first values, so that they
 * can be reset together, looked up and listed. Joining happens during static initialization,
 * before the tests run, and the tests share the same Holder statics.
 */
#include "platform/scene/static_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace stunt::platform {
namespace {

// A value with its own reset, counted, as a report that must forget what is in flight.
struct Resettable {
    int resets = 0;
    int payload = 7;
    void Reset() { ++resets; }
};

struct Holder {
    static int count;
    static float speed;
    static bool flag;
    static std::string text;
    static Resettable report;
};
// These definitions must stay above kHolderStatics: within one source file such statics initialize
// in order, and the registry has to see their first values.
int Holder::count = 3;
float Holder::speed = 1.5f;
bool Holder::flag = true;
std::string Holder::text = "first";
Resettable Holder::report;

const StaticRegistry::Join kHolderStatics{
    {"Holder.text", Holder::text},     {"Holder.count", Holder::count},
    {"Holder.speed", Holder::speed},   {"Holder.flag", Holder::flag},
    {"Holder.report", Holder::report},
};

TEST(StaticRegistry, ResetAllPutsBackFirstValuesAndCallsOwnResets) {
    Holder::count = 99;
    Holder::speed = -4;
    Holder::flag = false;
    Holder::text = "changed";
    Holder::report.payload = 42;
    // Taken as a base, since other ResetAll calls may already have counted.
    const int resets = Holder::report.resets;
    StaticRegistry::ResetAll();
    EXPECT_EQ(Holder::count, 3);
    EXPECT_FLOAT_EQ(Holder::speed, 1.5f);
    EXPECT_TRUE(Holder::flag);
    EXPECT_EQ(Holder::text, "first");
    // Its own Reset ran, and nothing copied over it.
    EXPECT_EQ(Holder::report.resets, resets + 1);
    EXPECT_EQ(Holder::report.payload, 42);
}

TEST(StaticRegistry, FindsByNameAndShowsWhereThePlainOnesAre) {
    ASSERT_NE(StaticRegistry::Find("Holder.count"), nullptr);
    EXPECT_EQ(std::get<int*>(StaticRegistry::Find("Holder.count")->plain), &Holder::count);
    EXPECT_EQ(std::get<float*>(StaticRegistry::Find("Holder.speed")->plain), &Holder::speed);
    EXPECT_EQ(std::get<bool*>(StaticRegistry::Find("Holder.flag")->plain), &Holder::flag);
    EXPECT_EQ(std::get<std::string*>(StaticRegistry::Find("Holder.text")->plain), &Holder::text);
    // A type with its own Reset offers no plain pointer, so the variant holds monostate.
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(StaticRegistry::Find("Holder.report")->plain));
    EXPECT_EQ(StaticRegistry::Find("Holder.missing"), nullptr);
}

TEST(StaticRegistry, ListsEveryValueByName) {
    std::string previous;
    int holders = 0;
    for (const StaticValue* value : StaticRegistry::All()) {
        // The comparison is strict, so a duplicate name fails as well as a wrong order; the join
        // itself lists text before count.
        EXPECT_LT(previous, value->name);
        previous = value->name;
        holders += value->name.starts_with("Holder.");
    }
    EXPECT_EQ(holders, 5);
}

}  // namespace
}  // namespace stunt::platform
