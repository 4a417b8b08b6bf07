// Delegates: combinations call their singles in order, removal takes the last matching run and
// leaves the delegates it started from unchanged, and classes must agree.
#include <gtest/gtest.h>

#include <string>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
std::string s_Calls;

KestromObject* Record(const KestromMethod* method, void*, void** arguments)
{
    s_Calls += method->name + std::to_string(*static_cast<int32_t*>(arguments[0]));
    return nullptr;
}

struct Fixture
{
    KestromClass* handler;
    KestromClass* otherHandler;
    KestromMethod* a;
    KestromMethod* b;
    KestromMethod* c;
};

const Fixture& Classes()
{
    static const Fixture s_Fixture = []
    {
        KestromImage* image = KestromDefineImage("KestromDelegateTests.dll");
        KestromType* voidType = &KestromCorlib().voidClass->type;
        KestromType* intType = &KestromCorlib().int32Class->type;
        Fixture f;
        f.handler = KestromDefineDelegateClass(image, "", "Handler", voidType, {intType});
        f.otherHandler = KestromDefineDelegateClass(image, "", "OtherHandler", voidType, {intType});
        KestromClass* listener = KestromDefineClass(image, "", "Listener", nullptr);
        f.a = KestromAddMethod(listener, "A", voidType, {intType}, kKestromMethodStatic, &Record);
        f.b = KestromAddMethod(listener, "B", voidType, {intType}, kKestromMethodStatic, &Record);
        f.c = KestromAddMethod(listener, "C", voidType, {intType}, kKestromMethodStatic, &Record);
        return f;
    }();
    return s_Fixture;
}

std::string Calls(KestromObject* delegate)
{
    s_Calls.clear();
    int32_t value = 1;
    void* arguments[] = {&value};
    if (delegate != nullptr)
        KestromDelegateInvoke(delegate, arguments);
    return s_Calls;
}

TEST(KestromDelegateTest, CombineRemoveAndInvoke)
{
    const Fixture& f = Classes();
    KestromObject* a = KestromDelegateNew(f.handler, nullptr, f.a);
    KestromObject* b = KestromDelegateNew(f.handler, nullptr, f.b);
    KestromObject* c = KestromDelegateNew(f.handler, nullptr, f.c);
    KestromObject* ab = KestromDelegateCombine(a, b);
    KestromObject* abca = KestromDelegateCombine(KestromDelegateCombine(ab, c), a);
    struct Case
    {
        KestromObject* delegate;
        const char* calls;
    };
    const Case cases[] = {
        {KestromDelegateCombine(nullptr, a), "A1"},
        {ab, "A1B1"},
        {abca, "A1B1C1A1"},
        // The last occurrence goes; a run goes only as a whole.
        {KestromDelegateRemove(abca, a), "A1B1C1"},
        {KestromDelegateRemove(abca, ab), "C1A1"},
        {KestromDelegateRemove(abca, KestromDelegateCombine(b, a)), "A1B1C1A1"},
        {KestromDelegateRemove(a, KestromDelegateNew(f.handler, nullptr, f.a)), ""},
        {KestromDelegateRemove(nullptr, a), ""},
    };
    for (const Case& item : cases)
        EXPECT_EQ(Calls(item.delegate), item.calls);
    // Combinations made new delegates.
    EXPECT_EQ(Calls(ab), "A1B1");
    EXPECT_EQ(KestromDelegateCount(abca), 4);
    EXPECT_EQ(KestromDelegateCount(nullptr), 0);
    EXPECT_EQ(ab->klass, f.handler);
}

TEST(KestromDelegateTest, DelegatesOfDifferentClassesDoNotCombine)
{
    const Fixture& f = Classes();
    bool raised = false;
    try
    {
        KestromDelegateCombine(KestromDelegateNew(f.handler, nullptr, f.a),
                               KestromDelegateNew(f.otherHandler, nullptr, f.a));
    }
    catch (const KestromException& thrown)
    {
        raised = thrown.GetObject()->klass == KestromCorlib().argumentExceptionClass;
    }
    EXPECT_TRUE(raised);
}
} // namespace
