// Runtime static holders: creation through the registrar, names, and the two
// records of the core (advertising-identifier request, application information).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Statics/AdvertisingIdRequest.h"
#include "Runtime/Core/Statics/ApplicationInfoCache.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
// Totals over all Counted objects, so a test can tell one creation from two even after the object
// is gone. SetUp zeroes them before each test.
int s_Constructed = 0;
int s_Destroyed = 0;

struct Counted
{
    Counted() { ++s_Constructed; }
    ~Counted() { ++s_Destroyed; }
    int value = 7;
};

class RuntimeStaticTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Constructed = 0;
        s_Destroyed = 0;
    }
    // A fixture member is constructed before SetUp and destroyed after the test body, so the scope
    // outlives the holders that the tests declare as locals.
    RuntimeInitializeTestScope m_Scope;
};

// Walks a kCreateAtInitialize holder through its life: registered but null, created by the
// initialise pass, null again after clean-up.
TEST_F(RuntimeStaticTest, CreatedAtInitializeAndDestroyedAtCleanup)
{
    RuntimeStatic<Counted> holder("Area", "Object", RuntimeStaticBase::kCreateAtInitialize, 0);
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetEntryCount(), 1);

    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(holder->value, 7);
    // No alignment was given to this holder, so this checks the default: the address must be a
    // multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.Get()) % 16, 0u);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(s_Constructed, 1);
    EXPECT_EQ(s_Destroyed, 1);

    // A second clean-up pass finds nothing to destroy.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(s_Destroyed, 1);
}

TEST_F(RuntimeStaticTest, CreatedAtRegistrationWithItsLabelAndAlignment)
{
    // Null names must read back as empty strings below. The label and the alignment of 64 are
    // passed explicitly so that both can be checked, and the object must exist before any
    // initialise pass.
    RuntimeStatic<Counted> holder(nullptr, nullptr, RuntimeStaticBase::kCreateAtRegistration, 3, kMemUtility, 64);
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(holder.Get()) % 64, 0u);
    EXPECT_EQ(holder.GetMemoryLabel(), kMemUtility);
    EXPECT_EQ(holder.GetAlignment(), 64u);
    EXPECT_STREQ(holder.GetAreaName(), "");
    EXPECT_STREQ(holder.GetObjectName(), "");

    // The initialise pass does not create it a second time.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Constructed, 1);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(s_Destroyed, 1);
}

TEST_F(RuntimeStaticTest, CreatedOnFirstAccessOnly)
{
    RuntimeStatic<Counted> holder("Area", "Object", RuntimeStaticBase::kCreateOnFirstAccess, 0, kMemUtility, 16);
    // Registered for clean-up only: the initialise pass leaves it alone.
    EXPECT_EQ(RegisterRuntimeInitializeAndCleanup::GetEntryCount(), 1);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(s_Constructed, 0);

    // With this mode the object is made by GetOrCreate; Get, used above, only reports null and
    // creates nothing.
    Counted* first = holder.GetOrCreate();
    ASSERT_NE(first, nullptr);
    // 11 differs from the 7 that the constructor gives, so reading 11 later proves that the second
    // access did not build a fresh object.
    first->value = 11;
    // A second access keeps the object.
    EXPECT_EQ(holder.GetOrCreate(), first);
    EXPECT_EQ(holder->value, 11);
    EXPECT_EQ(s_Constructed, 1);

    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(s_Destroyed, 1);
}

// The clean-up entry still runs for a holder that was never accessed, and it must cope with the
// missing object: both counters stay at 0.
TEST_F(RuntimeStaticTest, NeverAccessedMeansNeverMadeNorFreed)
{
    RuntimeStatic<Counted> holder(nullptr, nullptr, RuntimeStaticBase::kCreateOnFirstAccess, 0);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(holder.Get(), nullptr);
    EXPECT_EQ(s_Constructed, 0);
    EXPECT_EQ(s_Destroyed, 0);
}

TEST_F(RuntimeStaticTest, NamesAreCutAt31Characters)
{
    // 40 characters are over the limit, so 31 of them must remain, while the five of "Short" come
    // back unchanged.
    const std::string longName(40, 'n');
    RuntimeStatic<Counted> holder(longName.c_str(), "Short", RuntimeStaticBase::kCreateAtInitialize, 0);
    EXPECT_EQ(std::string(holder.GetAreaName()), std::string(31, 'n'));
    EXPECT_STREQ(holder.GetObjectName(), "Short");
}

