// Custom analytics events over recording connect calls: what each dictionary value becomes in the
// native record, and what is sent. The float case's expectation is the class library's: a float
// converts to decimal through its 7 significant digits, so 0.1f arrives as the double 0.1, not as
// 0.100000001490116.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Web/Connect/OrvixAnalytics.h"
#include "Runtime/Mono/ManagedApi/AnalyticsModule/Analytics.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using namespace OrvixEngine::AnalyticsApi;

// The recording functions are registered as plain function addresses and have no fixture to write
// to, so their log lives at file level. Tests compare it as one whole list, which checks the order
// of the calls and the absence of extra ones as well as their content.
std::vector<std::string> s_Calls;
// Holds the number itself because the log could not tell close values apart: std::to_string prints
// both 0.1 and 0.100000001490116 as "0.100000".
double s_Double = 0.0;

// A null string is logged as "(null)", so a missing key or value shows up in the compared list
// instead of being dereferenced.
std::string Text(const KestromString* text)
{
    return text != nullptr ? KestromStringToUTF8(text) : "(null)";
}
KestromString* S(const char* text)
{
    return KestromStringFromUTF8(text);
}

void Create(KestromObject*, KestromString* name)
{
    s_Calls.push_back("event " + Text(name));
}
// Like the other three Add functions it answers true, so the tests built on these recordings never
// meet a refused value.
bool AddString(KestromObject*, KestromString* key, KestromString* value)
{
    s_Calls.push_back(Text(key) + " string " + Text(value));
    return true;
}
bool AddInt32(KestromObject*, KestromString* key, int32_t value)
{
    s_Calls.push_back(Text(key) + " int32 " + std::to_string(value));
    return true;
}
bool AddBool(KestromObject*, KestromString* key, bool value)
{
    s_Calls.push_back(Text(key) + " bool " + (value ? "true" : "false"));
    return true;
}
bool AddDouble(KestromObject*, KestromString* key, double value)
{
    s_Double = value;
    s_Calls.push_back(Text(key) + " double");
    return true;
}
// Answers 1 where SendEvent answers 0, so the result a test gets back also tells which of the two
// send paths was taken.
int32_t SendName(KestromObject*, KestromString* name)
{
    s_Calls.push_back("send name " + Text(name));
    return 1;
}
int32_t SendEvent(KestromObject*, KestromObject*)
{
    s_Calls.push_back("send event");
    return 0;
}
// Creating the handler leaves no entry in the log, so the expected lists need not depend on
// whether a handler was created during that test.
void Nothing(KestromObject*) {}

class AnalyticsApiTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture. The casts to an untyped pointer remove all signature
    // checking: a recording function whose parameters or return type differ from what the managed
    // side calls would still compile, so the two must be changed together.
    void SetUp() override
    {
        const struct
        {
            const char* name;
            const void* function;
        } calls[] = {
            {"OrvixEngine.Analytics.CustomEventData::InternalCreate", reinterpret_cast<const void*>(&Create)},
            {"OrvixEngine.Analytics.CustomEventData::AddString", reinterpret_cast<const void*>(&AddString)},
            {"OrvixEngine.Analytics.CustomEventData::AddInt32", reinterpret_cast<const void*>(&AddInt32)},
            {"OrvixEngine.Analytics.CustomEventData::AddBool", reinterpret_cast<const void*>(&AddBool)},
            {"OrvixEngine.Analytics.CustomEventData::AddDouble", reinterpret_cast<const void*>(&AddDouble)},
            {"OrvixEngine.Analytics.OrvixAnalyticsHandler::InternalCreate", reinterpret_cast<const void*>(&Nothing)},
            {"OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEventName",
             reinterpret_cast<const void*>(&SendName)},
            {"OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEvent", reinterpret_cast<const void*>(&SendEvent)},
        };
        for (const auto& call : calls)
            RegisterInternalCall(call.name, call.function);
        // Starts each test with an empty log, which the comparisons of whole lists rely on.
        s_Calls.clear();
    }
};

TEST_F(AnalyticsApiTest, ABareNameIsSentWithoutAnyRecord)
{
    EXPECT_EQ(Analytics::CustomEvent(S("started")), AnalyticsResult::NotInitialized)
        << "the native answer (1, no client) comes back unchanged";
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"send name started"}));
    // An empty name is refused with an exception. The log was compared before this line, so only
    // the exception's class is checked here.
    EXPECT_EQ(CatchRaised([] { Analytics::CustomEvent(S("")); }).className, "ArgumentException");
}

// Covers one value for each way a dictionary entry can be passed on. The record is created first,
// the entries follow in the order they were added, and the send comes last.
TEST_F(AnalyticsApiTest, DictionaryValuesAreTypedOneByOne)
{
    auto* data = ManagedStringDictionary<KestromObject*>::New();
    data->Add(S("level"), ManagedBox<int32_t>(3));
    data->Add(S("won"), ManagedBox<bool>(true));
    data->Add(S("ratio"), ManagedBox<float>(0.1f));
    // An entry without a value is not skipped: it reaches the record as the text "null".
    data->Add(S("nothing"), nullptr);
    // A string is a managed object already, so it goes in through its object header and needs no
    // box.
    data->Add(S("name"), &S("north")->object);
    // The box keeps the enumeration's own type, and the value arrives as its member name,
    // "TooManyItems", not as an int32.
    data->Add(S("result"), ManagedBox(AnalyticsResult::TooManyItems));
    EXPECT_EQ(Analytics::CustomEvent(S("round"), data), AnalyticsResult::Ok);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"event round", "level int32 3", "won bool true", "ratio double",
                                                 "nothing string null", "name string north",
                                                 "result string TooManyItems", "send event"}));
    // The comparison is exact on purpose. Widening 0.1f directly is off by only about 1.5e-9,
    // which a tolerance such as 1e-6 would let through.
    EXPECT_EQ(s_Double, 0.1);
}

