// Event texts, the common header, the envelopes, stored values and the "connect" configuration.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Modules/Web/Cloud/CloudServiceEvent.h"
#include "Modules/Web/Cloud/ConnectValues.h"
#include "Modules/Web/Cloud/DispatchConfig.h"
#include "Runtime/Serialize/JSON/JSONWriteTransfer.h"

using namespace OrvixEngine::CloudWebService;
using OrvixEngine::Connect::ConfigValue;
using OrvixEngine::Connect::PersistentValues;

namespace
{
// An event with one member of its own after the base's "ts".
class SampleEvent : public CloudServiceEvent
{
public:
    SampleEvent() : CloudServiceEvent("appStart", kSendNow) {}
    // The base writes first, so "ts" comes before "count" in the expected texts.
    void Transfer(JSONWriteTransfer& transfer) override
    {
        CloudServiceEvent::Transfer(transfer);
        transfer.Transfer(count, "count");
    }
    int32_t count = 3;
};

// Creates the events from plain texts and holds one reference to each until it is destroyed, so
// the list must outlive any call that is given its pointers.
struct EventList
{
    explicit EventList(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            events.push_back(SerializedEvent::Create(core::string(text.c_str(), text.size()), 0));
    }
    ~EventList()
    {
        for (SerializedEvent* event : events)
            event->Release();
    }
    std::vector<SerializedEvent*> events;
};
} // namespace

// Version and prefix act separately on the text. A version above 0 adds a suffix such as ".v2" and
// moves the members into "msg", while version 0 does neither and leaves them beside "type". A null
// prefix drops the prefix together with its dot.
TEST(CloudServiceEvent, TextsFollowVersionAndPrefix)
{
    struct Case
    {
        uint32_t version;
        const char* prefix;
        const char* expected;
    };
    const Case cases[] = {
        {1, "analytics", R"({"type":"analytics.appStart.v1","msg":{"ts":1700000000123,"count":3}})"},
        {2, "analytics", R"({"type":"analytics.appStart.v2","msg":{"ts":1700000000123,"count":3}})"},
        {1, nullptr, R"({"type":"appStart.v1","msg":{"ts":1700000000123,"count":3}})"},
        {0, nullptr, R"({"type":"appStart","ts":1700000000123,"count":3})"},
    };
    for (const Case& c : cases)
    {
        SampleEvent event;
        // Too large for 32 bits, so a time stamp that was narrowed on the way would change the
        // text.
        event.SetTimeStamp(1700000000123ull);
        core::string text;
        event.ToJson(text, c.version, c.prefix);
        EXPECT_STREQ(text.c_str(), c.expected) << c.version;
    }
}

// A different member is set in each file, result in the first and locked in the second, so files
// written in the wrong order or members mixed up would change the text. The time is never set and
// stays 0.
TEST(CloudServiceEvent, ErrorEventListsEventsFileFirst)
{
    DataErrorEvent error;
    error.GetDeleteFailure().path = "/data/ArchivedEvents";
    error.GetDeleteFailure().folder = "170000000000017.682a54cd";
    error.GetDeleteFailure().files[0].result = 1;
    error.GetDeleteFailure().files[1].locked = 1;
    core::string text;
    error.ToJson(text, 0, nullptr);
    EXPECT_STREQ(text.c_str(), R"({"type":"error","ts":0,"name":"delete_failed","custom_params":{"path":"/data/)"
                               R"(ArchivedEvents","folder":"170000000000017.682a54cd","files":[{"name":"e",)"
                               R"("result":1,"locked":0},{"name":"s","result":0,"locked":1}]}})");
    // The error event asks to be sent at once without its creator setting a flag.
    EXPECT_EQ(error.GetFlags(), uint32_t(CloudServiceEvent::kSendNow));
}

// The first text must leave out "debug_device" and "deviceid" altogether instead of writing them
// as false or empty. Both appear, after the other members, once they are set.
TEST(SessionHeader, OptionalMembersOnlyWhenSet)
{
    SessionHeader header;
    header.appid = "a";
    header.userid = "u";
    header.sessionid = 42;
    header.platform = "IPhonePlayer";
    header.platformid = 8;
    header.sdk_ver = "1.0";
    core::string text;
    header.ToJson(text);
    EXPECT_STREQ(
        text.c_str(),
        R"({"appid":"a","userid":"u","sessionid":42,"platform":"IPhonePlayer","platformid":8,"sdk_ver":"1.0"})");

    header.debug_device = true;
    header.deviceid = "d";
    // Writes into the string that still holds the first text, so the result must replace the
    // contents and not be added to them.
    header.ToWrappedJson("common", text);
    EXPECT_STREQ(text.c_str(), R"({"common":{"appid":"a","userid":"u","sessionid":42,"platform":"IPhonePlayer",)"
                               R"("platformid":8,"sdk_ver":"1.0","debug_device":true,"deviceid":"d"}})");
}