TEST_F(RuntimeStaticTest, HooksRunInOrderWithOtherEntries)
{
    // The callbacks below are lambdas without captures, as a plain function pointer requires, so
    // they can reach the results and the holder only through statics. The vector outlives the test
    // and is cleared in case the test is repeated in one process.
    static std::vector<int> s_Seen;
    static RuntimeStatic<Counted>* s_Holder = nullptr;
    s_Seen.clear();
    RuntimeStatic<Counted> holder(nullptr, nullptr, RuntimeStaticBase::kCreateAtInitialize, 0);
    s_Holder = &holder;
    // Runs after the holder's creation (order 1) and sees the object.
    RegisterRuntimeInitializeAndCleanup::Register([](void*) { s_Seen.push_back(s_Holder->Get() != nullptr); }, nullptr,
                                                  1, nullptr);
    // Registered last but with the lowest order. The pass runs -1, 0, 1: this entry sees null and
    // stores 0, the holder creates its object, and the entry of order 1 stores 1, which gives {0,
    // 1}.
    RegisterRuntimeInitializeAndCleanup::Register([](void*) { s_Seen.push_back(s_Holder->Get() != nullptr); }, nullptr,
                                                  -1, nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    EXPECT_EQ(s_Seen, (std::vector<int>{0, 1}));
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
}

// Records what each listener was told.
struct RecordingListener : IAdsIdListener
{
    // Joins the three arguments with bars so that one string comparison covers them all: an empty
    // identifier, tracking off and an empty message give "|off|".
    void OnAdvertisingIdReceived(const core::string& advertisingId, bool trackingEnabled,
                                 const core::string& message) override
    {
        calls.push_back(std::string(advertisingId.c_str()) + "|" + (trackingEnabled ? "on" : "off") + "|" +
                        message.c_str());
    }
    std::vector<std::string> calls;
};

class AdvertisingIdTest : public ::testing::Test
{
protected:
    // The refresh function is set for the process and not for one request, so it is removed here
    // or it would answer in the tests that follow.
    void TearDown() override { SetRefreshAdvertisingIdFunction(nullptr); }
};

TEST_F(AdvertisingIdTest, EachRequestNotifiesItsOwnListenerOnce)
{
    AdvertisingIdRequest request;
    RecordingListener first;
    RecordingListener second;
    // The lists are checked right after the calls without any waiting, so the notification has to
    // arrive before RequestAsync returns. Two requests on one object must not notify the first
    // listener again.
    EXPECT_TRUE(request.RequestAsync(&first));
    EXPECT_TRUE(request.RequestAsync(&second));
    // No advertising support on this platform: empty identifier, tracking off.
    EXPECT_EQ(first.calls, (std::vector<std::string>{"|off|"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"|off|"}));
}

TEST_F(AdvertisingIdTest, PlatformRefreshIsPassedOn)
{
    SetRefreshAdvertisingIdFunction(
        [](AdvertisingIdRequest& request)
        {
            // What the platform function stores in the request is what the listener is told and
            // what the getters return afterwards.
            request.SetIdentifier("01234567-89AB-CDEF-0123-456789ABCDEF");
            request.SetTrackingEnabled(true);
            return true;
        });
    AdvertisingIdRequest request;
    RecordingListener listener;
    EXPECT_TRUE(request.RequestAsync(&listener));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"01234567-89AB-CDEF-0123-456789ABCDEF|on|"}));
    EXPECT_EQ(request.GetIdentifier(), "01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_TRUE(request.IsTrackingEnabled());
}

// Covers re-entry: a second request starts while the request object is still notifying the first
// listener.
TEST_F(AdvertisingIdTest, ListenerMayRequestAgainFromItsNotification)
{
    struct Requesting : RecordingListener
    {
        void OnAdvertisingIdReceived(const core::string& id, bool tracking, const core::string& message) override
        {
            RecordingListener::OnAdvertisingIdReceived(id, tracking, message);
            // The base call has already added its entry, so the size is 1 during the first
            // notification only. The nested request goes to inner, a separate listener, and so
            // does not come back into this method.
            if (calls.size() == 1)
                request->RequestAsync(&inner);
        }
        AdvertisingIdRequest* request = nullptr;
        RecordingListener inner;
    };
    AdvertisingIdRequest request;
    Requesting outer;
    RecordingListener after;
    outer.request = &request;
    EXPECT_TRUE(request.RequestAsync(&outer));
    EXPECT_TRUE(request.RequestAsync(&after));
    // Three requests were made, one of them nested, and each listener hears of its own exactly
    // once.
    EXPECT_EQ(outer.calls.size(), 1u);
    EXPECT_EQ(outer.inner.calls.size(), 1u);
    EXPECT_EQ(after.calls.size(), 1u);
}