// Values are converted and added one at a time, so the unsupported one is met only after the
// record exists and the entry before it has gone in.
TEST_F(AnalyticsApiTest, AListValueRaisesAndNothingIsSent)
{
    auto* data = ManagedStringDictionary<KestromObject*>::New();
    data->Add(S("first"), ManagedBox<int32_t>(1));
    data->Add(S("items"), ManagedList<KestromObject>::New());
    const RaisedException raised = CatchRaised([&] { Analytics::CustomEvent(S("bag"), data); });
    EXPECT_EQ(raised.className, "ArgumentException");
    // Looks for the type's name only, leaving the rest of the wording free; the `1 is the class
    // library's mark for one type parameter.
    EXPECT_NE(raised.message.find("System.Collections.Generic.List`1"), std::string::npos) << raised.message;
    // The entry added before the exception stays in the log, and the missing "send event" shows
    // that the exception left before the send.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"event bag", "first int32 1"}));
}
} // namespace

namespace
{
// A log separate from s_Calls, because these tests use no fixture and nothing clears it for them;
// the test below relies on it starting empty.
std::vector<std::string> s_Notified;

// A managed class made for the test: its two handlers are registered as managed methods so that
// delegates can be bound to an instance of it.
struct SessionWatcher : KestromObject
{
    static KestromClass* ManagedClass()
    {
        // The static local defines the class on the first call, and later calls return the same
        // pointer, so the class is not defined twice.
        static KestromClass* s_Class =
            ManagedClassDefinition<SessionWatcher>(ConnectModuleImage(), "Tests", "SessionWatcher", nullptr)
                .Method<&SessionWatcher::Changed>("Changed")
                .Method<&SessionWatcher::Updated>("Updated")
                .Done();
        return s_Class;
    }
    // Puts all four arguments into one entry, so a swapped or narrowed argument changes the text.
    // A false flag adds nothing at the end.
    void Changed(AnalyticsSessionState state, int64_t id, int64_t elapsed, bool changed)
    {
        s_Notified.push_back("state " + std::to_string(int32_t(state)) + " id " + std::to_string(id) + " elapsed " +
                             std::to_string(elapsed) + (changed ? " changed" : ""));
    }
    void Updated() { s_Notified.push_back("updated"); }
};

// The connect service's two notifications reach their subscribers, and nothing happens without.
TEST(AnalyticsNotificationTest, SessionChangesAndRemoteUpdatesReachTheirSubscribers)
{
    // Both notifications are raised before anyone subscribes; they must return normally and leave
    // the log empty.
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kSessionStarted, 1, 2, true);
    OrvixEngine::RemoteSettings::CallOnUpdate();
    EXPECT_TRUE(s_Notified.empty());
    auto* watcher = static_cast<SessionWatcher*>(KestromAllocateObject(SessionWatcher::ManagedClass()));
    // Kept in a variable because the same delegate is handed to the removal further down.
    auto* changed = ManagedDelegateTo<AnalyticsSessionInfo::SessionStateChanged, &SessionWatcher::Changed>(watcher);
    AnalyticsSessionInfo::add_sessionStateChanged(changed);
    OrvixEngine::RemoteSettings::add_Updated(
        ManagedDelegateTo<OrvixEngine::RemoteSettings::UpdatedEventHandler, &SessionWatcher::Updated>(watcher));
    // The id does not fit in 32 bits: cut to that width, 9000000000 would be logged as 410065408.
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kSessionPaused, 9000000000, 42, false);
    OrvixEngine::RemoteSettings::CallOnUpdate();
    AnalyticsSessionInfo::remove_sessionStateChanged(changed);
    // Raised after the removal, so an entry for this state in the list below would mean the
    // delegate was still subscribed.
    AnalyticsSessionInfo::CallSessionStateChanged(AnalyticsSessionState::kSessionResumed, 1, 1, true);
    EXPECT_EQ(s_Notified, (std::vector<std::string>{"state 2 id 9000000000 elapsed 42", "updated"}));
}
} // namespace

namespace
{
// Over the connect module's own calls, in a process without its analytics service: the handler has
// no client, so both sends answer NotInitialized, and adding values still works.
TEST(AnalyticsNativeTest, WithoutAClientEverySendAnswersNotInitialized)
{
    // Earlier tests in the same process may have registered the recording functions under these
    // names. The test depends on the module's own functions being the ones called: with the
    // recording SendEvent, the second send would answer Ok.
    OrvixEngine::Analytics::RegisterAnalyticsInternalCalls();
    EXPECT_EQ(Analytics::CustomEvent(KestromStringFromUTF8("started")), AnalyticsResult::NotInitialized);
    auto* data = ManagedStringDictionary<KestromObject*>::New();
    data->Add(KestromStringFromUTF8("level"), ManagedBox<int32_t>(2));
    EXPECT_EQ(Analytics::CustomEvent(KestromStringFromUTF8("round"), data), AnalyticsResult::NotInitialized);
    // Calls the handler directly, so the null check under test is the handler's own and not one
    // made by CustomEvent.
    EXPECT_EQ(CatchRaised([] { Analytics::GetAnalyticsHandler()->SendCustomEventName(nullptr); }).message,
              "customEventName is null");
}
} // namespace
