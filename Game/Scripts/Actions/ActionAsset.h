#pragma once
// The base of every action asset: what a listener entry runs when its channel is raised. An action
// may carry a condition, a scriptable object of the kind its condition kind names, made again
// whenever the kind stops matching it.
#include "Game/Scripts/Actions/ActionCondition.h"
#include "Game/Scripts/Common/GameClasses.h"

struct ActionAsset : OrvixEngine::ScriptableObject
{
    ConditionKind conditionKind;
    ActionCondition* condition;

    static KestromClass* ManagedClass();

    // The subclass's operations, through its virtual table.
    static void Prepare(ActionAsset* action, EventArgs* args, KestromObject* source);
    static void Execute(ActionAsset* action, EventArgs* args, KestromObject* source);
    static bool IsInstant(ActionAsset* action);
    static bool IsRepeatable(ActionAsset* action);
    static void Stop(ActionAsset* action);
    static bool Accepts(ActionAsset* action, EventArgs* args);
    static void SyncStrategy(ActionAsset* action);

    bool BaseAccepts(EventArgs* args);
    // Brings the condition in line with the kind: none for 0; kept while it is of the kind's class;
    // otherwise a fresh one of that class, or none when the kind names no registered condition.
    void BaseSyncStrategy();

    void AbstractPrepare(EventArgs*, KestromObject*) {}
    void AbstractExecute(EventArgs*, KestromObject*) {}
    bool AbstractIsInstant() { return true; }
    bool AbstractIsRepeatable() { return false; }
    void AbstractStop() {}
};
static_assert(sizeof(ActionAsset) == sizeof(OrvixEngine::ScriptableObject) + 16, "the kind and the condition");

// Adds a condition class to the game's classes under its kind's member name.
template <class Condition> void RegisterCondition(const char* name)
{
    GameClasses::Register(name, ManagedClassOf<Condition>(),
                          []() -> KestromObject*
                          { return OrvixEngine::ScriptableObject::CreateInstance<Condition>(); });
}
