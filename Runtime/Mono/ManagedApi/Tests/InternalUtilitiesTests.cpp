// The engine-internal helpers: the float limits as the math class reads them (the values are the
// documented single-precision limits), and the two internal attributes.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedApi/CoreModule/InternalUtilities.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::FloatLimits;
using OrvixEngine::MarkerAttribute;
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

TEST(InternalAttributesTest, TypeRuleKeepsItsTextAndBothAreAttributes)
{
    TypeRuleAttribute* rule = TypeRuleAttribute::New(KestromStringFromUTF8("Only on arrays"));
    ASSERT_NE(rule->ToString(), nullptr);
    EXPECT_EQ(std::string(ScriptingStringToUTF8(rule->ToString()).c_str()), "Only on arrays");
    EXPECT_EQ(TypeRuleAttribute::New(nullptr)->ToString(), nullptr);
    for (KestromClass* klass : {TypeRuleAttribute::ManagedClass(), MarkerAttribute::ManagedClass()})
        EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, KestromCorlib().attributeClass)) << klass->name;
    EXPECT_EQ(MarkerAttribute::New()->klass, MarkerAttribute::ManagedClass());
}
} // namespace
