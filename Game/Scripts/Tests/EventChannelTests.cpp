// Event channels over recording listeners: changes made while a channel dispatches, one-shot
// entries, a listener that throws, the clean-ups, the null-tolerant forms and the boxed values.
#include <gtest/gtest.h>

#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/RecordingListener.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedBox.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
typedef std::vector<std::string> Names;

class EventChannelTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        RecordingListener::Reset();
    }
    void TearDown() override
    {
        RecordingListener::Reset();
        GameWorld::TearDown();
    }
    RecordingListener* Listen(EventChannel* channel, const char* name)
    {
        RecordingListener* listener = RecordingListener::New(name);
        channel->Add(listener);
        return listener;
    }
    Names RaiseAndLog(EventChannel* channel)
    {
        RecordingListener::Log().clear();
        channel->Raise(NewEventArgs());
        return RecordingListener::Log();
    }
};

TEST_F(EventChannelTest, ChangesMadeDuringARaiseWaitForItsEnd)
{
    EventChannel* channel = EventChannel::New();
    RecordingListener* a = Listen(channel, "a");
    Listen(channel, "b");
    RecordingListener* c = Listen(channel, "c");
    RecordingListener* late = RecordingListener::New("late");
    // a removes itself and c; b adds a new listener.
    RecordingListener::OnInvoke("a") = [&](EventChannel* on, EventArgs*)
    {
        on->Remove(a);
        on->Remove(c);
    };
    RecordingListener::OnInvoke("b") = [&](EventChannel* on, EventArgs*) { on->Add(late); };
    // c, removed before its turn, still hears this raise; the new one does not yet.
    EXPECT_EQ(RaiseAndLog(channel), (Names{"a", "b", "c"}));
    EXPECT_EQ(ListenerNames(channel), (Names{"b", "late"}));
    RecordingListener::OnInvoke("b") = nullptr;
    EXPECT_EQ(RaiseAndLog(channel), (Names{"b", "late"}));
}

TEST_F(EventChannelTest, OneShotListenersLeaveUnlessTheyStillRun)
{
    EventChannel* channel = EventChannel::New();
    Listen(channel, "once")->oneShot = true;
    RecordingListener* timed = Listen(channel, "timed");
    timed->oneShot = true;
    timed->runningTime = true;
    RecordingListener* refusing = Listen(channel, "refusing");
    refusing->oneShot = true;
    refusing->refuses = true;
    Listen(channel, "always");
    EXPECT_EQ(RaiseAndLog(channel), (Names{"once", "timed", "always"}));
    // A one-shot entry leaves after the raise whether or not it accepted the arguments.
    EXPECT_EQ(ListenerNames(channel), (Names{"timed", "always"}));
}

// A listener's exception used to leave the channel dispatching with its pending changes unapplied,
// so every later add and removal waited for good; it now ends the dispatch on the way out.
TEST_F(EventChannelTest, AThrowingListenerLeavesTheChannelUsable)
{
    EventChannel* channel = EventChannel::New();
    RecordingListener* first = Listen(channel, "first");
    Listen(channel, "thrower");
    Listen(channel, "after");
    RecordingListener* added = RecordingListener::New("added");
    RecordingListener::OnInvoke("first") = [&](EventChannel* on, EventArgs*) { on->Add(added); };
    RecordingListener::OnInvoke("thrower") = [](EventChannel*, EventArgs*)
    { KestromThrowCorlib("InvalidOperationException", "listener failed"); };
    const RaisedException raised = CatchRaised([&] { channel->Raise(NewEventArgs()); });
    EXPECT_EQ(raised.className, "InvalidOperationException");
    EXPECT_EQ(raised.message, "listener failed");
    EXPECT_EQ(RecordingListener::Log(), (Names{"first", "thrower"}));
    EXPECT_FALSE(channel->dispatching);
    EXPECT_EQ(ListenerNames(channel), (Names{"first", "thrower", "after", "added"}));
    // Later changes take effect at once.
    channel->Remove(first);
    EXPECT_EQ(ListenerNames(channel), (Names{"thrower", "after", "added"}));
}

TEST_F(EventChannelTest, CleanUpsKeepTheOrderOfWhatStays)
{
    EventChannel* channel = EventChannel::New();
    Listen(channel, "a")->kept = true;
    Listen(channel, "b")->removed = true;
    RecordingListener* c = Listen(channel, "c");
    c->kept = true;
    Listen(channel, "d");
    channel->Compact();
    EXPECT_EQ(ListenerNames(channel), (Names{"a", "c", "d"}));
    channel->KeepPersistent();
    EXPECT_EQ(ListenerNames(channel), (Names{"a", "c"}));
    channel->PrepareAll();
    EXPECT_EQ(c->prepared, 1);
    EXPECT_EQ(channel->FindByName(KestromStringFromUTF8("c")), c);
    EXPECT_EQ(channel->FindByName(KestromStringFromUTF8("C")), nullptr);
    channel->Release();
    EXPECT_FALSE(channel->HasListeners());
    // Removing from a released channel, or raising it, does nothing.
    channel->Remove(c);
    EXPECT_TRUE(RaiseAndLog(channel).empty());
}

TEST_F(EventChannelTest, NullTolerantFormsMakeOrDropChannels)
{
    EventChannel* made = ChannelOps::OrNew(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->listeners, nullptr);
    EXPECT_EQ(made->pendingAdds, nullptr);
    EXPECT_FALSE(made->HasListeners());
    EXPECT_EQ(ChannelOps::OrNew(made), made);
    Listen(made, "x");
    EXPECT_TRUE(made->HasListeners());
    EXPECT_EQ(ChannelOps::Release(made), nullptr);
    EXPECT_FALSE(made->HasListeners());
    // The forwarding forms accept an empty field.
    ChannelOps::Compact(nullptr);
    ChannelOps::KeepPersistent(nullptr);
    ChannelOps::PrepareAll(nullptr);
    ChannelOps::ReleaseKeep(nullptr);
}

TEST_F(EventChannelTest, ValuesReadAsTheirOwnTypeOnly)
{
    EventValue* number = EventValue::New(ManagedBox<float>(0.75f));
    EXPECT_EQ(number->AsFloat(), 0.75f);
    EXPECT_EQ(CatchRaised([&] { number->AsInt(); }).className, "InvalidCastException");
    EXPECT_EQ(number->AsString(), nullptr);
    EXPECT_EQ(number->AsGameObject(), nullptr);
    EventValue* count = EventValue::New(ManagedBox<int32_t>(3));
    EXPECT_EQ(count->AsInt(), 3);
    EXPECT_EQ(CatchRaised([&] { count->AsFloat(); }).className, "InvalidCastException");
    EventValue* text = EventValue::New(&KestromStringFromUTF8("t")->object);
    ASSERT_NE(text->AsString(), nullptr);
    EXPECT_EQ(text->AsString()->length, 1);
    OrvixEngine::GameObject* object = NewObject("o");
    EXPECT_EQ(EventValue::New(object)->AsGameObject(), object);
}
} // namespace
