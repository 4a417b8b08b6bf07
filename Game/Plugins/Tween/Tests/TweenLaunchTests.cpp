// Argument tables and launching: pairs into tables, cleaning, the tint's child copies and the
// launch's refusal of a missing target. Expected behaviour is the tweening engine's documented one.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Color;
using OrvixEngine::Vector3;
// Builds argument tables, cleans them and launches with them, then reads the tables in the
// engine's running list. No frame is run here, so the checks see what the launch itself leaves,
// before a tween has moved or coloured its object. The list holds the newest launch at index 0,
// which is why expected orders read backwards. Table keys are compared in the lower-case form that
// cleaning gives them.
typedef OrvixEngine::GameObject Thing;

namespace
{
class TweenLaunchTest : public TweenWorld
{
};

// Even positions hold keys and odd ones values, so an odd count ends in a key without a value: 3
// gives key0, 1.0, key2. The position in the name keeps the keys distinct, so no pair is refused
// as a duplicate.
ManagedHashtable* TableOf(int32_t count)
{
    ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(uint64_t(count));
    for (int32_t i = 0; i < count; ++i)
        arguments->Elements()[i] = i % 2 == 0 ? Text(("key" + std::to_string(i)).c_str()) : Boxed(1.0f);
    return TweenEngine::BuildArgumentTable(arguments);
}

TEST_F(TweenLaunchTest, OddArgumentCountsLogTheErrorAndGiveNoTable)
{
    const struct
    {
        int32_t count;
        bool table;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    // The log is not cleared between cases, so the expected number of errors is a running total:
    // 0, 1, 1, 2.
    int32_t errors = 0;
    for (const auto& c : cases)
    {
        ManagedHashtable* table = TableOf(c.count);
        EXPECT_EQ(c.table, table != nullptr) << c.count;
        if (table != nullptr)
        {
            // Two arguments make one entry, and none make an empty table, which is not the null
            // that marks an error.
            EXPECT_EQ(c.count / 2, table->get_Count()) << c.count;
        }
        errors += c.table ? 0 : 1;
        EXPECT_EQ(errors, CountLogged("key and value pairs")) << c.count;
    }
}

// Keys are lowered without the culture: under a Turkish locale "TINT" still becomes "tint", not a
// text with a dotless i. Numbers become floats in the caller's table too.
TEST_F(TweenLaunchTest, CleaningLowersKeysWithoutTheCultureAndMakesNumbersFloats)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the text behind the returned pointer.
    const std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    // An integer and a double stand for the numbers that are not yet floats; the colour must come
    // through without being converted.
    ManagedHashtable* caller =
        Table({{"TINT", Boxed(Color{1, 0, 0, 1})}, {"Duration", Boxed(int32_t(2))}, {"startDelay", Boxed(0.5)}});
    ManagedHashtable* cleaned = TweenEngine::CleanArguments(caller);
    // Restored before the checks, so that the Turkish rules cover the cleaning alone and do not
    // reach later tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(cleaned->ContainsKey(TweenKeys::kTint));
    EXPECT_EQ(2.0f, ManagedUnbox<float>(cleaned->get_Item(TweenKeys::kDuration)));
    EXPECT_EQ(0.5f, ManagedUnbox<float>(cleaned->get_Item(TweenKeys::kStartDelay)));
    EXPECT_EQ(2.0f, ManagedUnbox<float>(caller->get_Item("Duration"))) << "the caller's table is converted too";
    EXPECT_FALSE(caller->ContainsKey(TweenKeys::kTint)) << "but keeps its own keys";

    // The two keys differ in casing alone: the caller's table can hold both, but once lowered they
    // are the same key and cleaning raises.
    ManagedHashtable* twice = Table({{"Tint", Boxed(1.0f)}, {"tint", Boxed(2.0f)}});
    EXPECT_EQ("ArgumentException", CatchRaised([&] { TweenEngine::CleanArguments(twice); }).className);
    ManagedHashtable* nullValue = Table({{"tint", nullptr}});
    EXPECT_EQ("NullReferenceException", CatchRaised([&] { TweenEngine::CleanArguments(nullValue); }).className);
}

// A tint on a parent whose two children have a child each: five tweens, each descendant before its
// parent, every copy marked; with withchildren false only one.
TEST_F(TweenLaunchTest, TintLaunchesOnEveryDescendantFirst)
{
    Thing* parent = NewObject("Parent");
    Thing* first = NewObject("First", parent);
    Thing* firstChild = NewObject("FirstChild", first);
    Thing* second = NewObject("Second", parent);
    Thing* secondChild = NewObject("SecondChild", second);
    TweenEngine::StartTintToEnd(parent, Table({{"tint", Boxed(Color{1, 0, 0, 1})}, {"duration", Boxed(1.0f)}}));
    ManagedArrayList* list = TweenEngine::RunningList();
    ASSERT_EQ(5, list->get_Count());
    // Read from the end, this is the launch order: firstChild, first, secondChild, second, parent.
    // A child's whole branch is launched before the next child's, and the parent comes last.
    Thing* const newestFirst[] = {parent, second, secondChild, first, firstChild};
    for (int32_t i = 0; i < 5; ++i)
    {
        auto* table = static_cast<ManagedHashtable*>(list->get_Item(i));
        EXPECT_EQ(newestFirst[i], table->get_Item(TweenKeys::kSubject)) << i;
        // The object the caller named is at index 0 and is the one without the mark; the four
        // descendants carry it.
        EXPECT_EQ(i != 0, table->ContainsKey(TweenKeys::kChildCopy)) << i;
        // The caller gave no curve, so the value 21 was put in by the tint launch, in the copies
        // as well.
        EXPECT_EQ(21, int32_t(ManagedUnbox<TweenCurve>(table->get_Item(TweenKeys::kCurve)))) << i;
    }
    // Empties the list, so that the next count covers the second launch alone.
    TweenEngine::StopAll();
    TweenEngine::StartTintToEnd(parent, Table({{"tint", Boxed(Color{1, 0, 0, 1})}, {"withchildren", Boxed(false)}}));
    EXPECT_EQ(1, TweenEngine::CountAll());
}

// A missing target is refused before its table enters the list: no table without a subject stays.
TEST_F(TweenLaunchTest, ANullTargetIsRefusedBeforeTheTableIsListed)
{
    EXPECT_EQ("NullReferenceException", CatchRaised(
                                            [&] {
                                                TweenEngine::Launch(nullptr, Table({{"duration", Boxed(1.0f)}}));
                                            })
                                            .className);
    // The exception by itself would not show this, since a table could have been listed before the
    // raise.
    EXPECT_EQ(0, TweenEngine::CountAll());
}

TEST_F(TweenLaunchTest, LaunchersNameTheirKindAndKeepTheCallersId)
{
    Thing* target = NewObject("Target");
    // The caller asks for QuadIn, yet the listed table holds curve 32: the kick launcher overrides
    // this key but leaves the caller's tweenid as it is.
    TweenEngine::StartKickLocation(
        target, Table({{"magnitude", Boxed(Vector3{1, 0, 0})}, {"curve", Text("QuadIn")}, {"tweenid", Text("mine")}}));
    TweenEngine::StartTransformTweenAFromValues(target, Vector3{1, 2, 3}, 1.0f);
    ManagedArrayList* list = TweenEngine::RunningList();
    ASSERT_EQ(2, list->get_Count());
    // The travel was launched second, so it comes first in the list.
    auto* travel = static_cast<ManagedHashtable*>(list->get_Item(0));
    auto* kick = static_cast<ManagedHashtable*>(list->get_Item(1));
    EXPECT_TRUE(ManagedTextEquals(ManagedAsString(travel->get_Item(TweenKeys::kFamily)), TweenKeys::kTravel));
    EXPECT_FALSE(travel->ContainsKey(TweenKeys::kCurve)) << "a travel launch leaves the curve to the default";
    EXPECT_EQ(32, int32_t(ManagedUnbox<TweenCurve>(kick->get_Item(TweenKeys::kCurve)))) << "kicks use no curve";
    EXPECT_TRUE(ManagedTextEquals(ManagedAsString(kick->get_Item(TweenKeys::kTweenId)), "mine"));
    // No id was passed for the travel, so the launch made one, 15 characters long.
    EXPECT_EQ(15, ManagedAsString(travel->get_Item(TweenKeys::kTweenId))->length);
    // Both launches count on the object at once, though neither has run a frame.
    EXPECT_EQ(2, TweenEngine::CountOnObject(target));
}
} // namespace
