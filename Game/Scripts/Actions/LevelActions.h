#pragma once
// The small actions a level's listeners run: complete the level, book its completion without
// loading, log, cancel delayed calls, spawn a prefab, activate an object, or nothing at all.
#include "Game/Scripts/Actions/ActionAsset.h"

struct CompleteLevelAction : PlainAction<false, true>
{
    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};

struct ProgressFlagsAction : PlainAction<false, true>
{
    KestromString* completedLevel;
    KestromString* nextLevel;

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};

struct LogAction : PlainAction<false, true>
{
    static constexpr const char* kMessage = "A listener's log action ran";

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};

struct CancelDelayedAction : PlainAction<false, true>
{
    KestromString* callName;
    bool all;

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};

struct SpawnPrefabAction : PlainAction<false, true>
{
    static constexpr const char* kTemplate = "game/actions/spawn-prefab";

    OrvixEngine::GameObject* prefab;

    static KestromClass* ManagedClass();
    // Without a prefab, the template asset's.
    void Prepare(EventArgs* args, KestromObject* source);
    void Execute(EventArgs* args, KestromObject* source);
};

struct ActivateObjectAction : PlainAction<true, true>
{
    static constexpr const char* kNoTarget = "ActivateObjectAction: no object to activate";

    OrvixEngine::GameObject* target;

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};

struct NoAction : PlainAction<false, false>
{
    static KestromClass* ManagedClass();
    void Execute(EventArgs*, KestromObject*) {}
};