class ApplicationInfoTest : public ::testing::Test
{
protected:
    // Fill functions and settings are shared by all caches in the process, so both go back to null
    // or the next test would not start empty.
    void TearDown() override
    {
        SetApplicationInfoFillFunctions(nullptr);
        SetApplicationInfoSettings(nullptr, nullptr, nullptr);
    }
};

TEST_F(ApplicationInfoTest, EmptyUntilThePlayerGivesSettings)
{
    // This cache is asked before any settings exist, so it answers with empty strings and keeps
    // them.
    ApplicationInfoCache early;
    EXPECT_EQ(early.GetBundleIdentifier(), "");
    EXPECT_EQ(early.GetApplicationVersion(), "");
    EXPECT_EQ(early.GetInstallerName(), "");

    SetApplicationInfoSettings("com.example.game", "1.2.3", nullptr);
    ApplicationInfoCache cache;
    EXPECT_EQ(cache.GetBundleIdentifier(), "com.example.game");
    EXPECT_EQ(cache.GetApplicationVersion(), "1.2.3");
    // The installer name was given as null, which reads as an empty string.
    EXPECT_EQ(cache.GetInstallerName(), "");
    // Each value was filled on its first request and is kept.
    EXPECT_EQ(early.GetBundleIdentifier(), "");
    // New settings alone do not refresh a value that was already handed out. Installing other fill
    // functions does, as the last test shows.
    SetApplicationInfoSettings("other", "9", "store");
    EXPECT_EQ(cache.GetBundleIdentifier(), "com.example.game");
}

TEST_F(ApplicationInfoTest, EachFillFunctionRunsOnce)
{
    // Static because the capture-free lambdas below could not reach a local; reset by hand for
    // repeated runs.
    static int s_Fills = 0;
    s_Fills = 0;
    // The order of the entries matters: bundle identifier, application version, installer name.
    const ApplicationInfoFillFunctions functions = {
        [](core::string& value)
        {
            ++s_Fills;
            value = "id";
        },
        [](core::string& value)
        {
            ++s_Fills;
            value = "2.0";
        },
        [](core::string& value)
        {
            ++s_Fills;
            value = "Apple Store";
        },
    };
    SetApplicationInfoFillFunctions(&functions);
    ApplicationInfoCache cache;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cache.GetBundleIdentifier(), "id");
        EXPECT_EQ(cache.GetApplicationVersion(), "2.0");
        EXPECT_EQ(cache.GetInstallerName(), "Apple Store");
    }
    // Nine reads, three rounds of three getters, must cost three fills: one for each value.
    EXPECT_EQ(s_Fills, 3);
}

// The player asks for the bundle identifier (its data folders) before the platform module installs
// the fill functions that read the bundle: the early empty answer must not stay, or the
// preferences, kept per bundle identifier, would never reach storage.
TEST_F(ApplicationInfoTest, ValuesAskedBeforeTheFillFunctionsChangedAreAskedAgain)
{
    ApplicationInfoCache cache;
    EXPECT_EQ(cache.GetBundleIdentifier(), "");
    const ApplicationInfoFillFunctions functions = {
        [](core::string& value) { value = "com.example.game"; },
        [](core::string& value) { value = "3.1"; },
        [](core::string& value) { value = ""; },
    };
    SetApplicationInfoFillFunctions(&functions);
    EXPECT_EQ(cache.GetBundleIdentifier(), "com.example.game");
    EXPECT_EQ(cache.GetApplicationVersion(), "3.1");
    // Back to the defaults: the player's settings answer again.
    SetApplicationInfoSettings("com.example.other", nullptr, nullptr);
    // The order counts: the settings are in place before this change makes the cache ask again, so
    // the identifier moves from com.example.game to com.example.other.
    SetApplicationInfoFillFunctions(nullptr);
    EXPECT_EQ(cache.GetBundleIdentifier(), "com.example.other");
}
} // namespace
