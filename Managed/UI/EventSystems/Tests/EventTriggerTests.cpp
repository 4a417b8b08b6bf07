// The event trigger: which entries run, and where it stands among the receivers of a hierarchy.
#include <gtest/gtest.h>

#include "Managed/UI/EventSystems/EventDispatch.h"
#include "Managed/UI/EventSystems/EventTrigger.h"
#include "Managed/UI/EventSystems/Receivers.h"
#include "Managed/UI/EventSystems/Tests/UIWorld.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixAction.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromMarshal.h"

namespace UITest
{
namespace
{
// Records each call; the first call empties the trigger's entries when told to.
struct Taker : MonoBehaviour
{
    // Null lets Take record and do nothing more; otherwise every call empties this trigger's list,
    // even while the trigger is still walking it.
    EventTrigger* m_Clear;
    static KestromClass* ManagedClass();
    void Take(UIEventData*)
    {
        Heard().push_back("Take");
        if (m_Clear != nullptr)
            m_Clear->get_triggers()->Clear();
    }
};
KestromClass* Taker::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Taker>(UIImage(), "UITest", "Taker", ManagedClassOf<MonoBehaviour>())
            .Field<&Taker::m_Clear>("m_Clear")
            .Method<&Taker::Take>("Take")
            .Done();
    return s_Class;
}

class EventTriggerTest : public UIWorld
{
protected:
    // Appends an entry that calls taker's Take for the given kind, and returns it so that a test
    // can still alter it in the list.
    TriggerEntry* Entry(EventTrigger* trigger, int32_t kind, Taker* taker)
    {
        TriggerEntry* entry = TriggerEntry::New();
        entry->kind = kind;
        auto* action = ManagedDelegateTo<OrvixEngine::Events::OrvixAction<UIEventData*>, &Taker::Take>(taker);
        // The listener list is typed for Ref0* and the action for UIEventData*. The two
        // OrvixAction types do not convert to each other, so the cast goes through their common
        // delegate base.
        entry->callback->AddListener(static_cast<OrvixEngine::Events::OrvixAction<OrvixEngine::Events::Ref0*>*>(
            static_cast<KestromDelegate*>(action)));
        trigger->get_triggers()->Add(entry);
        return entry;
    }
};

TEST_F(EventTriggerTest, EntriesOfTheKindRunInOrderAndANewOneReactsToClicks)
{
    // A fresh entry already reacts to clicks, and the literal 4 in these tests is that kind.
    EXPECT_EQ(TriggerEntry::New()->kind, 4);
    EXPECT_EQ(int32_t(EventKind::PointerClick), 4);
    GameObject* holder = NewObject("Holder");
    auto* trigger = Add<EventTrigger>(holder);
    auto* taker = Add<Taker>(holder);
    PointerEventInfo* data = PointerEventInfo::New(nullptr);
    trigger->OnPointerClick(data);
    EXPECT_TRUE(Heard().empty()) << "no entries, no effect";
    // Kinds 4, 2, 4 without a callback, and 4: a click skips the second for its kind and passes
    // the third without failing, so only the first and last record a "Take".
    Entry(trigger, 4, taker);
    Entry(trigger, 2, taker);
    Entry(trigger, 4, taker)->callback = nullptr;
    Entry(trigger, 4, taker);
    trigger->OnPointerClick(data);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Take", "Take"}));
}

// A callback that removes the entries ends the walk where the list now ends.
TEST_F(EventTriggerTest, ACallbackRemovingEntriesEndsTheWalk)
{
    GameObject* holder = NewObject("Holder");
    auto* trigger = Add<EventTrigger>(holder);
    auto* taker = Add<Taker>(holder);
    taker->m_Clear = trigger;
    Entry(trigger, 4, taker);
    Entry(trigger, 4, taker);
    // The first Take leaves the list at count 0, so the walk must not go on to index 1: one
    // "Take", not two.
    trigger->Execute(4, PointerEventInfo::New(nullptr));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"Take"}));
}

// A trigger between the hit child and a click receiver is the click target, without a click entry.
TEST_F(EventTriggerTest, ATriggerBelowAClickReceiverTakesTheClick)
{
    GameObject* top = NewObject("Top");
    GameObject* middle = NewObject("Middle", top);
    GameObject* child = NewObject("Child", middle);
    Add<ClickListener>(top);
    Add<EventTrigger>(middle);
    NewEventSystem();
    NewRaycaster({child});
    // A frame without touches lets the event system choose its module first, since that frame
    // delivers no events.
    RunFrame();
    for (int32_t phase : {0, 3})
    {
        ScriptedInput::Touches() = {MakeTouch(phase, 5, 5)};
        RunFrame();
    }
    EXPECT_TRUE(Heard().empty()) << "the top receiver gets no click";
    // The search goes from the child upwards and stops at the trigger, which counts as a click
    // receiver even with no entries. Were it passed over, the list would hold "Top:Click1".
    EXPECT_EQ(EventDispatch::FindReceiverObject<IPointerClickReceiver>(child), middle);
}

TEST_F(EventTriggerTest, HitRecordsRefuseANativeLayout)
{
    const RaisedException raised = CatchRaised([] { KestromNativeSize(RaycastResult::ManagedClass()); });
    EXPECT_EQ(raised.className, "MarshalDirectiveException");
    EXPECT_EQ(raised.message,
              "Cannot marshal field 'm_GameObject' of type 'RaycastResult': Reference type field marshaling is not "
              "supported.");
}
} // namespace
} // namespace UITest
