// The kinds' parameter table: its sizes, the shared groups and the one key with two types. The
// counts are the documented ones.
#include <gtest/gtest.h>

#include <set>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenParameterTypes.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
// Checks the table that gives each event kind its parameter keys and their value types, without
// launching a tween. The first test reads the whole table through ByKind and pins its totals, so a
// key added to or dropped from a kind shows up as a changed count. The second asks Lookup for
// single pairs of kind and key, both absent and present ones.
class TweenParameterTypesTest : public TweenWorld
{
};

TEST_F(TweenParameterTypesTest, ThirtySixKindsHoldSixHundredAndOneEntriesOverFortyThreeKeys)
{
    const auto& byKind = TweenParameterTypes::ByKind();
    ASSERT_EQ(byKind.size(), 36u);
    size_t entries = 0;
    std::set<std::string> keys;
    // A key is counted in entries once for each kind that holds it, but in the set once overall.
    // Giving one more kind a key that others already hold therefore moves 601 to 602 and leaves 43
    // alone.
    for (const auto& [kind, parameters] : byKind)
    {
        entries += parameters.size();
        for (const auto& [key, type] : parameters)
            keys.insert(key);
    }
    EXPECT_EQ(entries, 601u);
    EXPECT_EQ(keys.size(), 43u);
    const struct
    {
        TweenEventKind kind;
        size_t count;
    } sizes[] = {{TweenEventKind::TravelToEnd, 27},  {TweenEventKind::PlayClip, 14},
                 {TweenEventKind::FadeFollow, 3},    {TweenEventKind::FaceFollow, 3},
                 {TweenEventKind::KickLocation, 22}, {TweenEventKind::JitterSize, 17}};
    for (const auto& size : sizes)
        EXPECT_EQ(byKind.at(int32_t(size.kind)).size(), size.count) << int32_t(size.kind);
    // Each pair of a launcher and its return takes the same keys.
    for (int32_t kind : {0, 3, 5, 8, 11, 14, 16, 22, 24, 27, 29})
        EXPECT_EQ(byKind.at(kind), byKind.at(kind + 1)) << kind;
}

TEST_F(TweenParameterTypesTest, MissingKeysAndKindsAreNotFoundAndMagnitudeHasTwoTypes)
{
    // The rows fail for different reasons: a key the kind does not take, a key that differs in its
    // capital letter ("Duration"), and a kind number, 36, that has no entry at all.
    const struct
    {
        int32_t kind;
        const char* key;
    } missing[] = {
        {int32_t(TweenEventKind::PlayClip), "duration"},    {int32_t(TweenEventKind::KickSize), "curve"},
        {int32_t(TweenEventKind::JitterLocation), "curve"}, {int32_t(TweenEventKind::SizeFollow), "startdelay"},
        {int32_t(TweenEventKind::TravelToEnd), "Duration"}, {36, "duration"}};
    for (const auto& m : missing)
        EXPECT_EQ(CatchRaised([&] { TweenParameterTypes::Lookup(m.kind, m.key); }).className, "KeyNotFoundException")
            << m.kind << " " << m.key;
    // The type depends on the kind as well as the key: "magnitude" is one number for a fade but a
    // vector for a travel offset, so it cannot be resolved from the key alone.
    EXPECT_EQ(TweenParameterTypes::Lookup(int32_t(TweenEventKind::FadeToEnd), "magnitude"), TweenValueType::Float);
    EXPECT_EQ(TweenParameterTypes::Lookup(int32_t(TweenEventKind::TravelOffset), "magnitude"), TweenValueType::Vector3);
    EXPECT_EQ(TweenParameterTypes::Lookup(int32_t(TweenEventKind::KickSize), "location"),
              TweenValueType::Vector3OrTransform);
    EXPECT_EQ(TweenParameterTypes::Lookup(int32_t(TweenEventKind::TravelToEnd), "route"), TweenValueType::RouteValue);
    EXPECT_EQ(TweenParameterTypes::Lookup(int32_t(TweenEventKind::TintToEnd), "finishmessagesubject"),
              TweenValueType::GameObject);
}
} // namespace
