// The managed API's marker attributes: a parameter default compares and hashes through its value's
// own virtual Equals and GetHashCode (the class library's Object ones unless a class overrides
// them), and the docs-hidden marker is a plain attribute.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedApi/CoreModule/ApiAttributes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
using OrvixEngine::DocsHiddenAttribute;
using OrvixEngine::ParameterDefaultAttribute;

// A value class with equality by value: two degrees are equal when they hold the same number, and
// hash to it.
struct Degrees : KestromObject
{
    int32_t m_Value;
    // The class is compared before the cast, so the number is read only from another Degrees; null
    // and objects of other classes are unequal.
    bool Equals(KestromObject* other)
    {
        return other != nullptr && other->klass == klass && static_cast<Degrees*>(other)->m_Value == m_Value;
    }
    int32_t GetHashCode() { return m_Value; }
    // Both methods are declared virtual and overriding, so a call made through Object's Equals or
    // GetHashCode lands here. Without that, two objects holding 5 would be compared by identity
    // and the attribute tests would fail.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<Degrees>(KestromDefineImage("Assembly-ApiAttributesTests.dll"), "", "Degrees",
                                            nullptr)
                .Field<&Degrees::m_Value>("m_Value")
                .Method<&Degrees::Equals>("Equals", kKestromMethodVirtual)
                .Overriding()
                .Method<&Degrees::GetHashCode>("GetHashCode", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
    // Each call allocates a new object, so two results can be equal only through their number,
    // never by being the same object.
    static Degrees* New(int32_t value)
    {
        auto* degrees = static_cast<Degrees*>(KestromAllocateObject(ManagedClass()));
        degrees->m_Value = value;
        return degrees;
    }
};

// Starts from Object's method and lets the target's class choose the override, which is the route
// a caller takes when it knows nothing of the attribute's type.
bool VirtualEquals(KestromObject* target, KestromObject* other)
{
    return ManagedVirtualCall<bool>(target, KestromCorlib().objectEquals, other);
}

int32_t VirtualHash(KestromObject* target)
{
    return ManagedVirtualCall<int32_t>(target, KestromCorlib().objectGetHashCode);
}

TEST(ParameterDefaultAttributeTest, EqualityFollowsTheFirstValuesOwnEquals)
{
    KestromObject* plain = KestromAllocateObject(KestromCorlib().objectClass);
    KestromObject* otherPlain = KestromAllocateObject(KestromCorlib().objectClass);
    // In each row, value goes into the attribute under test and other is what that attribute is
    // compared with. A bare Degrees(5) is unequal to an attribute holding 5, because the other
    // side must be an attribute too; null is unequal even to an attribute without a value.
    const struct
    {
        const char* what;
        KestromObject* value;
        KestromObject* other;
        bool equal;
    } cases[] = {
        {"both without a value", nullptr, ParameterDefaultAttribute::New(nullptr), true},
        {"equal values, two objects", Degrees::New(5), ParameterDefaultAttribute::New(Degrees::New(5)), true},
        {"different values", Degrees::New(5), ParameterDefaultAttribute::New(Degrees::New(6)), false},
        {"no value against a value", nullptr, ParameterDefaultAttribute::New(Degrees::New(5)), false},
        {"a value against none", Degrees::New(5), ParameterDefaultAttribute::New(nullptr), false},
        {"the same plain object", plain, ParameterDefaultAttribute::New(plain), true},
        {"two plain objects: identity", plain, ParameterDefaultAttribute::New(otherPlain), false},
        {"another attribute class", nullptr, DocsHiddenAttribute::New(), false},
        {"a value that is no attribute", Degrees::New(5), Degrees::New(5), false},
        {"null", nullptr, nullptr, false},
    };
    for (const auto& test : cases)
    {
        // A new attribute is made for each row, so no row passes because both sides are the same
        // attribute. In "the same plain object" two attributes share one value, and it is the
        // value's identity that makes them equal.
        ParameterDefaultAttribute* attribute = ParameterDefaultAttribute::New(test.value);
        EXPECT_EQ(attribute->Equals(test.other), test.equal) << test.what;
        // Through Object's virtual slot, as the class library's own comparisons call it.
        EXPECT_EQ(VirtualEquals(attribute, test.other), test.equal) << test.what;
    }
}

TEST(ParameterDefaultAttributeTest, HashIsTheValuesOrTheAttributesOwn)
{
    EXPECT_EQ(ParameterDefaultAttribute::New(Degrees::New(42))->GetHashCode(), 42);
    // A negative hash comes through unchanged, here by way of the virtual slot.
    EXPECT_EQ(VirtualHash(ParameterDefaultAttribute::New(Degrees::New(-3))), -3);
    KestromObject* plain = KestromAllocateObject(KestromCorlib().objectClass);
    // A plain object overrides nothing, so the attribute must return the identity hash of the
    // object it holds, not its own.
    EXPECT_EQ(ParameterDefaultAttribute::New(plain)->GetHashCode(), VirtualHash(plain));
    // Without a value: Object's hash of the attribute itself, the same on every call.
    ParameterDefaultAttribute* empty = ParameterDefaultAttribute::New(nullptr);
    // The method takes no parameters, but C++ has no zero-length arrays, so one unused element
    // stands in.
    void* noArguments[1] = {nullptr};
    // Invokes Object's method itself, without choosing the override by the target's class. Going
    // through the override would compare the attribute's hash with itself and prove nothing. The
    // result comes back boxed, hence the unboxing in the next step.
    KestromObject* base = RuntimeInvokeMethod(KestromCorlib().objectGetHashCode, empty, noArguments, nullptr);
    EXPECT_EQ(empty->GetHashCode(), *static_cast<int32_t*>(RuntimeObjectUnbox(base)));
    EXPECT_EQ(empty->GetHashCode(), VirtualHash(empty));
}

TEST(DocsHiddenAttributeTest, IsAFieldlessAttribute)
{
    // Both markers must derive from the class library's attribute class; the name in the message
    // tells which one failed.
    for (KestromClass* klass : {DocsHiddenAttribute::ManagedClass(), ParameterDefaultAttribute::ManagedClass()})
        EXPECT_TRUE(ScriptingClassIsSubclassOf(klass, KestromCorlib().attributeClass)) << klass->name;
    EXPECT_TRUE(DocsHiddenAttribute::ManagedClass()->fields.empty());
    // The new object must carry the very class that ManagedClass returns, compared by pointer.
    EXPECT_EQ(DocsHiddenAttribute::New()->klass, DocsHiddenAttribute::ManagedClass());
}
} // namespace
