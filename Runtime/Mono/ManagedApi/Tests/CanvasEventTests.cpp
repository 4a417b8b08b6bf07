// The canvas's will-render event: subscribing and unsubscribing swap the chain by compare-and-
// exchange from any thread, and a send runs the chain read once, first subscriber first.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualCall.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace CanvasEventTests
{
using namespace OrvixEngine;

// Guards the pushes made in Heard. The tests read and clear the list without it, which holds
// because sends happen on the test's own thread.
std::mutex s_HeardLock;
// Listener numbers in the order their handlers ran during the sends since the last clear.
std::vector<int32_t> s_Heard;

// A subscriber that records its own number.
struct Listener : KestromObject
{
    int32_t m_Id;

    static KestromClass* ManagedClass();
    void Heard()
    {
        std::lock_guard<std::mutex> guard(s_HeardLock);
        s_Heard.push_back(m_Id);
    }
    // Raises without recording its number, so a throwing subscriber leaves no entry in s_Heard.
    void Throwing() { KestromThrowCorlib("InvalidOperationException", "rebuild failed"); }
};

KestromClass* Listener::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Listener>(KestromDefineImage("Assembly-CanvasEventTests.dll"), "", "Listener", nullptr)
            .Field<&Listener::m_Id>("m_Id")
            .Method<&Listener::Heard>("Heard")
            .Method<&Listener::Throwing>("Throwing")
            .Done();
    return s_Class;
}

// Makes a new listener on each call, so every delegate has a target of its own. To add or remove
// the same subscriber again, a test must keep the returned pointer. The method name must be one
// registered on Listener.
Canvas::WillRenderCanvases* Subscriber(int32_t id, const char* method = "Heard")
{
    auto* listener = static_cast<Listener*>(KestromAllocateObject(Listener::ManagedClass()));
    listener->m_Id = id;
    return static_cast<Canvas::WillRenderCanvases*>(KestromDelegateNew(
        Canvas::WillRenderCanvases::ManagedClass(), listener, ManagedMethodNamed(Listener::ManagedClass(), method)));
}

class CanvasEventTest : public ::testing::Test
{
protected:
    void SetUp() override { s_Heard.clear(); }
    // The chain is the process's: each test leaves it empty.
    void TearDown() override
    {
        // Passes the current chain as the value to remove and repeats until the getter reads null,
        // so no subscriber left by one test runs in a later send.
        while (Canvas::willRenderCanvases() != nullptr)
            Canvas::remove_willRenderCanvases(Canvas::willRenderCanvases());
    }
};

TEST_F(CanvasEventTest, SubscribersRunInOrderAndRemovalsLeaveTheRest)
{
    Canvas::SendWillRenderCanvases();
    EXPECT_TRUE(s_Heard.empty()) << "no subscriber: nothing runs, nothing raises";

    Canvas::WillRenderCanvases* one = Subscriber(1);
    Canvas::WillRenderCanvases* two = Subscriber(2);
    Canvas::add_willRenderCanvases(one);
    Canvas::add_willRenderCanvases(two);
    // The same delegate goes in twice on purpose, which makes the chain 1, 2, 1 and lets the
    // removal below show which occurrence is taken.
    Canvas::add_willRenderCanvases(one);
    // The chain is compared by address, so the check is that a removal without a match keeps the
    // very same chain object.
    KestromObject* before = Canvas::willRenderCanvases();
    Canvas::remove_willRenderCanvases(Subscriber(3));
    EXPECT_EQ(Canvas::willRenderCanvases(), before) << "removing one never added changes nothing";

    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(s_Heard, (std::vector<int32_t>{1, 2, 1})) << "one added twice runs twice";

    s_Heard.clear();
    Canvas::remove_willRenderCanvases(one);
    // Forcing an update runs the same subscribers as a send, so the shortened chain can be read
    // from either path.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(s_Heard, (std::vector<int32_t>{1, 2})) << "the last occurrence goes";
    // The chain goes from 1, 2 to 2 with this call and to null with the next.
    Canvas::remove_willRenderCanvases(one);
    Canvas::remove_willRenderCanvases(two);
    EXPECT_EQ(Canvas::willRenderCanvases(), nullptr) << "removing the last one empties the chain";
}

