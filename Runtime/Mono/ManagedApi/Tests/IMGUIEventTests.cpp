// The managed GUI event over a stand-in native record: equality and hash as documented (a key of
// code 65 without modifiers hashes to 65 x 37 = 2405; bit 5 of the modifiers never counts), the
// empty queue, and the one master event every display's GUI run reuses.
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/Tests/IMGUIFakes.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
using IMGUIFakes::EventOf;
using IMGUIFakes::EventRecord;
using OrvixEngine::Event;

// Writes straight into the native record, so the getters and the equality under test read these
// values back. EventOf raises on an event without a record, so New must already have attached one,
// which needs the registered calls in place.
Event* MakeEvent(int32_t type, int32_t modifiers, int32_t keyCode = 0, OrvixEngine::Vector2 mouse = {0, 0})
{
    Event* event = Event::New();
    EventRecord& record = EventOf(event);
    record.type = type;
    record.modifiers = modifiers;
    record.keyCode = keyCode;
    record.mouse = mouse;
    return event;
}

class IMGUIEventTest : public ::testing::Test
{
protected:
    // Runs before each test body, so the calls are registered before the first Event is made, and
    // no queued event or recorded pointer carries over from an earlier test.
    void SetUp() override { IMGUIFakes::Reset(); }
};

TEST_F(IMGUIEventTest, DistinctEventsEqualByTypeModifiersAndKeyOrMouse)
{
    // Modifiers 1 and 33 differ by 32, which is bit 5 alone, so that pair counts as equal, while 0
    // and 1 differ in bit 0 and do not. Layout and repaint rows hold identical values and still
    // differ: a type that is neither key nor mouse equals only itself.
    const struct
    {
        const char* what;
        int32_t typeA, modifiersA, keyA;
        OrvixEngine::Vector2 mouseA;
        int32_t typeB, modifiersB, keyB;
        OrvixEngine::Vector2 mouseB;
        bool equal;
    } cases[] = {
        {"two layout events", 8, 0, 0, {0, 0}, 8, 0, 0, {0, 0}, false},
        {"keys apart only in bit 5", 4, 0, 65, {0, 0}, 4, 32, 65, {0, 0}, true},
        {"keys apart in bit 0", 4, 0, 65, {0, 0}, 4, 1, 65, {0, 0}, false},
        {"keys of other codes", 5, 2, 65, {0, 0}, 5, 2, 66, {0, 0}, false},
        {"key down and key up", 4, 0, 65, {0, 0}, 5, 0, 65, {0, 0}, false},
        {"mouse downs at one place", 0, 0, 0, {3, 4}, 0, 0, 0, {3, 4}, true},
        {"mouse downs apart", 0, 0, 0, {3, 4}, 0, 0, 0, {3, 5}, false},
        {"scroll wheel is a mouse event", 16, 1, 0, {1, 1}, 16, 33, 0, {1, 1}, true},
        {"repaints", 7, 0, 0, {0, 0}, 7, 0, 0, {0, 0}, false},
    };
    for (const auto& c : cases)
    {
        Event* a = MakeEvent(c.typeA, c.modifiersA, c.keyA, c.mouseA);
        Event* b = MakeEvent(c.typeB, c.modifiersB, c.keyB, c.mouseB);
        EXPECT_EQ(a->Equals(b), c.equal) << c.what;
        // Asked both ways round, so a comparison that looks at only one side's type or modifiers
        // fails here.
        EXPECT_EQ(b->Equals(a), c.equal) << c.what;
        EXPECT_TRUE(a->Equals(a)) << c.what;
        EXPECT_FALSE(a->Equals(nullptr)) << c.what;
    }
}

TEST_F(IMGUIEventTest, HashOfKeyIsItsCodeTimes37WithTheModifiers)
{
    EXPECT_EQ(MakeEvent(4, 0, 65)->GetHashCode(), 2405);
    // Bit 1 is clear in 2405, so the modifier shows in the result as 2407.
    EXPECT_EQ(MakeEvent(4, 2, 65)->GetHashCode(), 2405 | 2);
    // The code as an unsigned 16-bit value: 0x10041 hashes as 0x41.
    EXPECT_EQ(MakeEvent(5, 0, 0x10041)->GetHashCode(), 2405);
    // Neither a key nor a mouse event: 1 x 37.
    EXPECT_EQ(MakeEvent(8, 0)->GetHashCode(), 37);
    const OrvixEngine::Vector2 at = {3, 4};
    // The product is taken in unsigned arithmetic, where it wraps around; the same product in
    // int32_t could overflow, which is undefined.
    EXPECT_EQ(MakeEvent(0, 0, 0, at)->GetHashCode(), int32_t(uint32_t(at.GetHashCode()) * 37u));
}

TEST_F(IMGUIEventTest, KindsFollowTheType)
{
    for (int32_t type = 0; type < 24; ++type)
    {
        Event* event = MakeEvent(type, 0);
        // Within 0 to 23 the mouse types are 0 to 3, 16, 20 and 21. Types 4 and 5 are keys, and
        // the rest must answer false to both questions.
        const bool mouse = type <= 3 || type == 16 || type == 20 || type == 21;
        EXPECT_EQ(event->get_isMouse(), mouse) << type;
        EXPECT_EQ(event->get_isKey(), type == 4 || type == 5) << type;
    }
}

TEST_F(IMGUIEventTest, PopFromAnEmptyQueueLeavesTheEvent)
{
    // Non-zero values throughout, so a pop that overwrote the event with a default record would
    // show.
    Event* event = MakeEvent(4, 3, 70);
    EXPECT_FALSE(Event::PopEvent(event));
    EXPECT_EQ(EventOf(event).type, 4);
    EXPECT_EQ(EventOf(event).keyCode, 70);
    EXPECT_EQ(EventOf(event).modifiers, 3);

    EventRecord queued;
    queued.type = 5;
    queued.keyCode = 13;
    IMGUIFakes::State().queue.push_back(queued);
    EXPECT_TRUE(Event::PopEvent(event));
    EXPECT_EQ(event->get_keyCode(), 13);
}

TEST_F(IMGUIEventTest, MasterEventIsMadeOnceAndFollowsTheDisplay)
{
    Event::Internal_MakeMasterEventCurrent(1);
    Event* first = Event::get_current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EventOf(first).displayIndex, 1);
    Event::Internal_MakeMasterEventCurrent(0);
    EXPECT_EQ(Event::get_current(), first);
    EXPECT_EQ(EventOf(first).displayIndex, 0);
    // One entry for each call and both the same pointer, so the native record is reused along with
    // the managed object.
    const std::vector<void*> expected = {first->m_NativeEvent, first->m_NativeEvent};
    EXPECT_EQ(IMGUIFakes::State().nativeEventsMadeCurrent, expected);
}

TEST_F(IMGUIEventTest, AnEventWithoutItsRecordRaisesGetRef)
{
    Event* event = MakeEvent(4, 0, 65);
    // Runs the finalizer by hand. It must end in the registered Cleanup, which deletes the record
    // and clears the pointer; the getter below then meets null instead of freed memory.
    OrvixEngine::Event::ManagedClass()->finalizer(event);
    EXPECT_EQ(event->m_NativeEvent, nullptr);
    const RaisedException raised = CatchRaised([&] { event->get_type(); });
    EXPECT_EQ(raised.className, "NullReferenceException");
    EXPECT_EQ(raised.message, "GetRef");
}

} // namespace