// Protocol 1 builds one JSON object and protocol 2 one line for each part. An empty header leaves
// its part out, while "{}" is still written as an empty object. Texts that are not whole objects,
// such as "plain text" or "{broken", are left out and counted, so written and skipped add up to
// the number of events given.
TEST(EventEnvelope, BodiesByProtocolAndHeader)
{
    struct Case
    {
        int32_t protocol;
        const char* header;
        std::vector<std::string> events;
        const char* expected;
        uint32_t written;
        uint32_t skipped;
    };
    const Case cases[] = {
        {1,
         R"({"appid":"a"})",
         {"{\"e\":1}", "{\"e\":2}"},
         R"({"header":{"appid":"a"},"events":[{"e":1},{"e":2}]})",
         2,
         0},
        {1, "", {"{\"e\":1}"}, R"({"events":[{"e":1}]})", 1, 0},
        {1, "{}", {"{\"e\":1}", "plain text", "{\"e\":3}"}, R"({"header":{},"events":[{"e":1},{"e":3}]})", 2, 1},
        {2,
         R"({"appid":"a"})",
         {"{\"e\":1}", "{\"e\":2}"},
         "{\"common\":{\"appid\":\"a\"}}\n{\"e\":1}\n{\"e\":2}\n",
         2,
         0},
        {2, "", {"{\"e\":1}", "{broken"}, "{\"e\":1}\n", 1, 1},
        {1, "", {"x", "{"}, R"({"events":[]})", 0, 2},
    };
    // Default settings, which supply the member names "header", "events" and "common" seen in the
    // expected bodies.
    const DispatchConfig keys;
    for (const Case& c : cases)
    {
        EventList list(c.events);
        core::string body;
        const EnvelopeResult result =
            BuildEventEnvelope(c.protocol, list.events.data(), list.events.size(), c.header, keys, body);
        EXPECT_STREQ(body.c_str(), c.expected);
        EXPECT_EQ(result.written, c.written) << c.expected;
        EXPECT_EQ(result.skipped, c.skipped) << c.expected;
    }

    core::string body;
    // The same string takes both error bodies in turn, so each call has to replace what it held.
    BuildErrorEnvelope(1, "{\"type\":\"error\"}", R"({"appid":"a"})", keys, body);
    EXPECT_STREQ(body.c_str(), R"({"header":{"appid":"a"},"events":[{"type":"error"}]})");
    BuildErrorEnvelope(2, "{\"type\":\"error\"}", R"({"appid":"a"})", keys, body);
    // Unlike the batch body for protocol 2, this one has no line break after its last line.
    EXPECT_STREQ(body.c_str(), "{\"common\":{\"appid\":\"a\"}}\n{\"type\":\"error\"}");
}