TEST_F(CanvasEventTest, AThrowingSubscriberStopsTheRestOfThatSend)
{
    Canvas::add_willRenderCanvases(Subscriber(1));
    Canvas::add_willRenderCanvases(Subscriber(2, "Throwing"));
    Canvas::add_willRenderCanvases(Subscriber(3));
    // Subscriber 1 records itself, 2 throws and 3 is never reached, which leaves only 1 in the
    // list.
    const RaisedException raised = CatchRaised([] { Canvas::SendWillRenderCanvases(); });
    EXPECT_EQ(raised.className, "InvalidOperationException");
    EXPECT_EQ(raised.message, "rebuild failed");
    EXPECT_EQ(s_Heard, (std::vector<int32_t>{1}));
}

TEST_F(CanvasEventTest, ADelegateOfAnotherTypeIsRefused)
{
    // The static_cast changes only the C++ type; the object keeps its CameraCallback class, which
    // is what the add has to notice. The delegate is never run, so its null target for an instance
    // method does not matter.
    auto* other = static_cast<Canvas::WillRenderCanvases*>(KestromDelegateNew(
        Camera::CameraCallback::ManagedClass(), nullptr, ManagedMethodNamed(Listener::ManagedClass(), "Heard")));
    const RaisedException raised = CatchRaised([other] { Canvas::add_willRenderCanvases(other); });
    EXPECT_EQ(raised.className, "InvalidCastException");
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message. The two checks after it look for both type names, with a slash
    // before the nested type.
    EXPECT_EQ(raised.message.rfind("Unable to cast object of type '", 0), 0u) << raised.message;
    EXPECT_NE(raised.message.find("OrvixEngine.Camera/CameraCallback"), std::string::npos) << raised.message;
    EXPECT_NE(raised.message.find("OrvixEngine.Canvas/WillRenderCanvases"), std::string::npos) << raised.message;
    // The cast fails before the chain is swapped, so a refused delegate leaves no trace.
    EXPECT_EQ(Canvas::willRenderCanvases(), nullptr);
}

// Eight threads subscribing at once lose none of the subscriptions: each subscriber runs exactly
// once per send, in the order the chain took them.
TEST_F(CanvasEventTest, SubscribersAddedFromEightThreadsEachRunOncePerSend)
{
    const int kThreads = 8;
    const int kEach = 50;
    std::vector<std::vector<Canvas::WillRenderCanvases*>> made(kThreads);
    // All delegates are made before a thread starts, so the threads compete only over adding them.
    // Numbers are t * 50 + i: thread 3 at i = 6 makes subscriber 156, and the whole range is 0 to
    // 399.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kEach; ++i)
            made[t].push_back(Subscriber(t * kEach + i));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&made, t]
            {
                for (Canvas::WillRenderCanvases* subscriber : made[t])
                    Canvas::add_willRenderCanvases(subscriber);
            });
    for (std::thread& thread : threads)
        thread.join();

    // A lost swap would show as fewer than 400 entries. It is an ASSERT because the loop below
    // indexes the recorded numbers up to 399.
    ASSERT_EQ(KestromDelegateCount(Canvas::willRenderCanvases()), kThreads * kEach);
    Canvas::SendWillRenderCanvases();
    // Copied because s_Heard is cleared before the second send, whose order is compared with this
    // one.
    std::vector<int32_t> first = s_Heard;
    std::vector<int32_t> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, position i must hold number i; a missing or repeated subscriber shifts the
    // numbers and fails at the first gap.
    for (int32_t i = 0; i < kThreads * kEach; ++i)
        ASSERT_EQ(sorted[i], i) << "every subscriber once";
    // Each thread's own subscribers keep the order that thread added them in.
    for (int t = 0; t < kThreads; ++t)
    {
        // Dividing by 50 recovers the adding thread, for example 156 / 50 = 3. How the threads
        // interleave is left open; only the order within one thread is fixed.
        std::vector<int32_t> own;
        for (int32_t id : first)
            if (id / kEach == t)
                own.push_back(id);
        EXPECT_TRUE(std::is_sorted(own.begin(), own.end())) << "thread " << t;
    }
    s_Heard.clear();
    Canvas::SendWillRenderCanvases();
    EXPECT_EQ(s_Heard, first) << "the next send runs the same chain in the same order";
}
} // namespace CanvasEventTests
