/*
 * Holds the small actions that level data attaches to listeners. Each gets its settings from its
 * fields and ignores the event arguments and the source, so the same action does the same thing
 * whatever raised it. Execute does the work, mostly by handing it to a service such as SceneFlow,
 * AppSettings or SceneHost; SpawnPrefabAction also needs Prepare beforehand when its prefab is not
 * set. The registrar at the end enters the classes by name.
 */
#include "Game/Scripts/Actions/LevelActions.h"

#include "Game/Scripts/Actions/ActionRecords.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/PlayerProgress.h"
#include "Game/Scripts/Flow/ProgressService.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* CompleteLevelAction::ManagedClass()
{
    // As in the other classes here, the record is built on the first call and the same pointer is
    // returned afterwards.
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<CompleteLevelAction>(GameImage(), "", "CompleteLevelAction",
                                                                     ManagedClassOf<ActionAsset>()))
            .Done();
    return s_Class;
}

void CompleteLevelAction::Execute(EventArgs*, KestromObject*)
{
    // Completion is left entirely to the scene flow. ProgressFlagsAction below is the variant that
    // only changes the stored progress.
    NotNull(SceneFlow::get_Instance())->CompleteCurrent();
}

KestromClass* ProgressFlagsAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<ProgressFlagsAction>(GameImage(), "", "ProgressFlagsAction",
                                                                     ManagedClassOf<ActionAsset>())
                             .Field<&ProgressFlagsAction::completedLevel>("completedLevel")
                             .Field<&ProgressFlagsAction::nextLevel>("nextLevel"))
            .Done();
    return s_Class;
}

void ProgressFlagsAction::Execute(EventArgs*, KestromObject*)
{
    // The service and its progress are both fetched before the first flag is written, so a missing
    // one is met while the progress is still unchanged.
    ProgressService* service = NotNull(NotNull(AppSettings::get_Instance())->get_Progress());
    PlayerProgress* progress = NotNull(service->get_Progress());
    progress->SetLevelCompleted(completedLevel, true);
    progress->SetLevelUnlocked(nextLevel, true);
    // The level just unlocked also becomes the current one, so the progress no longer points at
    // the completed level.
    progress->currentLevel = nextLevel;
    // Saved last and once, so that the completed flag, the unlocked flag and the current level are
    // stored together.
    service->Save();
}

KestromClass* LogAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<LogAction>(GameImage(), "", "LogAction", ManagedClassOf<ActionAsset>()))
            .Done();
    return s_Class;
}

void LogAction::Execute(EventArgs*, KestromObject*)
{
    // The text is fixed, so the log shows that a listener ran but not which one.
    Debug::LogMessage(ManagedStringObject(GameText::Of(kMessage)));
}

KestromClass* CancelDelayedAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<CancelDelayedAction>(GameImage(), "", "CancelDelayedAction",
                                                                     ManagedClassOf<ActionAsset>())
                             .Field<&CancelDelayedAction::callName>("callName")
                             .Field<&CancelDelayedAction::all>("all"))
            .Done();
    return s_Class;
}

void CancelDelayedAction::Execute(EventArgs*, KestromObject*)
{
    // Without a host the action quietly does nothing, where CompleteLevelAction puts its instance
    // through NotNull. Both fields are passed on as they are; how callName and all combine is for
    // the host to decide.
    if (SceneHost* host = SceneHost::get_Instance())
        host->CancelDelayed(callName, all);
}

KestromClass* SpawnPrefabAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<SpawnPrefabAction>(GameImage(), "", "SpawnPrefabAction",
                                                                   ManagedClassOf<ActionAsset>())
                             .Field<&SpawnPrefabAction::prefab>("prefab"))
            .Done();
    return s_Class;
}

void SpawnPrefabAction::Prepare(EventArgs*, KestromObject*)
{
    // A prefab of the action's own wins over the template. One taken from the template is stored
    // in the field, so a later Prepare returns here without loading again.
    if (OrvixEngine::Object::op_Implicit(prefab))
        return;
    // The cast gives null when the asset is of another class, and NotNull catches that together
    // with an asset that was not found.
    auto* loaded = ManagedAs<SpawnPrefabAction>(Resources::Load(GameText::Of(kTemplate)));
    prefab = NotNull(loaded)->prefab;
}

void SpawnPrefabAction::Execute(EventArgs*, KestromObject*)
{
    // The clone is not kept, so this action cannot reach it later. Each Execute makes another one.
    OrvixEngine::Object::CloneObject(prefab);
}

KestromClass* ActivateObjectAction::ManagedClass()
{
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<ActivateObjectAction>(GameImage(), "", "ActivateObjectAction",
                                                                      ManagedClassOf<ActionAsset>())
                             .Field<&ActivateObjectAction::target>("target"))
            .Done();
    return s_Class;
}

void ActivateObjectAction::Execute(EventArgs*, KestromObject*)
{
    // A missing target is treated as an error in the data and raised as an exception with its own
    // message, ahead of the call that would need the object.
    if (!OrvixEngine::Object::op_Implicit(target))
        KestromThrowCorlib("Exception", kNoTarget);
    target->SetActive(true);
}

KestromClass* NoAction::ManagedClass()
{
    // A full class with a record and a registration like the others, so a listener can be given an
    // action whose Execute does nothing.
    static KestromClass* s_Class =
        ActionOperations(ManagedClassDefinition<NoAction>(GameImage(), "", "NoAction", ManagedClassOf<ActionAsset>()))
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_LevelActionsRegistrar(
    []
    {
        // Each name repeats the one given to the class in its ManagedClass; a renamed class needs
        // both changed.
        RegisterDataClass<CompleteLevelAction>("CompleteLevelAction");
        RegisterDataClass<ProgressFlagsAction>("ProgressFlagsAction");
        RegisterDataClass<LogAction>("LogAction");
        RegisterDataClass<CancelDelayedAction>("CancelDelayedAction");
        RegisterDataClass<SpawnPrefabAction>("SpawnPrefabAction");
        RegisterDataClass<ActivateObjectAction>("ActivateObjectAction");
        RegisterDataClass<NoAction>("NoAction");
    });
} // namespace
