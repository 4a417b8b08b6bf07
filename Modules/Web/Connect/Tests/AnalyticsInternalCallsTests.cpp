// The managed analytics classes' internal calls over the managed runtime: their names, the
// null-reference exceptions scripts see, the kinds the Add calls store, and a handler sending
// through the analytics manager's object.
#include <gtest/gtest.h>
#include <string>

#include "Modules/Web/Connect/AnalyticsInternalCalls.h"
#include "Modules/Web/Connect/OrvixAnalytics.h"
#include "Modules/Web/Connect/OrvixConnectClient.h"
#include "Modules/Web/Connect/OrvixConnectService.h"
#include "Modules/Web/Connect/UserCustomEvent.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/TestSupport/InstalledManagers.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

using namespace OrvixEngine::Analytics;

// Fake stacks would hide the managed objects' roots from the collector (for every test of this program).
extern "C" const char* __asan_default_options()
{
    return "detect_stack_use_after_return=0";
}

namespace
{
struct AnalyticsManagedClasses
{
    KestromClass* eventData;
    KestromClass* handler;
};

// The classes are defined on the first call and shared by the later tests, since the
// function-local static is initialised once per program.
const AnalyticsManagedClasses& Classes()
{
    static const AnalyticsManagedClasses classes = []
    {
        KestromImage* image = KestromDefineImage("OrvixEngine.OrvixConnectModule.dll");
        const auto wrapper = [&](const char* name)
        {
            KestromClass* klass = KestromDefineClass(image, "OrvixEngine.Analytics", name, nullptr);
            // The single field holds the native object's address. NativeOf reads it, as do the
            // internal calls under test, so the wrappers need it even though no test names it.
            KestromAddField(klass, "m_Ptr", &KestromCorlib().intPtrClass->type, 0x3);
            return klass;
        };
        return AnalyticsManagedClasses{wrapper("CustomEventData"), wrapper("OrvixAnalyticsHandler")};
    }();
    return classes;
}

// Reads the pointer stored inside the managed object at the wrapper offset. Null means that no
// native object is attached, either because none was made or because it was destroyed. The object
// itself must not be null.
void* NativeOf(ScriptingObjectPtr object)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + kManagedWrapperNativePointerOffset);
}

ScriptingStringPtr Text(const char* text)
{
    return CreateScriptingString(text);
}

class AnalyticsInternalCallsTest : public ::testing::Test
{
protected:
    // Classes() is called for its effect alone: the managed classes exist before the calls are
    // registered and before a test creates an object.
    void SetUp() override
    {
        InstallScriptingGCHandleBackend();
        Classes();
        RegisterAnalyticsInternalCalls();
    }
    void TearDown() override { RemoveScriptingGCHandleBackend(); }

    // Returns a wrapper whose native event already exists. The test ends that event with
    // CustomEventData_InternalDestroy; the fixture's TearDown does not do it.
    ScriptingObjectPtr NewEvent(const char* name)
    {
        ScriptingObjectPtr data = CreateScriptingObject(Classes().eventData);
        CustomEventData_InternalCreate(data, Text(name));
        return data;
    }
};
} // namespace

TEST_F(AnalyticsInternalCallsTest, EighteenCallsAreRegisteredUnderTheirManagedNames)
{
    const char* const adds[] = {"AddString", "AddBool",  "AddChar",   "AddByte",  "AddSByte",  "AddInt16",
                                "AddUInt16", "AddInt32", "AddUInt32", "AddInt64", "AddUInt64", "AddDouble"};
    // Counts the lookups that succeed: 12 Add calls and 6 others make the 18 expected below. A
    // wrong total tells that a name is missing, not which one.
    int found = 0;
    for (const char* add : adds)
        found += RuntimeLookupInternalCall((std::string("OrvixEngine.Analytics.CustomEventData::") + add).c_str()) !=
                 nullptr;
    for (const char* name : {"OrvixEngine.Analytics.CustomEventData::InternalCreate",
                             "OrvixEngine.Analytics.CustomEventData::InternalDestroy",
                             "OrvixEngine.Analytics.OrvixAnalyticsHandler::InternalCreate",
                             "OrvixEngine.Analytics.OrvixAnalyticsHandler::InternalDestroy",
                             "OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEventName",
                             "OrvixEngine.Analytics.OrvixAnalyticsHandler::SendCustomEvent"})
        found += RuntimeLookupInternalCall(name) != nullptr;
    EXPECT_EQ(found, 18);
    // The count shows only that the names resolve; this checks that one of them leads to its own
    // function.
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.Analytics.CustomEventData::AddUInt64"),
              reinterpret_cast<const void*>(&CustomEventData_AddUInt64));
}

