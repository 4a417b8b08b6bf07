#pragma once
// Spawns one of two prefabs; the first may carry two captions, which then show the level's
// closing texts in the player's language.
#include "Game/Scripts/Actions/ActionAsset.h"

struct SpawnVariantAction : PlainAction<false, true>
{
    // The captions' objects somewhere under the spawned prefab, and the texts they are given.
    static constexpr const char* kFirstCaption = "Caption A";
    static constexpr const char* kSecondCaption = "Caption B";
    static constexpr const char* kFirstKey = "variant.caption-a";
    static constexpr const char* kSecondKey = "variant.caption-b";

    OrvixEngine::GameObject* prefabA;
    OrvixEngine::GameObject* prefabB;
    bool captions;
    bool useB;

    static KestromClass* ManagedClass();
    void Execute(EventArgs* args, KestromObject* source);
};
