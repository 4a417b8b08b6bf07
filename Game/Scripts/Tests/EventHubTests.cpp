// Event hubs over recording listeners: enable and disable, a cut's new pieces and the cut object's
// own disable, a rescale of the hub's shape, the object raises, and the counting hub's starts.
#include <gtest/gtest.h>

#include "Game/Scripts/Actions/CountingEventHub.h"
#include "Game/Scripts/Actions/EventHub.h"
#include "Game/Scripts/Actions/FractionCondition.h"
#include "Game/Scripts/Actions/ValueConditions.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Game/Scripts/Tests/RecordingListener.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Expected logs with more than one name stand in parentheses below, because the preprocessor would
// otherwise split the braced list at its commas and hand the macro too many arguments.
typedef std::vector<std::string> Names;

// Listeners attached through Listen write their names into one shared log, so a test reads from it
// which channels were raised and in what order.
class EventHubTest : public PieceWorld
{
protected:
    void SetUp() override
    {
        PieceWorld::SetUp();
        RecordingListener::Reset();
    }
    void TearDown() override
    {
        // Runs before the base tear-down, the reverse of the set-up order. A hook set by Capture
        // holds a pointer to this fixture, so it must not be called once the fixture is gone.
        RecordingListener::Reset();
        PieceWorld::TearDown();
    }
    // A hub on an inactive object, so listeners can be attached before it wakes and is enabled.
    EventHub* NewHub(const char* name, bool withShape = false)
    {
        oe::GameObject* object;
        if (withShape)
        {
            PolygonShape* shape = NewShapeObject(name);
            shape->drawOutline = false;
            // Built before the hub is added, so the hub has a finished shape on its object when it
            // wakes.
            shape->Build();
            object = shape->get_gameObject();
        }
        else
            object = NewObject(name);
        object->SetActive(false);
        return object->AddComponent<EventHub>();
    }
    // The name is what the log will show. A listener marked kept is one that a cut leaves on a new
    // piece, as the cut test shows with "keptCut" and "copiedCut".
    RecordingListener* Listen(EventHub* hub, int32_t channel, const char* name, bool kept = false)
    {
        RecordingListener* listener = RecordingListener::New(name);
        listener->kept = kept;
        hub->channels->Channel(channel)->Add(listener);
        return listener;
    }
    // The last raise's arguments, as the listener saw them.
    void Capture(const char* name)
    {
        // Only the pointer is stored, so a later call of the same listener replaces what
        // SeenObject reads.
        RecordingListener::OnInvoke(name) = [this](EventChannel*, EventArgs* args) { m_Seen = args; };
    }
    oe::GameObject* SeenObject(const char* key) const
    {
        // A missing key gives null, so the comparison in the test fails instead of the test
        // dereferencing null.
        EventValue* value = FindEventArg(m_Seen, key);
        return value != nullptr ? value->AsGameObject() : nullptr;
    }

    EventArgs* m_Seen = nullptr;
};

TEST_F(EventHubTest, EnableAndDisableRaiseTheirChannelsWithOrWithoutAShape)
{
    for (bool withShape : {false, true})
    {
        // The log is shared by both rounds; without this the second would start with the names of
        // the first.
        RecordingListener::Reset();
        EventHub* hub = NewHub(withShape ? "shaped" : "plain", withShape);
        Listen(hub, 1, "enabled");
        Listen(hub, 2, "disabled");
        // Neither enabling nor disabling may raise channel 4. Its name must stay out of the log,
        // and the last check of the round shows that it is still attached.
        Listen(hub, 4, "fourth");
        hub->get_gameObject()->SetActive(true);
        EXPECT_EQ(RecordingListener::Log(), Names{"enabled"});
        // No frame has been run yet, so the flag must be set by the activation itself.
        EXPECT_TRUE(hub->started);
        // Leaving the scene raises the enable channel again.
        hub->OnSceneLeaving(nullptr, nullptr);
        EXPECT_EQ(RecordingListener::Log(), (Names{"enabled", "enabled"}));
        hub->get_gameObject()->SetActive(false);
        EXPECT_EQ(RecordingListener::Log(), (Names{"enabled", "enabled", "disabled"}));
        // The disable let go of the bulk channels, not of channels 3 to 5.
        EXPECT_EQ(hub->channels->channel1, nullptr);
        EXPECT_EQ(hub->channels->channel2, nullptr);
        EXPECT_TRUE(hub->channels->channel4->HasListeners());
    }
}

