// The managed services the engine calls by name: the display list, culling-group events, layout
// measure requests, stream reads through result addresses and player-connection messages. Expected
// values follow the documented behaviour of these entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/EngineServices.h"
#include "Runtime/Mono/ManagedApi/Tests/LogCapture.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// Builds managed objects, arrays and delegates on the Kestrom heap, hands them straight to the
// engine's managed entry points, and compares what comes back: changed fields, written results,
// raised exception classes and captured log entries. Callbacks are plain functions wrapped as
// static managed methods, so they report through globals that a test resets before it reads them.
// Node and display handles are mere numbers, to be compared but not dereferenced. Static state
// outlives a test, so the handler and the connection instance that tests install are set back to
// null at the end.
KestromImage* TestImage()
{
    return KestromDefineImage("Assembly-EngineServicesTests.dll");
}

// Builds a managed IntPtr array with the values in the given order. An empty list gives an array
// of length zero, not null; the display test relies on that difference.
ManagedArray<void*>* Handles(const std::vector<uintptr_t>& values)
{
    auto* handles = static_cast<ManagedArray<void*>*>(
        KestromAllocateArray(KestromArrayClass(KestromCorlib().intPtrClass, 1), values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        handles->Elements()[i] = reinterpret_cast<void*>(values[i]);
    return handles;
}

// Static managed methods have no object to write to, so the callback counts here.
int g_Fired = 0;
void CountFired()
{
    ++g_Fired;
}

TEST(DisplayTest, TheListFollowsTheReportedHandlesAndAnEmptyReportKeepsIt)
{
    StartLogCapture();
    // A list must exist before this test reports any handles.
    ASSERT_GE(Display::Displays()->Length(), 1u);
    // List order is handle order: 0x10 becomes element 0 and so the main display, 0x20 becomes
    // element 1.
    Display::RecreateDisplayList(Handles({0x10, 0x20}));
    ASSERT_EQ(2u, Display::Displays()->Length());
    EXPECT_EQ(reinterpret_cast<void*>(0x20), Display::Displays()->Elements()[1]->m_NativeDisplay);
    EXPECT_EQ(Display::Displays()->Elements()[0], Display::MainDisplay());
    EXPECT_EQ(reinterpret_cast<void*>(0x10), Display::MainDisplay()->m_NativeDisplay);

    // The array and the main display are compared by address, so a list rebuilt with equal
    // contents would fail the check as well.
    ManagedArray<Display*>* before = Display::Displays();
    Display* main = Display::MainDisplay();
    Display::RecreateDisplayList(Handles({}));
    EXPECT_EQ(before, Display::Displays());
    EXPECT_EQ(main, Display::MainDisplay());
    // Asserted rather than expected because the next line indexes the first entry.
    ASSERT_EQ(1u, CapturedLog().size());
    EXPECT_EQ('2', CapturedLog()[0][0]);
    // A null array raises, unlike the empty one, which keeps the list and logs.
    EXPECT_EQ("NullReferenceException", CatchRaised([] { Display::RecreateDisplayList(nullptr); }).className);

    // The first firing comes before the test installs a handler and must count nothing; the second
    // reaches CountFired once. The total of 1 checked at the end covers both.
    g_Fired = 0;
    Display::FireDisplaysUpdated();
    // A delegate needs a managed method to bind, so CountFired is added as a static method. The
    // null return type stands for void, and Invoke<&CountFired> is the entry that calls the C++
    // function.
    KestromMethod* count = KestromAddMethod(Display::ManagedClass(), "CountFiredForTest", nullptr, {},
                                            kKestromMethodStatic, &ManagedMethodTraits<void (*)()>::Invoke<&CountFired>);
    Display::DisplaysUpdated() = KestromDelegateNew(Display::DisplaysUpdatedHandlerClass(), nullptr, count);
    Display::FireDisplaysUpdated();
    // The handler is static state; left in place, it would be called by later firings.
    Display::DisplaysUpdated() = nullptr;
    EXPECT_EQ(1, g_Fired);
}

std::vector<int32_t> g_Seen;
// When set, SeeRecord takes the handler off this group while SendEvents is still going through its
// records.
CullingGroup* g_ClearAfterFirst = nullptr;
void SeeRecord(CullingGroupStateEvent record)
{
    // Recorded before the handler is cleared, so the record that triggers the clearing still shows
    // in g_Seen.
    g_Seen.push_back(record.m_Index);
    if (g_ClearAfterFirst != nullptr)
        g_ClearAfterFirst->m_StateChangeHandler = nullptr;
}

TEST(CullingGroupTest, EventsReadTheHandlerAgainForEveryRecord)
{
    KestromMethod* see = KestromAddMethod(CullingGroup::ManagedClass(), "SeeRecordForTest", nullptr,
                                          {&ManagedClassOf<CullingGroupStateEvent>()->type}, kKestromMethodStatic,
                                          &ManagedMethodTraits<void (*)(CullingGroupStateEvent)>::Invoke<&SeeRecord>);
    auto* group = static_cast<CullingGroup*>(KestromAllocateObject(CullingGroup::ManagedClass()));
    group->m_StateChangeHandler = KestromDelegateNew(CullingGroup::StateChangeHandlerClass(), nullptr, see);
    // The indices 7, 8 and 9 differ so that g_Seen shows both which records arrived and in what
    // order.
    CullingGroupStateEvent records[3] = {{7, 0, 1, {}}, {8, 1, 0, {}}, {9, 0, 0, {}}};
    g_Seen.clear();
    CullingGroup::SendEvents(group, records, 3);
    EXPECT_EQ((std::vector<int32_t>{7, 8, 9}), g_Seen);

    g_Seen.clear();
    // The count decides, not the array: the same three records with count 0 deliver nothing.
    CullingGroup::SendEvents(group, records, 0);
    EXPECT_TRUE(g_Seen.empty());

    g_ClearAfterFirst = group;
    // Record 7 is delivered and its callback clears the handler. Record 8 then finds none and
    // raises, so g_Seen holds just 7. A handler cached before the loop would have delivered all
    // three.
    EXPECT_EQ("NullReferenceException", CatchRaised([&] { CullingGroup::SendEvents(group, records, 3); }).className);
    // Only the global is reset. The group's handler stays null, which the call without a handler
    // below depends on.
    g_ClearAfterFirst = nullptr;
    EXPECT_EQ((std::vector<int32_t>{7}), g_Seen);
    // No handler: nothing to do. No group: a null reference.
    CullingGroup::SendEvents(group, records, 3);
    EXPECT_EQ("NullReferenceException", CatchRaised([&] { CullingGroup::SendEvents(nullptr, records, 3); }).className);
}

// Treats the two dimensions differently so that swapped arguments show: 10 by 3 gives 5 by 6,
// while 3 by 10 would give 1.5 by 20.
CSSLayout::MeasuredSize Measure(void*, float width, CSSLayout::MeasureMode, float height, CSSLayout::MeasureMode)
{
    return {width / 2, height * 2};
}

// Adds the managed method on the first call and returns the same one afterwards, so many delegates
// can share it. The parameter list is borrowed from the last method of the measure delegate class,
// which ties this helper to the order of that class's methods.
KestromMethod* MeasureMethod()
{
    typedef CSSLayout::MeasuredSize (*Function)(void*, float, CSSLayout::MeasureMode, float, CSSLayout::MeasureMode);
    static KestromMethod* s_Method = KestromAddMethod(
        CSSLayout::Native::ManagedClass(), "MeasureForTest", &ManagedClassOf<CSSLayout::MeasuredSize>()->type,
        CSSLayout::MeasureFunctionClass()->methods.back()->parameters, kKestromMethodStatic,
        &ManagedMethodTraits<Function>::Invoke<&Measure>);
    return s_Method;
}

// Registers delegates under the keys 0x1000 upwards and keeps no reference to them. Staying out of
// line keeps their pointers in this function's own frame; inlined, they could linger in the
// caller's frame and hold the delegates alive.
__attribute__((noinline)) void RegisterUnreachableFunctions(int count)
{
    for (int i = 0; i < count; ++i)
        CSSLayout::Native::SetMeasureFunction(reinterpret_cast<void*>(uintptr_t(0x1000 + i)),
                                              KestromDelegateNew(CSSLayout::MeasureFunctionClass(), nullptr, MeasureMethod()));
}

TEST(LayoutMeasureTest, OnlyALiveMeasureFunctionWritesASize)
{
    using CSSLayout::MeasureMode;
    // This local is the reference that the test itself keeps to the delegate while the node is
    // measured.
    KestromDelegate* kept = KestromDelegateNew(CSSLayout::MeasureFunctionClass(), nullptr, MeasureMethod());
    void* node = reinterpret_cast<void*>(uintptr_t(0x42));
    CSSLayout::Native::SetMeasureFunction(node, kept);
    // Measure cannot return -1 for the sizes used here, so a remaining -1 means nothing was
    // written.
    CSSLayout::MeasuredSize size{-1, -1};
    CSSLayout::Native::CSSNodeMeasureInvoke(node, 10, MeasureMode::AtMost, 3, MeasureMode::Exactly, &size);
    EXPECT_EQ(5.0f, size.width);
    EXPECT_EQ(6.0f, size.height);

    // No function, and a delegate of another class: nothing written.
    size = {-1, -1};
    CSSLayout::Native::CSSNodeMeasureInvoke(reinterpret_cast<void*>(uintptr_t(0x43)), 10, MeasureMode::AtMost, 3,
                                            MeasureMode::Exactly, &size);
    // The bound method is the right one and only the delegate's class is wrong, so it is the class
    // that must be rejected.
    CSSLayout::Native::SetMeasureFunction(reinterpret_cast<void*>(uintptr_t(0x44)),
                                          KestromDelegateNew(Display::DisplaysUpdatedHandlerClass(), nullptr, MeasureMethod()));
    CSSLayout::Native::CSSNodeMeasureInvoke(reinterpret_cast<void*>(uintptr_t(0x44)), 10, MeasureMode::AtMost, 3,
                                            MeasureMode::Exactly, &size);
    // One check serves both calls above, because size is not reset between them and either write
    // would leave 5.
    EXPECT_EQ(-1.0f, size.width);

    // Functions nothing holds: whichever the collector took write nothing; the rest still answer.
    const int kUnreachable = 64;
    RegisterUnreachableFunctions(kUnreachable);
    // The test does not demand that any particular delegate is collected; it only checks that
    // lookup and measuring agree afterwards.
    for (int round = 0; round < 3; ++round)
        KestromCollect();
    for (int i = 0; i < kUnreachable; ++i)
    {
        void* unreachable = reinterpret_cast<void*>(uintptr_t(0x1000 + i));
        // Looked up for each key just before measuring, since the expected width depends on it: 5
        // for a function still there, -1 for one that is gone.
        const bool alive = CSSLayout::Native::GetMeasureFunction(unreachable) != nullptr;
        // Without this reset, the 5 written for one key would still stand when the next key's
        // function is gone.
        size = {-1, -1};
        CSSLayout::Native::CSSNodeMeasureInvoke(unreachable, 10, MeasureMode::AtMost, 3, MeasureMode::Exactly, &size);
        EXPECT_EQ(alive ? 5.0f : -1.0f, size.width) << i;
    }
}

// A stream that counts what it is asked.
struct CountingStream : KestromObject
{
    // NewStream sets the two answers below; they steer which checks in ManagedStreamHelpers pass.
    bool m_Readable;
    bool m_Seekable;
    // Counts every call to the five overrides. NewStream does not set it, so the test relies on a
    // new object starting at zero.
    int32_t m_Calls;
    bool get_CanRead() { return ++m_Calls, m_Readable; }
    bool get_CanSeek() { return ++m_Calls, m_Seekable; }
    int64_t get_Length() { return ++m_Calls, 100; }
    // Returns one less than requested, so a helper that passed back the requested count instead of
    // the stream's answer would be caught.
    int32_t Read(KestromObject*, int32_t, int32_t count) { return ++m_Calls, count - 1; }
    int64_t Seek(int64_t offset, int32_t) { return ++m_Calls, offset + 1; }
    // Defines the class once, deriving from the corlib stream class. Each Overriding() belongs to
    // the method directly before it, so the order of the chain matters.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<CountingStream>(TestImage(), "", "CountingStream", KestromCorlib().streamClass)
                .Field<&CountingStream::m_Readable>("m_Readable")
                .Field<&CountingStream::m_Seekable>("m_Seekable")
                .Field<&CountingStream::m_Calls>("m_Calls")
                .Method<&CountingStream::get_CanRead>("get_CanRead", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingStream::get_CanSeek>("get_CanSeek", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingStream::get_Length>("get_Length", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingStream::Read>("Read", kKestromMethodVirtual)
                .Overriding()
                .Method<&CountingStream::Seek>("Seek", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
};

CountingStream* NewStream(bool readable, bool seekable)
{
    auto* stream = static_cast<CountingStream*>(KestromAllocateObject(CountingStream::ManagedClass()));
    stream->m_Readable = readable;
    stream->m_Seekable = seekable;
    return stream;
}

TEST(ManagedStreamTest, ResultsTravelThroughCheckedAddresses)
{
    auto* buffer = static_cast<ManagedArray<uint8_t>*>(KestromAllocateArray(KestromArrayClass(KestromCorlib().byteClass, 1), 8));
    CountingStream* stream = NewStream(true, true);
    // The result address is checked before the stream is touched, hence zero calls although this
    // stream would have passed.
    EXPECT_EQ("ArgumentException",
              CatchRaised([&] { ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 8, stream, nullptr); }).className);
    EXPECT_EQ(0, stream->m_Calls);

    int32_t read = 0;
    ManagedStreamHelpers::ManagedStreamRead(buffer, 0, 8, stream, &read);
    // The stream was asked for 8 bytes and answered 7.
    EXPECT_EQ(7, read);
    int64_t position = 0, length = 0;
    ManagedStreamHelpers::ManagedStreamSeek(41, 0, stream, &position);
    ManagedStreamHelpers::ManagedStreamLength(stream, &length);
    // Seek answers offset + 1, so 41 comes back as 42: the position is the stream's, not the one
    // requested.
    EXPECT_EQ(42, position);
    EXPECT_EQ(100, length);

    struct Case
    {
        const char* what;
        CountingStream* stream;
        const char* exception;
    };
    // The order matters: messages are collected in row order and compared by index after the loop.
    const Case refused[] = {
        {"no stream", nullptr, "ArgumentNullException"},
        {"unreadable", NewStream(false, true), "ArgumentException"},
        {"readable but not seekable", NewStream(true, false), "ArgumentException"},
    };
    std::vector<std::string> messages;
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.what);
        // Must survive each refusal, which shows that a failing call leaves the result address
        // unwritten.
        int64_t untouched = -5;
        const RaisedException raised = CatchRaised([&] { ManagedStreamHelpers::ManagedStreamLength(c.stream, &untouched); });
        EXPECT_EQ(c.exception, raised.className);
        EXPECT_EQ(-5, untouched);
        messages.push_back(raised.message);
    }
    // Rows 1 and 2 raise the same class, so the message alone tells a caller which ability is
    // missing.
    EXPECT_NE(messages[1], messages[2]);
}

using namespace OrvixEngine::Networking::PlayerConnection;

std::vector<std::string> g_Messages;
// Writes "player:length", or "player:null" when there is no data, so a null array and an empty one
// stay distinguishable.
void HearMessage(EditorMessageArgs* arguments)
{
    g_Messages.push_back(std::to_string(arguments->playerId) + ":" +
                         (arguments->data == nullptr ? std::string("null") : std::to_string(arguments->data->Length())));
}

// Only its address is used, as a non-null native pointer that makes the connection count as alive.
int g_NativeStandIn = 0;

TEST(PlayerConnectionTest, MessagesReachTheSubscribersOfTheirType)
{
    StartLogCapture();
    // The test fills in the fields the callbacks work with itself: native pointer, event table and
    // player list.
    auto* connection = static_cast<PlayerConnection*>(KestromAllocateObject(PlayerConnection::ManagedClass()));
    connection->m_CachedPointer = reinterpret_cast<::Object*>(&g_NativeStandIn);
    connection->m_EditorEvents = EditorConnectionEvents::New();
    connection->m_ConnectedPlayers =
        ManagedListBase::New(KestromInflateClass(KestromCorlib().genericList, {KestromCorlib().int32Class}));
    PlayerConnection::Instance() = connection;

    // The subscription spells this identifier in upper case with braces, the message in lower case
    // without, so matching must go by value and not by text.
    const char kId[] = "0f8fad5b-d9cb-469f-a165-70867728950e";
    MessageSubscription* subscription = MessageSubscription::New(KestromStringFromUTF8("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    connection->m_EditorEvents->m_Subscriptions->Add(subscription);
    KestromMethod* hear = KestromAddMethod(EditorMessageArgs::ManagedClass(), "HearForTest", nullptr,
                                           {&EditorMessageArgs::ManagedClass()->type}, kKestromMethodStatic,
                                           &ManagedMethodTraits<void (*)(EditorMessageArgs*)>::Invoke<&HearMessage>);
    // The C++ type uses the placeholder Ref0*; the real argument class, EditorMessageArgs, is
    // supplied when the action class is inflated for the listener.
    auto* event = static_cast<Events::OrvixEvent<Events::Ref0*>*>(subscription->m_MessageEvent);
    event->AddListener(static_cast<Events::OrvixAction<Events::Ref0*>*>(KestromDelegateNew(
        KestromInflateClass(Events::OrvixActionDefinition(1), {EditorMessageArgs::ManagedClass()}), nullptr, hear)));

    const uint8_t bytes[3] = {1, 2, 3};
    g_Messages.clear();
    // Three bytes from player 5 give "5:3". The next call, null data of size 0 from player 6, must
    // deliver null rather than an empty array.
    PlayerConnection::MessageCallbackInternal(const_cast<uint8_t*>(bytes), 3, 5, KestromStringFromUTF8(kId));
    PlayerConnection::MessageCallbackInternal(nullptr, 0, 6, KestromStringFromUTF8(kId));
    EXPECT_EQ((std::vector<std::string>{"5:3", "6:null"}), g_Messages);
    EXPECT_TRUE(CapturedLog().empty());

    // No subscription has this identifier: the message count stays at 2 and one log entry names
    // the identifier.
    PlayerConnection::MessageCallbackInternal(nullptr, 0, 6, KestromStringFromUTF8("00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(2u, g_Messages.size());
    ASSERT_EQ(1u, CapturedLog().size());
    EXPECT_NE(std::string::npos, CapturedLog()[0].find("00000000-0000-0000-0000-000000000001"));
    // 2^63 is one more than a signed 64-bit length can hold, so the size is refused instead of
    // turning negative.
    EXPECT_EQ("OverflowException",
              CatchRaised([&] { PlayerConnection::MessageCallbackInternal(nullptr, uint64_t(1) << 63, 1, KestromStringFromUTF8(kId)); })
                  .className);

    PlayerConnection::ConnectedCallbackInternal(9);
    PlayerConnection::DisconnectedCallback(9);
    // The player list is expected to hold 9 still after the disconnect callback.
    ASSERT_EQ(1, connection->m_ConnectedPlayers->_size);
    EXPECT_EQ(9, connection->m_ConnectedPlayers->ValueAt<int32_t>(0));
    PlayerConnection::Instance() = nullptr;
}
} // namespace
