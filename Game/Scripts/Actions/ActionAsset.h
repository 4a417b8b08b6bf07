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

// What an action that overrides only some operations does in the others: prepare and stop
// nothing, answer its class's two constant flags. Adds no fields, so the action's record lays out
// its own fields right after the base's.
template <bool Instant, bool Repeatable> struct PlainAction : ActionAsset
{
    void Prepare(EventArgs*, KestromObject*) {}
    bool IsInstant() { return Instant; }
    bool IsRepeatable() { return Repeatable; }
    void Stop() {}
};

// Adds a data class (a condition, an action, an effect) to the game's classes under its kind's
// member name, made as a scriptable object.
template <class Data> void RegisterDataClass(const char* name)
{
    GameClasses::Register(name, ManagedClassOf<Data>(),
                          []() -> KestromObject* { return OrvixEngine::ScriptableObject::CreateInstance<Data>(); });
}

template <class Condition> void RegisterCondition(const char* name)
{
    RegisterDataClass<Condition>(name);
}

// The class of a kind's member name, kept while the current object is of it, else made fresh:
// null when the name is no registered class (or the made object is not of the base).
KestromObject* SyncDataObject(KestromObject* current, const KestromClass* kindClass, int64_t kind, KestromClass* base);