TEST_F(EventHubTest, ACutTellsTheNewPiecesAndTheCutObjectsDisableFiresNothing)
{
    EventHub* whole = NewHub("whole");
    EventHub* first = NewHub("first");
    EventHub* second = NewHub("second");
    Listen(whole, 6, "cut");
    Listen(whole, 2, "wholeGone");
    Capture("cut");
    for (EventHub* half : {first, second})
    {
        // Both listeners sit on channel 6, so the only thing that decides which one survives the
        // cut is the kept mark.
        Listen(half, 6, "keptCut", true);
        Listen(half, 6, "copiedCut");
        Listen(half, 3, "third");
    }
    for (EventHub* hub : {whole, first, second})
        hub->get_gameObject()->SetActive(true);
    // The cut is reported straight to the interface method, so no geometry is involved. The log
    // then holds "cut" alone: the listeners on the halves' own channel 6 are not raised by it.
    ICutListener::OnCut(whole, first->get_gameObject(), second->get_gameObject());
    EXPECT_EQ(RecordingListener::Log(), Names{"cut"});
    EXPECT_EQ(SeenObject(EventArgKeys::kCutObject), whole->get_gameObject());
    EXPECT_EQ(SeenObject(EventArgKeys::kObject), first->get_gameObject());
    EXPECT_EQ(SeenObject(EventArgKeys::kSecondPiece), second->get_gameObject());
    for (EventHub* half : {first, second})
    {
        EXPECT_EQ(ListenerNames(half->channels->channel6), Names{"keptCut"});
        // Channels 3 to 5 are not filtered.
        EXPECT_EQ(ListenerNames(half->channels->channel3), Names{"third"});
    }
    // Channel 2 of the whole piece had the listener "wholeGone", so its name would appear here if
    // the disable still raised that channel.
    whole->get_gameObject()->SetActive(false);
    EXPECT_EQ(RecordingListener::Log(), Names{"cut"});
}

TEST_F(EventHubTest, ARescaleRaisesTheAreaRatioAsAFloat)
{
    EventHub* hub = NewHub("piece", true);
    Listen(hub, 9, "scaled");
    Capture("scaled");
    hub->get_gameObject()->SetActive(true);
    hub->shape->SetScale(0.5);
    // An ASSERT, because the lines below read m_Seen, which is still null if the listener was not
    // called.
    ASSERT_EQ(RecordingListener::Log(), Names{"scaled"});
    EXPECT_EQ(SeenObject(EventArgKeys::kAmountOwner), hub->get_gameObject());
    EventValue* amount = FindEventArg(m_Seen, EventArgKeys::kAmount);
    ASSERT_NE(amount, nullptr);
    // A scale of 0.5 must arrive as about 0.5. Halving both sides of a shape would leave 0.25 of
    // its area, which this check rejects.
    EXPECT_NEAR(amount->AsFloat(), 0.5f, 1e-4f);
    // The conditions a level's rescale listeners carry read that amount: a half passes the lists
    // holding 0.5 and fails those holding 0.25.
    for (const float share : {0.5f, 0.25f})
    {
        auto* values = oe::ScriptableObject::CreateInstance<ValueListCondition>();
        auto* fractions = oe::ScriptableObject::CreateInstance<FractionCondition>();
        values->accepted->Add(share);
        fractions->accepted->Add(share);
        // Both 0.5 and 0.25 are exact in binary, so comparing share with 0.5f is reliable: true in
        // the first round, false in the second.
        EXPECT_EQ(values->Check(m_Seen), share == 0.5f) << share;
        EXPECT_EQ(fractions->Check(m_Seen), share == 0.5f) << share;
    }
    // Disabled, the hub no longer hears the shape.
    hub->get_gameObject()->SetActive(false);
    // Attached after the disable, since a disable can drop channels with their listeners, as the
    // first test shows for 1 and 2. With a listener in place, silence means the hub did not hear
    // the rescale.
    hub->channels->Channel(9)->Add(RecordingListener::New("late"));
    hub->shape->SetScale(0.25);
    EXPECT_EQ(RecordingListener::Log(), Names{"scaled"});
}

