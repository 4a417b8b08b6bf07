// Delegates: combinations call their singles in order, removal takes the last matching run and
// leaves the delegates it started from unchanged, and classes must agree; the application domain's
// unhandled-exception event is such a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StandIns/Kestrom/KestromAppDomain.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Shared trace of the calls made through a delegate. Record appends to it and Calls empties it
// before each invocation, so its text gives both which methods ran and in what order.
std::string s_Calls;

// Body shared by the static methods A, B and C. It tells them apart by the method it is handed: B
// called with 1 appends "B1". It reads the first argument as an int32 without checking, so use it
// only for methods whose first parameter is one.
KestromObject* Record(const KestromMethod* method, void*, void** arguments)
{
    s_Calls += method->name + std::to_string(*static_cast<int32_t*>(arguments[0]));
    return nullptr;
}

// The two handler classes take the same parameters and return type, so a test that mixes them
// depends on the class alone and not on a differing signature.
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
    // Built on the first call and then shared, so each test compares against the same class and
    // method pointers and the definitions run only once.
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

// Returns what one invocation with the argument 1 recorded, such as "A1B1" for A followed by B. A
// null delegate is not invoked and gives the empty string, which is how the cases below express
// that a removal left nothing.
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
    // A stands at both ends of this list, so removing one A shows whether the first or the last
    // went: "A1B1C1" is expected, while taking the first would leave "B1C1A1".
    KestromObject* abca = KestromDelegateCombine(KestromDelegateCombine(ab, c), a);
    struct Case
    {
        KestromObject* delegate;
        const char* calls;
    };
    // Every removal here runs while the table is built, before anything is invoked. Three of them
    // start from abca, so one that changed it in place would spoil the later ones. The run A, B
    // matches at the front and leaves C, A; the run B, A occurs nowhere in A, B, C, A, so all four
    // stay. Removing a freshly made delegate over method A from a shows that the match goes by
    // content and not by address.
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
    // The count is of single delegates, not of combining steps: three combinations built abca, yet
    // it holds four. Null counts as zero.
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
        // Both delegates wrap the same method with no target, which leaves the delegate class as
        // the only difference that can cause the exception.
        KestromDelegateCombine(KestromDelegateNew(f.handler, nullptr, f.a),
                               KestromDelegateNew(f.otherHandler, nullptr, f.a));
    }
    catch (const KestromException& thrown)
    {
        // The class must match exactly. A runtime exception of another class is caught too but
        // leaves the flag false, so the test still fails.
        raised = thrown.GetObject()->klass == KestromCorlib().argumentExceptionClass;
    }
    EXPECT_TRUE(raised);
}

struct DomainEvent
{
    KestromObject* sender;
    KestromObject* exception;
    bool isTerminating;
};
std::vector<DomainEvent> s_DomainEvents;

// Handler body for the domain event: argument 0 is the sender and argument 1 the event-arguments
// object. It copies out the values for the test to check after the raise has returned.
KestromObject* RecordDomainEvent(const KestromMethod*, void*, void** arguments)
{
    // Mirrors the event-arguments object as native code sees it: the object header first, then the
    // two fields. Order and types must follow the runtime's class, because the cast below checks
    // nothing.
    struct Args : KestromObject
    {
        KestromObject* exception;
        bool isTerminating;
    };
    const auto* args = static_cast<const Args*>(arguments[1]);
    s_DomainEvents.push_back({static_cast<KestromObject*>(arguments[0]), args->exception, args->isTerminating});
    return nullptr;
}

// True only when the call raises exactly the null-reference class; returning normally or raising
// another runtime exception gives false. It takes a plain function pointer, so the lambdas passed
// in cannot capture anything.
bool RaisesNullReference(void (*call)())
{
    try
    {
        call();
    }
    catch (const KestromException& thrown)
    {
        return thrown.GetObject()->klass == KestromCorlib().nullReferenceExceptionClass;
    }
    return false;
}

// The one domain: its handlers hear the exception with the domain as sender, each as often as it
// was added; a removed one no longer; a null domain raises the null-reference exception.
TEST(KestromAppDomainTest, UnhandledExceptionEventCallsItsHandlersWithTheDomainAndTheException)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromObject* domain = KestromAppDomainCurrent();
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(KestromAppDomainCurrent(), domain);
    EXPECT_EQ(domain->klass, corlib.appDomainClass);
    KestromClass* listener =
        KestromDefineClass(KestromDefineImage("KestromDelegateTests.dll"), "", "DomainListener", nullptr);
    KestromMethod* method =
        KestromAddMethod(listener, "OnUnhandled", &corlib.voidClass->type,
                         {&corlib.objectClass->type, &corlib.unhandledExceptionEventArgsClass->type},
                         kKestromMethodStatic, &RecordDomainEvent);
    KestromObject* handler = KestromDelegateNew(corlib.unhandledExceptionEventHandlerClass, nullptr, method);
    // The domain is shared by the whole process, so its handler list need not be empty here. The
    // list is noted now so that the end of the test can compare with it instead of assuming null.
    KestromObject* before = KestromAppDomainUnhandledException(domain);
    KestromAppDomainAddUnhandledException(domain, handler);
    KestromAppDomainAddUnhandledException(domain, handler);
    KestromObject* thrown = KestromNewException(corlib.invalidOperationExceptionClass, "lost");
    s_DomainEvents.clear();
    KestromAppDomainRaiseUnhandledException(domain, thrown, true);
    ASSERT_EQ(s_DomainEvents.size(), 2u);
    for (const DomainEvent& event : s_DomainEvents)
    {
        EXPECT_EQ(event.sender, domain);
        EXPECT_EQ(event.exception, thrown);
        EXPECT_TRUE(event.isTerminating);
    }
    // One removal takes out one occurrence, so the two additions need two removals. The list must
    // then equal the one noted at the start, which also leaves the domain as other tests expect
    // it.
    KestromAppDomainRemoveUnhandledException(domain, handler);
    KestromAppDomainRemoveUnhandledException(domain, handler);
    EXPECT_EQ(KestromAppDomainUnhandledException(domain), before);
    s_DomainEvents.clear();
    KestromAppDomainRaiseUnhandledException(domain, thrown, false);
    EXPECT_TRUE(s_DomainEvents.empty());

    // A null domain has to be reported even when the other arguments are null as well.
    EXPECT_TRUE(RaisesNullReference([] { KestromAppDomainAddUnhandledException(nullptr, nullptr); }));
    EXPECT_TRUE(RaisesNullReference([] { KestromAppDomainRaiseUnhandledException(nullptr, nullptr, false); }));
}
} // namespace