// Each case gives one "connect" object and the values expected after it is read over the defaults.
// A value that breaks its rule leaves the default in place and does not make the reading fail.
TEST(ConnectConfigValue, ValuesReplaceDefaultsByTheirRules)
{
    struct Case
    {
        const char* connect;
        std::vector<int32_t> retry;
        int32_t resumeTimeout;
        int32_t protocolVersion;
    };
    const std::vector<int32_t> defaults = {1, 2, 30, 60, 120, 300};
    // Builds the list "[1,2,...,25]". Only its first 20 entries should be kept, so those are
    // gathered as the expected result.
    std::string many = "[";
    std::vector<int32_t> firstTwenty;
    for (int i = 1; i <= 25; ++i)
    {
        many += std::to_string(i) + (i < 25 ? "," : "]");
        if (i <= 20)
            firstTwenty.push_back(i);
    }
    // Kept in a variable of its own because the case holds only a pointer to the text, which must
    // stay alive through the loop below.
    const std::string manyText = R"({"session":{"dispatch_retry_in_sec":)" + many + "}}";
    // Zeros are dropped from the retry list, so [0,5,0,7] becomes 5 and 7, and a list with nothing
    // left falls back to the defaults. Numbers may come as text, so "90" reads as 90, while a
    // timeout of 0 keeps 1800. For the protocol version, 2.9 is cut to 2, true reads as 0 and a
    // missing member stays at -1. A "session" that is no object is ignored without harm to its
    // neighbours.
    const Case cases[] = {
        {R"({"session":{"dispatch_retry_in_sec":[0,5,0,7]}})", {5, 7}, 1800, -1},
        {R"({"session":{"dispatch_retry_in_sec":[0,0]}})", defaults, 1800, -1},
        {manyText.c_str(), firstTwenty, 1800, -1},
        {R"({"session":{"dispatch_retry_in_sec":"nope"}})", defaults, 1800, -1},
        {R"({"session":{"resume_timeout_in_sec":0}})", defaults, 1800, -1},
        {R"({"session":{"resume_timeout_in_sec":"90"}})", defaults, 90, -1},
        {R"({"session":7,"protocol_version":"2"})", defaults, 1800, 2},
        {R"({"protocol_version":true})", defaults, 1800, 0},
        {R"({"protocol_version":2.9})", defaults, 1800, 2},
    };
    for (const Case& c : cases)
    {
        ConfigValue value;
        const std::string text = std::string("{\"connect\":") + c.connect + "}";
        ASSERT_TRUE(ReadConnectConfigValue(text.c_str(), value));
        // Copied into a standard vector so that it can be compared with the expected list.
        EXPECT_EQ(
            std::vector<int32_t>(value.session.dispatchRetryInSec.begin(), value.session.dispatchRetryInSec.end()),
            c.retry)
            << c.connect;
        EXPECT_EQ(value.session.resumeTimeoutInSec, c.resumeTimeout) << c.connect;
        EXPECT_EQ(value.protocolVersion, c.protocolVersion) << c.connect;
    }

    ConfigValue grouping;
    ASSERT_TRUE(
        ReadConnectConfigValue(R"({"connect":{"enabled":false,"events_end_point":"http://127.0.0.1:1/v1/events",)"
                               R"("session":{"grouping":{"max_num_in_group":5,"max_continuous_request":0}}}})",
                               grouping));
    EXPECT_FALSE(grouping.enabled);
    EXPECT_STREQ(grouping.eventsEndPoint.c_str(), "http://127.0.0.1:1/v1/events");
    EXPECT_EQ(grouping.session.grouping.maxNumInGroup, 5u);
    // Zero is accepted here, unlike for the resume timeout, where it means the default.
    EXPECT_EQ(grouping.session.grouping.maxContinuousRequest, 0u);
    // Not in the text, so it keeps its default of 300 although its neighbours were replaced.
    EXPECT_EQ(grouping.session.grouping.maxNumInQueue, 300u);
    EXPECT_TRUE(grouping.eventsNewEndPoint.empty()) << "no address is built in";
    // Text that is not JSON at all makes the call fail, in contrast to a wrong value inside valid
    // JSON.
    EXPECT_FALSE(ReadConnectConfigValue("{not json", grouping));
}

TEST(PersistentValues, RoundTripResetAndUnreadableTexts)
{
    PersistentValues values;
    // The quotes are part of the value, so they have to be escaped on writing and restored on
    // reading.
    values.configEtag = "\"abc\"";
    values.engineVersion = "5.0";
    values.appVersion = "1.2";
    values.appInfoHash = 77;
    values.appInstalled = true;
    values.customEventTime = 1700000000000ull;
    values.customEventCount = 9;
    core::string text;
    values.ToJsonString(text);
    EXPECT_STREQ(text.c_str(), R"({"config_etag":"\"abc\"","app_info_hash":77,"app_installed":true,)"
                               R"("engine_ver":"5.0","app_ver":"1.2","custom_event_time":1700000000000,)"
                               R"("custom_event_count":9})");

    PersistentValues read;
    ASSERT_TRUE(read.FromJsonString(text));
    core::string again;
    read.ToJsonString(again);
    // Comparing the two texts covers every member at once, as each of them is written out.
    EXPECT_STREQ(again.c_str(), text.c_str());

    // Reset keeps the engine and application versions and clears the rest.
    read.Reset();
    EXPECT_STREQ(read.engineVersion.c_str(), "5.0");
    EXPECT_STREQ(read.appVersion.c_str(), "1.2");
    EXPECT_TRUE(read.configEtag.empty());
    EXPECT_EQ(read.appInfoHash, 0u);
    EXPECT_FALSE(read.appInstalled);
    EXPECT_EQ(read.customEventCount, 0u);

    // An empty text, one cut off in the middle and an array instead of an object. Each must be
    // refused without touching the values already held.
    for (const char* bad : {"", "{\"config_etag\":", "[1,2]"})
    {
        PersistentValues kept;
        kept.appVersion = "keep";
        EXPECT_FALSE(kept.FromJsonString(bad)) << bad;
        EXPECT_STREQ(kept.appVersion.c_str(), "keep");
    }
}