TEST_F(EventHubTest, ObjectRaisesNameTheHubAndTheObject)
{
    oe::GameObject* inactive = NewObject("objectHub");
    inactive->SetActive(false);
    // NewHub adds a plain EventHub, so the derived hub is put by hand on an object that was made
    // inactive first. Both then pass the same checks through the base pointer.
    EventHub* hubs[] = {NewHub("hub"), inactive->AddComponent<ObjectEventHub>()};
    oe::GameObject* other = NewObject("other");
    for (EventHub* hub : hubs)
    {
        RecordingListener::Reset();
        Listen(hub, 7, "seventh");
        Listen(hub, 8, "eighth");
        // Only the second raise is captured, so the arguments checked below are those of
        // RaiseWithObject2; the first is checked through the log alone.
        Capture("eighth");
        hub->get_gameObject()->SetActive(true);
        hub->RaiseWithObject1(other);
        hub->RaiseWithObject2(other);
        EXPECT_EQ(RecordingListener::Log(), (Names{"seventh", "eighth"}));
        EXPECT_EQ(SeenObject(EventArgKeys::kObject), hub->get_gameObject());
        EXPECT_EQ(SeenObject(EventArgKeys::kValue), other);
    }
}

TEST_F(EventHubTest, ThreeStartsOfTheLevelCountFromZeroAndRestartSoundsFollow)
{
    oe::GameObject* sounds = NewObject(CountingEventHub::kSoundObjectName);
    // The count is shared by all hubs and outlives each level, so it is cleared here and again at
    // the end of the test.
    CountingEventHub::ResetStartCount();
    std::vector<int32_t> counts;
    // Each round builds a level, starts it and destroys it, as a reload would. Only the shared
    // count carries over, giving 0, 1 and 2.
    for (int32_t start = 0; start < 3; ++start)
    {
        oe::GameObject* level = NewObject("level");
        level->SetActive(false);
        auto* hub = level->AddComponent<CountingEventHub>();
        hub->sounds->Add(FakeComponents::NewClip(1.0f));
        RecordingListener* listener = RecordingListener::New("count");
        hub->channels->Channel()->Add(listener);
        RecordingListener::OnInvoke("count") = [&](EventChannel*, EventArgs* args)
        { counts.push_back(FindEventArg(args, EventArgKeys::kCount)->AsInt()); };
        level->SetActive(true);
        RunFrame();
        oe::Object::DestroyImmediate(level);
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2}));
    // The restart sound plays on the second and third starts, each on a source of its own.
    const std::vector<oe::Component*> sources = FakeComponents::AttachedOf(sounds, oe::AudioSource::ManagedClass());
    // Three starts give two sources, since the start that counts 0 is not a restart.
    ASSERT_EQ(sources.size(), 2u);
    for (oe::Component* source : sources)
        EXPECT_EQ(FakeComponents::Of(source).plays, 1);
    // Without the sound object a restart only warns.
    oe::Object::DestroyImmediate(sounds);
    // The three starts above have already been counted, so this fourth one is a restart too, now
    // with no object to put a source on.
    oe::GameObject* level = NewObject("level");
    level->AddComponent<CountingEventHub>();
    RunFrame();
    EXPECT_EQ(CountLogged(CountingEventHub::kNoSoundObjectMessage), 1);
    CountingEventHub::ResetStartCount();
}
} // namespace
