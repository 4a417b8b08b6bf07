/*
 * The action changes the global time scale at once and leaves the way back to a coroutine on the
 * scene host. Execute saves the old scale in the action, sets the new one and hands the host a
 * delegate to MakeRestore, which makes a SlowMotionRestore pointing back at the action. That
 * routine yields one wait and then writes the saved scale back.
 */
#include "Game/Scripts/Actions/SlowMotionAction.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Amounts/FloatCompare.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using namespace OrvixEngine;

KestromClass* SlowMotionAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(
            ManagedClassDefinition<SlowMotionAction>(GameImage(), "", "SlowMotionAction", ManagedClassOf<ActionAsset>())
                .Field<&SlowMotionAction::savedTimeScale>("savedTimeScale")
                .Field<&SlowMotionAction::timeScale>("timeScale")
                .Field<&SlowMotionAction::holdTime>("holdTime"))
            .Method<&SlowMotionAction::MakeRestore>("MakeRestore")
            .Done();
    return s_Class;
}

void SlowMotionAction::Execute(EventArgs*, KestromObject*)
{
    // Must be read before the next line overwrites it, since the restore step has no other record
    // of the old scale.
    savedTimeScale = Time::get_timeScale();
    Time::set_timeScale(timeScale);
    NotNull(SceneHost::get_Instance())
        ->StartCoroutineByName(ManagedDelegateTo<HostedRoutineMaker, &SlowMotionAction::MakeRestore>(this));
}

KestromObject* SlowMotionAction::MakeRestore()
{
    // The routine keeps only a pointer to the action, so hold time and scales are read from the
    // action as the routine steps, not copied here.
    auto* restore = static_cast<SlowMotionRestore*>(KestromAllocateObject(SlowMotionRestore::ManagedClass()));
    restore->action = this;
    return restore;
}

KestromClass* SlowMotionRestore::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<SlowMotionRestore>(GameImage(), "", "SlowMotionRestore", nullptr)
            .Field<&SlowMotionRestore::action>("action", kKestromFieldPrivate)
            .Field<&SlowMotionRestore::step>("step", kKestromFieldPrivate)
            .Field<&SlowMotionRestore::current>("current", kKestromFieldPrivate)
            .Method<&SlowMotionRestore::MoveNext>("MoveNext")
            .Method<&SlowMotionRestore::get_Current>("get_Current")
            .Method<&SlowMotionRestore::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

bool SlowMotionRestore::MoveNext()
{
    // The first call yields the wait; the call after it restores the scale and ends the routine by
    // returning false.
    if (step++ == 0)
    {
        // With a scale of 0.5 and a hold of 1, the game-time wait lasts about two real seconds;
        // with a scale of 0 the same hold lasts one real second.
        const float hold = action->holdTime;
        current = FloatCompare::NearlyEqual(action->timeScale, 0.0)
                      ? static_cast<KestromObject*>(WaitForRealtimeSeconds::New(hold))
                      : static_cast<KestromObject*>(WaitForSeconds::New(hold));
        return true;
    }
    current = nullptr;
    Time::set_timeScale(action->savedTimeScale);
    return false;
}

namespace
{
const KestromImageRegistrar s_SlowMotionActionRegistrar(
    []
    {
        // The routine is no data asset, so its class is built here without being registered as
        // one.
        SlowMotionRestore::ManagedClass();
        RegisterDataClass<SlowMotionAction>("SlowMotionAction");
    });
} // namespace
