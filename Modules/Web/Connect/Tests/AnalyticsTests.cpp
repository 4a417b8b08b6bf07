// Analytics and remote settings over a client without a service: the configuration handlers of
// "analytics" and "prefs", custom events with their limits and hourly budget, the scene-load event
// and the texts the events are sent as.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "Modules/Web/Connect/ConfigCallbacks.h"
#include "Modules/Web/Connect/OrvixAnalytics.h"
#include "Modules/Web/Connect/OrvixConnectClient.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Modules/Web/Connect/RemoteSettings.h"
#include "Modules/Web/Connect/UserCustomEvent.h"
#include "Runtime/Core/Jobs/BackgroundJobQueue.h"

using namespace OrvixEngine::Connect;
using namespace OrvixEngine::Analytics;

namespace
{
// Events stay in the client's waiting list, where the tests read their texts.
class WaitingClient : public BaseOrvixConnectClient
{
protected:
    // With no session nothing takes the events away, so the list keeps every text in the order
    // sent.
    CloudServiceSession* CreateServiceSession() override { return nullptr; }
    // Left empty so that no event of the client's own gets into the counts the tests make.
    void SendAppRunningEvent() override {}
};

// The time in milliseconds that the tests set by hand. It is a global because the clock is
// installed as a plain function, which cannot carry a fixture pointer.
uint64_t s_Now = 0;
uint64_t ReadClock()
{
    return s_Now;
}

class AnalyticsTest : public ::testing::Test
{
protected:
    // The clock is installed before Start, so the analytics object sees the fixed time from its
    // beginning.
    void SetUp() override
    {
        s_Now = 1700000000000ull;
        OrvixConnectService::SetWallClock(&ReadClock);
        analytics.Start();
    }
    // The clock belongs to the service class and not to this fixture. Left installed, it would
    // hand later tests the frozen s_Now.
    void TearDown() override
    {
        analytics.Stop();
        OrvixConnectService::SetWallClock(nullptr);
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed but runs on after the
    // call.
    void Configure(const char* text) { ASSERT_TRUE(client.GetConfigCallbackTable()->Dispatch(text)) << text; }
    std::vector<std::string> Sent()
    {
        std::vector<std::string> texts;
        for (const core::string& text : client.CopyPendingTexts())
            texts.push_back(text.c_str());
        return texts;
    }
    // Gives an empty text when nothing was sent, so a caller's comparison fails instead of reading
    // past the list.
    std::string LastSent()
    {
        const std::vector<std::string> texts = Sent();
        return texts.empty() ? std::string() : texts.back();
    }

    // Must stay above "analytics", which is given its address: members are constructed in this
    // order and destroyed in the reverse one, so the client outlives its user.
    WaitingClient client;
    OrvixAnalytics analytics{&client};
};
} // namespace

TEST_F(AnalyticsTest, ConfigurationEnablesDisablesAndKeepsWhatItLacks)
{
    // A row holds the complete state expected after its document, including what the document does
    // not mention. The first row thus also shows the defaults: 100 bytes of name, 100 events an
    // hour, 10 items, 500 bytes.
    struct Case
    {
        const char* document;
        bool enabled;
        uint32_t nameSize, perHour, items, totalSize;
    };
    // Applied in order, each on top of the previous.
    const Case cases[] = {
        {R"({"analytics":{"enabled":0}})", false, 100, 100, 10, 500},
        {R"({"analytics":{"enabled":"TRUE"}})", true, 100, 100, 10, 500},
        {R"({"analytics":{"events":{"custom_event":{"max_name_size":"20"}}}})", true, 20, 100, 10, 500},
        {R"({"other":{"enabled":false}})", true, 20, 100, 10, 500},
        {R"({"analytics":{"enabled":"yes"}})", false, 20, 100, 10, 500},
        {R"({"analytics":{"enabled":2.5,"events":{"custom_event":{"max_event_per_hour":7.9,"max_num_of_items":[1],
            "max_total_items_size":64}}}})",
         true, 20, 7, 0, 64},
        {R"({"analytics":{"enabled":null}})", false, 20, 7, 0, 64},
        {R"({"analytics":{"events":[1]}})", false, 20, 7, 0, 64},
    };
    // The rows depend on their order. "TRUE" enables and "yes" disables, the text "20" is read as
    // 20, 2.5 counts as enabled, and 7.9 is cut to 7. A list where a number belongs gives 0, and
    // null disables. A document without "analytics", or with a list as its "events", leaves the
    // values as they were.
    for (const Case& c : cases)
    {
        Configure(c.document);
        const AnalyticsConfig& config = analytics.GetConfig();
        EXPECT_EQ(bool(config.enabled), c.enabled) << c.document;
        EXPECT_EQ(uint32_t(config.maxNameSize), c.nameSize) << c.document;
        EXPECT_EQ(uint32_t(config.maxEventPerHour), c.perHour) << c.document;
        EXPECT_EQ(uint32_t(config.maxNumOfItems), c.items) << c.document;
        EXPECT_EQ(uint32_t(config.maxTotalItemsSize), c.totalSize) << c.document;
        EXPECT_EQ(analytics.IsEnabled(), c.enabled) << c.document;
    }
}

