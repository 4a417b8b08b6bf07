// The engine-internal helpers: the float limits as the math class reads them (the values are the
// documented single-precision limits), the object stack over the class library's stack, and the two
// internal attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/InternalUtilities.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::FloatLimits;
using OrvixEngine::MarkerAttribute;
using OrvixEngine::ObjectStack;
using OrvixEngine::TypeRuleAttribute;

TEST(FloatLimitsTest, HoldsTheSmallestNormalAndDenormalSinglesAndFlushesToZero)
{
    EXPECT_EQ(FloatLimits::SmallestNormal(), 1.17549435e-38f);
    EXPECT_EQ(FloatLimits::SmallestDenormal(), 1.401298e-45f);
    EXPECT_TRUE(FloatLimits::FlushToZero());
    // Three statics of the class, in the order the class initialiser sets them.
    const char* const names[] = {"smallestNormal", "smallestDenormal", "flushToZero"};
    const KestromClass* klass = FloatLimits::ManagedClass();
    ASSERT_EQ(klass->fields.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(klass->fields[i]->name, names[i]);
}

TEST(ObjectStackTest, StartsEmptyWithRoomForSixteenAndIsTheClassLibrarysStack)
{
    ObjectStack* stack = ObjectStack::New();
    EXPECT_EQ(KestromStackCount(stack), 0);
    EXPECT_EQ(KestromStackCapacity(stack), 16);
    EXPECT_TRUE(ScriptingClassIsSubclassOf(stack->klass, KestromStackClass()));
    // Newest first, past the first capacity; empty again, it refuses to pop and to peek.
    std::vector<KestromObject*> pushed;
    for (int i = 0; i < 20; ++i)
    {
        pushed.push_back(&KestromStringFromUTF8(std::to_string(i).c_str())->object);
        KestromStackPush(stack, pushed.back());
    }
    EXPECT_EQ(KestromStackCount(stack), 20);
    EXPECT_EQ(KestromStackPeek(stack), pushed.back());
    for (int i = 19; i >= 0; --i)
        EXPECT_EQ(KestromStackPop(stack), pushed[size_t(i)]) << i;
    EXPECT_EQ(CatchRaised([&] { KestromStackPop(stack); }).message, "Stack empty.");
    EXPECT_EQ(CatchRaised([&] { KestromStackPeek(stack); }).className, "InvalidOperationException");
    EXPECT_EQ(CatchRaised([] { KestromStackNew(-1); }).className, "ArgumentOutOfRangeException");
}

TEST(InternalAttributesTest, TypeRuleKeepsItsTextAndBothAreAttributes)
{
    TypeRuleAttribute* rule = TypeRuleAttribute::New(KestromStringFromUTF8("Only on arrays"));
    ASSERT_NE(rule->ToString(), nullptr);
    EXPECT_EQ(std::string(ScriptingStringToUTF8(rule->ToString()).c_str()), "Only on arrays");
    EXPECT_EQ(TypeRuleAttribute::New(static_cast<KestromString*>(nullptr))->ToString(), nullptr);

    // A rule given as an enumeration value keeps the value's name; a value without one, its number.
    KestromClass* rules =
        KestromDefineEnum(KestromDefineImage("InternalUtilitiesTests.dll"), "", "Rule", KestromCorlib().int32Class);
    KestromAddEnumValue(rules, "Anything", 0);
    KestromAddEnumValue(rules, "ArrayElement", 1);
    const struct
    {
        int32_t value;
        const char* text;
    } values[] = {{1, "ArrayElement"}, {0, "Anything"}, {7, "7"}, {-2, "-2"}};
    for (const auto& v : values)
    {
        auto* boxed = static_cast<OrvixEngine::BoxedEnum*>(KestromAllocateObject(rules));
        *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(boxed) + kKestromObjectHeaderSize) = v.value;
        EXPECT_EQ(std::string(ScriptingStringToUTF8(TypeRuleAttribute::New(boxed)->ToString()).c_str()), v.text);
    }
    for (KestromClass* klass : {TypeRuleAttribute::ManagedClass(), MarkerAttribute::ManagedClass()})
        EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, KestromCorlib().attributeClass)) << klass->name;
    EXPECT_EQ(MarkerAttribute::New()->klass, MarkerAttribute::ManagedClass());
}
} // namespace
