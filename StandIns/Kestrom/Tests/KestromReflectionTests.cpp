// Reflection of the class library: method selection by parameter types, type names and lookup by
// name, generic construction, weak references and Guid texts. Expected names follow the class
// library's published forms ("Namespace.Outer+Inner, Assembly, Version=..., Culture=...,
// PublicKeyToken=...", the hyphenated Guid form).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromLibrary.h"
#include "StandIns/Kestrom/KestromReflection.h"

namespace
{
KestromObject* Nothing(const KestromMethod*, void*, void**)
{
    return nullptr;
}

struct Fixture
{
    KestromClass* base;
    KestromClass* derived;
    KestromClass* nested;
    KestromMethod* takeBase;
    KestromMethod* takeDerived;
    KestromMethod* takeInt;
    KestromMethod* shared;
};

const Fixture& Classes()
{
    static const Fixture s_Fixture = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* image = KestromDefineImage("KestromReflectionTests.dll");
        Fixture f;
        f.base = KestromDefineClass(image, "Tests", "Base", nullptr);
        f.derived = KestromDefineClass(image, "Tests", "Derived", f.base);
        f.nested = KestromDefineNestedClass(f.base, "Inner", nullptr);
        f.takeBase = KestromAddMethod(f.base, "Take", nullptr, {&f.base->type}, 0, &Nothing);
        f.takeDerived = KestromAddMethod(f.base, "Take", nullptr, {&f.derived->type}, 0, &Nothing);
        f.takeInt = KestromAddMethod(f.base, "TakeInt", nullptr, {&corlib.int32Class->type}, 0, &Nothing);
        f.shared = KestromAddMethod(f.base, "Shared", nullptr, {}, kKestromMethodStatic, &Nothing);
        return f;
    }();
    return s_Fixture;
}

TEST(KestromReflection, MethodSelectionPrefersExactTypesAndHonoursTheBindingFlags)
{
    const Fixture& f = Classes();
    const KestromCorlibClasses& corlib = KestromCorlib();
    const uint32_t instance = kKestromBindingInstance | kKestromBindingPublic | kKestromBindingNonPublic;
    struct Case
    {
        const char* what;
        const KestromClass* owner;
        const char* name;
        std::vector<const KestromClass*> types;
        uint32_t flags;
        const KestromMethod* expected;
    };
    const Case cases[] = {
        {"exact derived", f.base, "Take", {f.derived}, instance, f.takeDerived},
        {"exact base", f.base, "Take", {f.base}, instance, f.takeBase},
        {"no int method takes a short", f.base, "TakeInt", {corlib.int16Class}, instance, nullptr},
        {"a static method is not an instance one", f.base, "Shared", {}, instance, nullptr},
        {"static flags find it", f.base, "Shared", {}, kKestromBindingStatic, f.shared},
        {"a string is not a Base", f.base, "Take", {corlib.stringClass}, instance, nullptr},
        {"inherited methods are not declared ones", f.derived, "Take", {f.base}, instance, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, KestromFindDeclaredMethod(c.owner, c.name, c.types, c.flags));
    }
    EXPECT_TRUE(KestromTypeIsPrimitive(&corlib.singleClass->type));
    EXPECT_FALSE(KestromTypeIsPrimitive(&corlib.stringClass->type));
    EXPECT_TRUE(KestromClassIsAssignableFrom(f.base, f.derived));
    EXPECT_FALSE(KestromClassIsAssignableFrom(f.derived, f.base));
}

TEST(KestromReflection, TypeNamesReadBackThroughTheLookup)
{
    const Fixture& f = Classes();
    EXPECT_EQ("Tests.Base+Inner", KestromClassFullName(f.nested));
    EXPECT_EQ("Tests.Derived, KestromReflectionTests, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
              KestromClassAssemblyQualifiedName(f.derived));
    struct Case
    {
        std::string name;
        KestromClass* expected;
    };
    const Case cases[] = {
        {KestromClassAssemblyQualifiedName(f.derived), f.derived},
        {"Tests.Base+Inner, KestromReflectionTests", f.nested},
        {" Tests.Base ,  KestromReflectionTests ", f.base},
        {"System.String", KestromCorlib().stringClass},
        {"Tests.Base", nullptr},
        {"Tests.Base, NoSuchAssembly", nullptr},
        {"Tests.Base, Version=1.0.0.0", nullptr},
        {"Tests.Missing, KestromReflectionTests", nullptr},
        {"System.Collections.Generic.List`1[[System.Int32]]", nullptr},
        {"", nullptr},
        {",", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, KestromFindClassByName(c.name)) << c.name;
}

TEST(KestromReflection, GenericConstructionAndDelegateChecks)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromClass* list = KestromMakeGenericClass(corlib.genericList, {corlib.int32Class});
    EXPECT_EQ(list, KestromInflateClass(corlib.genericList, {corlib.int32Class}));
    EXPECT_EQ(nullptr, KestromMakeGenericClass(corlib.genericList, {}));
    EXPECT_EQ(nullptr, KestromMakeGenericClass(corlib.stringClass, {corlib.int32Class}));
    EXPECT_EQ(KestromMethodInfoOf(Classes().takeInt), KestromMethodInfoOf(Classes().takeInt));
    // Not a delegate class: refused even when bind failures give null.
    EXPECT_THROW(KestromCreateDelegate(corlib.multicastDelegateClass, nullptr, Classes().shared, false),
                 KestromException);
    KestromClass* action = KestromDefineDelegateClass(KestromDefineImage("KestromReflectionTests.dll"), "Tests",
                                                      "Action", &corlib.voidClass->type, {});
    EXPECT_NE(nullptr, KestromCreateDelegate(action, nullptr, Classes().shared, false));
    EXPECT_EQ(nullptr, KestromCreateDelegate(action, nullptr, Classes().takeInt, false));
}

TEST(KestromLibrary, GuidTextsAndWeakReferences)
{
    struct Case
    {
        const char* text;
        bool parses;
    };
    const Case cases[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},  {"{0F8FAD5B-D9CB-469F-A165-70867728950E}", true},
        {"0f8fad5bd9cb469fa16570867728950e", false},     {"0f8fad5b-d9cb-469f-a165-70867728950", false},
        {"0f8fad5b-d9cb-469f-a165-70867728950g", false}, {"{0f8fad5b-d9cb-469f-a165-70867728950e", false},
    };
    for (const Case& c : cases)
    {
        KestromGuid guid{};
        EXPECT_EQ(c.parses, KestromGuidParse(c.text, guid)) << c.text;
        if (c.parses)
        {
            EXPECT_EQ("0f8fad5b-d9cb-469f-a165-70867728950e", KestromGuidText(guid));
        }
    }
    KestromObject* target = KestromAllocateObject(Classes().base);
    KestromWeakReference* weak = KestromWeakReferenceNew(target);
    EXPECT_EQ(target, KestromWeakReferenceTarget(weak));
    EXPECT_EQ(nullptr, KestromWeakReferenceTarget(KestromWeakReferenceNew(nullptr)));
}
} // namespace