TEST_F(AnalyticsInternalCallsTest, AddCallsStoreTheirKindsAndAUInt64KeepsItsBits)
{
    ScriptingObjectPtr data = NewEvent("calls");
    ASSERT_NE(NativeOf(data), nullptr);
    // The values are picked to reveal a wrong conversion: 200 would turn negative as a signed
    // byte, 60000 as a signed 16-bit number, and the character 'A' must arrive as its code 65.
    EXPECT_TRUE(CustomEventData_AddChar(data, Text("c"), u'A'));
    EXPECT_TRUE(CustomEventData_AddByte(data, Text("b"), 200));
    EXPECT_TRUE(CustomEventData_AddSByte(data, Text("sb"), -3));
    EXPECT_TRUE(CustomEventData_AddInt16(data, Text("s"), -300));
    EXPECT_TRUE(CustomEventData_AddUInt16(data, Text("us"), 60000));
    // The top bit alone. Read as a signed 64-bit number it is -9223372036854775808, the text
    // expected in the JSON below.
    EXPECT_TRUE(CustomEventData_AddUInt64(data, Text("big"), uint64_t(1) << 63));
    // One character in two UTF-8 bytes, which tells a length in bytes from a length in characters.
    EXPECT_TRUE(CustomEventData_AddString(data, Text("t"), Text("\xC3\xA9")));
    EXPECT_FALSE(CustomEventData_AddBool(data, Text("t"), true)) << "the name is taken";
    // The wrapper's pointer is read as the native event to reach its size and text. The refused
    // AddBool must add nothing to the size: each stored parameter counts its name plus its value,
    // 41 bytes together.
    UserCustomEvent* event = static_cast<UserCustomEvent*>(NativeOf(data));
    // Kinds 0 (4 bytes each), 2 (8) and 5 (the UTF-8 length, 2).
    EXPECT_EQ(event->GetTotalSize(), (1 + 4) + (1 + 4) + (2 + 4) + (1 + 4) + (2 + 4) + (3 + 8) + (1 + 2));
    core::string text;
    event->SetTimeStamp(1);
    event->ToJson(text, 1, "analytics");
    // The two bytes stand in an ordinary literal between the raw ones, because a raw string would
    // keep the escapes as written.
    EXPECT_NE(std::string(text.c_str())
                  .find(R"({"c":65,"b":200,"sb":-3,"s":-300,"us":60000,)"
                        R"("big":-9223372036854775808,"t":")"
                        "\xC3\xA9"
                        R"("})"),
              std::string::npos)
        << text.c_str();
    CustomEventData_InternalDestroy(data);
}

TEST_F(AnalyticsInternalCallsTest, DestroyedEventsAndMissingArgumentsRaise)
{
    ScriptingObjectPtr data = NewEvent("gone");
    // Destroying clears the wrapper's pointer, so the second call finds nothing left to destroy. A
    // null wrapper is accepted as well.
    CustomEventData_InternalDestroy(data);
    EXPECT_EQ(NativeOf(data), nullptr);
    CustomEventData_InternalDestroy(data);
    CustomEventData_InternalDestroy(nullptr);
    // Adding to a destroyed event raises, unlike destroying it again. A null wrapper, tried next,
    // gives the same message.
    const RaisedException destroyed = CatchRaised([&] { CustomEventData_AddInt32(data, Text("k"), 1); });
    EXPECT_EQ(destroyed.className, "NullReferenceException");
    EXPECT_EQ(destroyed.message, "UserCustomEvent has already been destroyed");
    EXPECT_EQ(CatchRaised([&] { CustomEventData_AddString(nullptr, Text("k"), Text("v")); }).message,
              "UserCustomEvent has already been destroyed");

    // InternalCreate was not called for this handler, yet the missing argument is what gets
    // reported: the arguments are checked before the handler's own state.
    ScriptingObjectPtr handler = CreateScriptingObject(Classes().handler);
    EXPECT_EQ(CatchRaised([&] { OrvixAnalyticsHandler_SendCustomEvent(handler, data); }).message,
              "UserCustomEvent is null");
    EXPECT_EQ(CatchRaised([&] { OrvixAnalyticsHandler_SendCustomEventName(handler, nullptr); }).message,
              "customEventName is null");
}

