// Callback arrays: capacity, call order, user data and changes during a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"

namespace
{
// The handlers append a label to this shared list, and the tests compare it with an expected
// sequence, so that wrong order, missing calls and repeated calls all show. The fixture empties
// the list before each test and holds a fresh array. User data is a local buffer that stays alive
// until the test's last Invoke.
std::vector<std::string> g_Calls;

void First()
{
    g_Calls.push_back("first");
}
void Second()
{
    g_Calls.push_back("second");
}
void WithData(void* userData)
{
    g_Calls.push_back(std::string("data:") + static_cast<const char*>(userData));
}
void Counted()
{
    g_Calls.push_back("counted");
}

class CallbackArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Calls.clear(); }
    CallbackArray<void()> m_Array;
};

TEST_F(CallbackArrayTest, InvokesInRegistrationOrderWithUserDataWhenGiven)
{
    char a[] = "a";
    m_Array.Register(First);
    // A null plain function makes the entry use the handler that takes user data.
    m_Array.Register(nullptr, WithData, a);
    m_Array.Register(Second);
    m_Array.Invoke();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"first", "data:a", "second"}));
}

TEST_F(CallbackArrayTest, PlainFunctionWinsAndKeepsUserData)
{
    char a[] = "a";
    // With both functions given, the plain one is called and the other is not. The pointer still
    // stays in the entry, although hasUserData is false.
    m_Array.Register(First, WithData, a);
    ASSERT_EQ(m_Array.GetNumRegistered(), 1u);
    EXPECT_FALSE(m_Array.GetEntry(0).hasUserData);
    EXPECT_EQ(m_Array.GetEntry(0).userData, a);
    m_Array.Invoke();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"first"}));
}

TEST_F(CallbackArrayTest, SixtySixthRegistrationIsRefusedAndLogged)
{
    // Fills the array to its limit of 65, so the next registration is the sixty-sixth.
    for (int i = 0; i < CallbackArrayBase::kMaxCallback; ++i)
        m_Array.Register(Counted);
    EXPECT_EQ(m_Array.GetNumRegistered(), 65u);

    {
        LogRecorder log;
        m_Array.Register(First);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
        EXPECT_EQ(log.Entries()[0].mode, 0x11);
    }
    EXPECT_EQ(m_Array.GetNumRegistered(), 65u);

    // The list holds 65 equal labels and no "first", so the refused registration neither replaced
    // an entry nor was added.
    m_Array.Invoke();
    EXPECT_EQ(g_Calls, std::vector<std::string>(65, "counted"));
}

TEST_F(CallbackArrayTest, DuplicateRunsTwiceAndUnregisterRemovesOnlyTheFirst)
{
    m_Array.Register(First);
    m_Array.Register(Second);
    m_Array.Register(First);
    // Removing the first match leaves Second, First. Removing the last match instead would leave
    // First, Second, which the expected order rules out.
    m_Array.Unregister(First);
    ASSERT_EQ(m_Array.GetNumRegistered(), 2u);
    m_Array.Invoke();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(CallbackArrayTest, UnregisterNeedsTheSameFunctionAndUserData)
{
    char a[] = "a";
    char b[] = "b";
    m_Array.Register(nullptr, WithData, a);
    m_Array.Register(First);

    struct Case
    {
        const char* name;
        void (*withData)(void*);
        void (*plain)();
        void* userData;
    };
    // The registered pairs are WithData with a, and First with null. Each case misses both, by its
    // user data or by its function, so the count must stay at 2.
    const Case misses[] = {
        {"other user data", WithData, nullptr, b},
        {"no user data", WithData, nullptr, nullptr},
        {"plain function given user data", nullptr, First, a},
        {"function never registered", nullptr, Second, nullptr},
    };
    for (const Case& c : misses)
    {
        if (c.withData)
            m_Array.Unregister(c.withData, c.userData);
        else
            m_Array.Unregister(c.plain, c.userData);
        EXPECT_EQ(m_Array.GetNumRegistered(), 2u) << c.name;
    }

    m_Array.Unregister(WithData, a);
    ASSERT_EQ(m_Array.GetNumRegistered(), 1u);
    EXPECT_TRUE(m_Array.IsRegistered(First));
    EXPECT_FALSE(m_Array.IsRegistered(WithData, a));
}

// A callback without parameters cannot be handed the array, so it finds it here. The test sets the
// pointer before Invoke.
CallbackArray<void()>* g_Target = nullptr;

void RegistersAnother()
{
    g_Calls.push_back("registers");
    g_Target->Register(Second);
}

TEST_F(CallbackArrayTest, EntryRegisteredDuringInvokeRunsInTheSamePass)
{
    g_Target = &m_Array;
    m_Array.Register(RegistersAnother);
    m_Array.Register(First);
    // The array grows from two entries to three while the first is running. The pass must
    // therefore notice the new count instead of using the one it started with.
    m_Array.Invoke();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"registers", "first", "second"}));
}

struct Record
{
    int value;
};

void PlainHandler(const Record& record, int type, bool mainThread)
{
    // A bool is promoted to int by std::to_string, so true is written as "1".
    g_Calls.push_back("plain " + std::to_string(record.value) + " " + std::to_string(type) + " " +
                      std::to_string(mainThread));
}
void DataHandler(void* userData, const Record& record, int type, bool mainThread)
{
    g_Calls.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(record.value) + " " +
                      std::to_string(type) + " " + std::to_string(mainThread));
}

TEST_F(CallbackArrayTest, SignatureArgumentsFollowTheUserData)
{
    CallbackArray<void(const Record&, int, bool)> handlers;
    char name[] = "data";
    handlers.Register(PlainHandler);
    // DataHandler takes the user data in front of the signature's own arguments, which Invoke
    // passes unchanged to both kinds of handler.
    handlers.Register(nullptr, DataHandler, name);
    handlers.Invoke(Record{7}, 2, true);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"plain 7 2 1", "data 7 2 1"}));
}

// Registration must work from static initialisers in any order: the array needs
// no dynamic initialisation of its own.
constinit CallbackArray<void()> g_ConstantInitialised;

TEST_F(CallbackArrayTest, IsConstantInitialised)
{
    // The constinit declaration is the real check, as it fails to compile if dynamic
    // initialisation is needed; this line confirms that the array starts empty.
    EXPECT_EQ(g_ConstantInitialised.GetNumRegistered(), 0u);
}
} // namespace