TEST_F(AnalyticsTest, AStoppedObjectNoLongerReadsTheConfiguration)
{
    // Configure still succeeds after Stop, because the document is valid even if no handler reads
    // it. The object stays enabled as before.
    analytics.Stop();
    Configure(R"({"analytics":{"enabled":false}})");
    EXPECT_TRUE(analytics.IsEnabled());
    // Started again so that the Stop in TearDown has its matching Start.
    analytics.Start();
}

TEST_F(AnalyticsTest, SceneLoadEventOfASceneInTheBuildList)
{
    // The arguments are the scene's name, its index in the build list and the number of scenes in
    // that list, sent as "level_name", "level_num" and "total_levels".
    analytics.SendSceneLoaded("Level3", 3, 7);
    ASSERT_EQ(Sent().size(), 1u);
    const std::string text = LastSent();
    // rfind with position 0 can match only at the start, so this is a prefix test. The fields
    // between the time and the name are left unchecked.
    EXPECT_EQ(text.rfind("{\"type\":\"analytics.custom.v1\",\"msg\":{\"ts\":1700000000000,", 0), 0u) << text;
    EXPECT_NE(text.find(R"("name":"orvix.sceneLoad","custom_params":{"level_name":"Level3","level_num":3,)"
                        R"("total_levels":7}})"),
              std::string::npos)
        << text;

    // Outside the build list, without a name, or with analytics disabled: nothing.
    analytics.SendSceneLoaded("Loose", -1, 7);
    analytics.SendSceneLoaded("", 2, 7);
    Configure(R"({"analytics":{"enabled":false}})");
    analytics.SendSceneLoaded("Level3", 3, 7);
    // Still the one event from the first call, so none of the three later calls added a text.
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(AnalyticsTest, CustomEventsAgainstTheLimits)
{
    // Each case stays within the other limits, so its result can come only from the one it is
    // about.
    struct Case
    {
        const char* label;
        size_t nameBytes;
        int parameters;
        int32_t expected;
    };
    const Case cases[] = {
        {"name of max_name_size bytes", 100, 0, kAnalyticsResultOk},
        {"one byte longer", 101, 0, kAnalyticsResultSizeLimitReached},
        {"ten parameters", 4, 10, kAnalyticsResultOk},
        // Eleven small parameters: too many, though their size is far below the limit.
        {"eleven parameters", 4, 11, kAnalyticsResultTooManyItems},
    };
    for (const Case& c : cases)
    {
        UserCustomEvent event(core::string(std::string(c.nameBytes, 'n').c_str()));
        // The names "p0", "p1" and so on must differ, since an event refuses a name it already
        // has.
        for (int i = 0; i < c.parameters; ++i)
            EXPECT_TRUE(event.AddBool(core::string(("p" + std::to_string(i)).c_str()), true));
        EXPECT_EQ(analytics.SendCustomEvent(event), c.expected) << c.label;
    }
    // Parameters of 500 bytes pass; one more byte is over the total.
    UserCustomEvent atLimit(core::string("sized"));
    // One byte of name and 499 of value make exactly 500. The event's own name, "sized", is not
    // part of the total.
    atLimit.AddString(core::string("k"), core::string(std::string(499, 'v').c_str()));
    EXPECT_EQ(atLimit.GetTotalSize(), 500u);
    EXPECT_EQ(analytics.SendCustomEvent(atLimit), kAnalyticsResultOk);
    UserCustomEvent over(core::string("sized"));
    // 1 + 500 = 501, the smallest total that is refused.
    over.AddString(core::string("k"), core::string(std::string(500, 'v').c_str()));
    EXPECT_EQ(analytics.SendCustomEvent(over), kAnalyticsResultSizeLimitReached);

    // Comes last because the setting stays for the rest of the test. Both ways of sending must
    // then report the same result.
    Configure(R"({"analytics":{"enabled":false}})");
    UserCustomEvent disabled(core::string("any"));
    EXPECT_EQ(analytics.SendCustomEvent(disabled), kAnalyticsResultAnalyticsDisabled);
    EXPECT_EQ(analytics.SendCustomEventName(core::string("any")), kAnalyticsResultAnalyticsDisabled);
}

TEST_F(AnalyticsTest, HourlyBudgetReportsItsLimitOnceAndItsDropsAtTheNextWindow)
{
    // The clock stands still here, so all 100 events fall into the window that the first one opens
    // and use up the default budget.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(analytics.SendCustomEventName(core::string("e")), kAnalyticsResultOk) << i;
    // One second into the window, which gives the report below its two times: 1000 ms elapsed and
    // 3600000 - 1000 = 3599000 ms remaining.
    s_Now += 1000;
    EXPECT_EQ(analytics.SendCustomEventName(core::string("e")), kAnalyticsResultTooManyRequests);
    EXPECT_EQ(analytics.SendCustomEventName(core::string("e")), kAnalyticsResultTooManyRequests);
    std::vector<std::string> texts = Sent();
    // 100 events and one report. The second refusal adds no text; it is only counted as dropped.
    ASSERT_EQ(texts.size(), 101u);
    // The elapsed time goes under "time_remaining_in_msec", the remaining time under
    // "limit_reached_in_msec", as the service reads them.
    EXPECT_NE(texts.back().find(R"("type":"analytics.customLimitReached.v1","msg":{"ts":1700000001000,"limit":100,)"
                                R"("time_remaining_in_msec":1000,"limit_reached_in_msec":3599000})"),
              std::string::npos)
        << texts.back();
    EXPECT_EQ(analytics.GetDroppedCount(), 2u);

    // 3600000 ms after the window began a new one opens, first reporting the two dropped.
    s_Now = 1700000000000ull + 3600000;
    // The window ends at exactly 3600000 ms, not one later, so this event is accepted.
    EXPECT_EQ(analytics.SendCustomEventName(core::string("e")), kAnalyticsResultOk);
    texts = Sent();
    // The 101 texts from before, then the report of the dropped events, then the event itself. The
    // report goes first, at index 101.
    ASSERT_EQ(texts.size(), 103u);
    EXPECT_NE(texts[101].find(R"("type":"analytics.customLimitResumed.v1","msg":{"ts":1700003600000,)"
                              R"("dropped_events":2})"),
              std::string::npos)
        << texts[101];
    EXPECT_NE(texts[102].find(R"("name":"e")"), std::string::npos) << texts[102];
    // The new window has counted the event but not the report sent ahead of it, and its start is
    // the time of that event.
    EXPECT_EQ(client.GetPersistentValues().customEventCount, 1u);
    EXPECT_EQ(client.GetPersistentValues().customEventTime, 1700003600000ull);
}

TEST(UserCustomEvents, ParametersTheirSizesAndTheirText)
{
    // Sizes build up as parameters are added, each counting the bytes of its name and of its
    // value; the event name "level" is left out.
    UserCustomEvent event(core::string("level"));
    EXPECT_TRUE(event.AddInt32(core::string("score"), -5));
    EXPECT_EQ(event.GetTotalSize(), 9u) << "5 bytes of name and 4 of value";
    EXPECT_TRUE(event.AddString(core::string("k"), core::string("abc")));
    EXPECT_EQ(event.GetTotalSize(), 13u) << "then 1 + 3";
    // The lowest signed 64-bit value, to be written with all its digits and not rounded through a
    // double.
    EXPECT_TRUE(event.AddInt64(core::string("big"), int64_t(uint64_t(1) << 63)));
    EXPECT_TRUE(event.AddUInt32(core::string("u"), 4000000000u));
    EXPECT_TRUE(event.AddDouble(core::string("d"), 0.5));
    EXPECT_TRUE(event.AddBool(core::string("a"), true));
    // The refused call changes nothing: the count stays at 6 and the text below still has "a" as
    // true.
    EXPECT_FALSE(event.AddBool(core::string("a"), false)) << "a name is taken once";
    EXPECT_EQ(event.GetParameterCount(), 6u);
    core::string text;
    event.SetTimeStamp(7);
    event.ToJson(text, 1, "analytics");
    // In the order of addition, not of the names.
    EXPECT_EQ(std::string(text.c_str()),
              R"({"type":"analytics.custom.v1","msg":{"ts":7,"name":"level","custom_params":{"score":-5,"k":"abc",)"
              R"("big":-9223372036854775808,"u":4000000000,"d":0.5,"a":true}}})");

    UserCustomEvent bare(core::string("bare"));
    bare.SetTimeStamp(7);
    // The string still holds the first event's JSON. The exact comparison shows that ToJson
    // replaces the content and does not append to it.
    bare.ToJson(text, 1, "analytics");
    EXPECT_EQ(std::string(text.c_str()), R"({"type":"analytics.custom.v1","msg":{"ts":7,"name":"bare"}})");
}

namespace
{
// Globals, because an update function takes no arguments. They need no lock: the function runs
// inside ExecuteMainThreadJobs, on the thread that reads them.
int s_Updates = 0;
std::thread::id s_UpdateThread;
void CountUpdate()
{
    ++s_Updates;
    s_UpdateThread = std::this_thread::get_id();
}
} // namespace

TEST(RemoteSettings, PrefsReplaceTheStoreAndTellTheMainThread)
{
    // An earlier test may have created the queue already. Its leftover jobs are run before the
    // counter is installed and reset, so they cannot be counted.
    if (GetBackgroundJobQueue() == nullptr)
        CreateBackgroundJobQueue();
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    RemoteSettingsStore::SetUpdateFunction(&CountUpdate);
    s_Updates = 0;
    ConfigCallbackTable* table = EngineNew<ConfigCallbackTable>(kMemCloudService);
    RemoteSettingsStore store;
    store.Register(table);
    // A repeated registration on purpose: if it were taken, one document would schedule two
    // updates and the count below would be 2.
    store.Register(table);

    // The handler runs on the session's worker; the call reaches the main thread's job pass.
    std::thread worker(
        [&]
        {
            table->Dispatch(R"({"prefs":{"speed":3,"ratio":0.5,"on":true,"name":"x","wide":4294967296,)"
                            R"("none":null,"list":[1],"nested":{"a":1},"speed":9}})");
        });
    // Joined before anything is checked, so the handler has finished and its job is queued.
    worker.join();
    // Still 0: the worker only scheduled the call, and it runs in the job pass that follows.
    EXPECT_EQ(s_Updates, 0);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(s_Updates, 1) << "one call for the registered store";
    EXPECT_EQ(s_UpdateThread, std::this_thread::get_id());

    std::map<core::string, RemoteSettingValue> values = store.GetValues();
    // Nine members come in; null, the list and the nested object are skipped and the second
    // "speed" is dropped, which leaves five.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values["speed"].kind, RemoteSettingValue::kInt);
    EXPECT_EQ(values["speed"].intValue, 3) << "the first of two equal names wins";
    EXPECT_EQ(values["ratio"].kind, RemoteSettingValue::kFloat);
    EXPECT_EQ(values["ratio"].floatValue, 0.5);
    EXPECT_EQ(values["on"].kind, RemoteSettingValue::kBool);
    EXPECT_TRUE(values["on"].boolValue);
    EXPECT_EQ(values["name"].kind, RemoteSettingValue::kString);
    EXPECT_EQ(values["name"].stringValue, "x");
    // Chosen: integers wider than 32 bits as kind 1; null, arrays and objects skipped.
    EXPECT_EQ(values["wide"].kind, RemoteSettingValue::kFloat);
    EXPECT_EQ(values["wide"].floatValue, 4294967296.0);

    // Without "prefs" (or with another type) nothing changes and nobody is told.
    table->Dispatch(R"({"analytics":{}})");
    table->Dispatch(R"({"prefs":[1,2]})");
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    // Both documents are valid but give the store nothing to take, so neither the count nor the
    // five values move.
    EXPECT_EQ(s_Updates, 1);
    EXPECT_EQ(store.GetValues().size(), 5u);

    // An empty object empties the store and still tells.
    table->Dispatch(R"({"prefs":{}})");
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    // Unlike a missing "prefs", an empty one is a real configuration: all settings are gone, and
    // the listeners must learn of it.
    EXPECT_EQ(s_Updates, 2);
    EXPECT_TRUE(store.GetValues().empty());

    // The store leaves the table before the table is released. The next document then reaches no
    // handler, and the count stays at 2.
    store.Unregister(table);
    table->Dispatch(R"({"prefs":{"a":1}})");
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(s_Updates, 2);
    table->Release();
    // The function is shared by all stores, so it is put back for the tests that follow.
    RemoteSettingsStore::SetUpdateFunction(nullptr);
}

TEST(ConnectConfigCallback, RegisteredOnceAndReadsTheConnectValue)
{
    ConfigCallbackTable* table = EngineNew<ConfigCallbackTable>(kMemCloudService);
    ConnectConfigHolder holder;
    RegisterConnectConfigCallback(holder, *table);
    // The holder's flag makes the second call do nothing, as with the settings store.
    RegisterConnectConfigCallback(holder, *table);
    EXPECT_TRUE(holder.registered);
    EXPECT_TRUE(table->Dispatch(R"({"connect":{"enabled":false,"session":{"dispatch_retry_in_sec":[0,5,0,7]}}})"));
    EXPECT_FALSE(holder.value.enabled);
    // Zero delays are left out: [0,5,0,7] keeps two entries, the first being 5.
    ASSERT_EQ(holder.value.session.dispatchRetryInSec.size(), 2u);
    EXPECT_EQ(holder.value.session.dispatchRetryInSec[0], 5);
    // Not an object: the value stays.
    EXPECT_TRUE(table->Dispatch(R"({"connect":[true]})"));
    EXPECT_FALSE(holder.value.enabled);
    // False is for a text that cannot be parsed or whose root is not an object. A valid object
    // gives true even when the handler ignores its value, as above, or when no handler is
    // registered, as below.
    EXPECT_FALSE(table->Dispatch("not json"));
    EXPECT_FALSE(table->Dispatch("[]"));

    UnregisterConnectConfigCallback(holder, *table);
    EXPECT_FALSE(holder.registered);
    EXPECT_TRUE(table->Dispatch(R"({"connect":{"enabled":true}})"));
    EXPECT_FALSE(holder.value.enabled) << "no longer registered";
    table->Release();
}