// No manager is installed here, so InternalCreate leaves the pointer null. With valid arguments
// the sends then answer with a result code instead of an exception.
TEST_F(AnalyticsInternalCallsTest, AHandlerWithoutTheManagerIsNotInitialised)
{
    ScriptingObjectPtr handler = CreateScriptingObject(Classes().handler);
    OrvixAnalyticsHandler_InternalCreate(handler);
    EXPECT_EQ(NativeOf(handler), nullptr);
    ScriptingObjectPtr data = NewEvent("e");
    EXPECT_EQ(OrvixAnalyticsHandler_SendCustomEvent(handler, data), kAnalyticsResultNotInitialized);
    EXPECT_EQ(OrvixAnalyticsHandler_SendCustomEventName(handler, Text("e")), kAnalyticsResultNotInitialized);
    CustomEventData_InternalDestroy(data);
}

TEST_F(AnalyticsInternalCallsTest, AHandlerSendsThroughTheManagersObject)
{
    // The order matters: the registry scope comes before the class registration, and both before
    // the manager is installed. The locals go in reverse, so the managers are gone before the
    // registry scope ends.
    ObjectRegistryTestScope registry;
    RegisterManagerClasses(&RegisterOrvixAnalyticsManagerClass);
    InstalledManagers managers;
    OrvixAnalyticsManager* manager = managers.Install<OrvixAnalyticsManager>(kAnalyticsManagerSlot);
    OrvixEngine::Connect::CreateOrvixConnectClient();

    ScriptingObjectPtr handler = CreateScriptingObject(Classes().handler);
    OrvixAnalyticsHandler_InternalCreate(handler);
    ASSERT_NE(NativeOf(handler), nullptr);
    // The handler holds the manager's own object and not one of its own, and creating the handler
    // is enough to have that object made.
    EXPECT_EQ(NativeOf(handler), manager->GetAnalytics()) << "made on demand before any session";
    ScriptingObjectPtr data = NewEvent("bought");
    CustomEventData_AddInt32(data, Text("gold"), 10);
    EXPECT_EQ(OrvixAnalyticsHandler_SendCustomEvent(handler, data), kAnalyticsResultOk);
    // Sending does not consume the data: it may go again.
    EXPECT_EQ(OrvixAnalyticsHandler_SendCustomEvent(handler, data), kAnalyticsResultOk);
    EXPECT_EQ(OrvixAnalyticsHandler_SendCustomEventName(handler, Text("plain")), kAnalyticsResultOk);
    // The sent texts are still waiting in the client and can be read back: two from the event sent
    // twice, then one from the name alone.
    const dynamic_array<core::string> sent = OrvixEngine::Connect::GetOrvixConnectClient()->CopyPendingTexts();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find(R"("name":"bought","custom_params":{"gold":10})"), core::string::npos) << sent[0].c_str();
    // The closing brace directly after the name shows that an event without parameters has no
    // "custom_params" at all.
    EXPECT_NE(sent[2].find(R"("name":"plain"})"), core::string::npos) << sent[2].c_str();

    OrvixAnalyticsHandler_InternalDestroy(handler);
    EXPECT_EQ(NativeOf(handler), nullptr);
    CustomEventData_InternalDestroy(data);
    OrvixEngine::Connect::DestroyOrvixConnectClient();
}

// Needs no managed runtime, hence no fixture. A paused session makes nothing, and GetAnalytics
// only reports what exists: it stays null until a session starts. The second started session must
// find the same object and not replace it.
TEST(AnalyticsManager, TheFirstStartedSessionMakesTheObject)
{
    ObjectRegistryTestScope registry;
    RegisterManagerClasses(&RegisterOrvixAnalyticsManagerClass);
    InstalledManagers managers;
    OrvixAnalyticsManager* manager = managers.Install<OrvixAnalyticsManager>(kAnalyticsManagerSlot);
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Invoke(kSessionPaused, 1, 0.0);
    EXPECT_EQ(manager->GetAnalytics(), nullptr);
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Invoke(kSessionStarted, 1, 0.0);
    OrvixAnalytics* analytics = manager->GetAnalytics();
    ASSERT_NE(analytics, nullptr);
    EXPECT_TRUE(analytics->IsStarted());
    GetGlobalCallbackRegistry().analyticsSessionStateChanged.Invoke(kSessionStarted, 2, 0.0);
    EXPECT_EQ(manager->GetAnalytics(), analytics) << "one object";
}
