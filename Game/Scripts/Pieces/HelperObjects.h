#pragma once
// Objects the game makes while it runs are never written out: they get the hide flags 4 and 16 (not
// saved in the editor, not saved in a build) on top of what they have; a made game object gets them
// on itself and, unless told otherwise, on everything under it.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct HelperObjects
{
    static const int32_t kUnsavedHideFlags = 4 | 16;

    static KestromClass* ManagedClass();

    static void MarkUnsaved(OrvixEngine::Object* object);
    static void MarkUnsavedTree(OrvixEngine::GameObject* root, bool recursive);
    static void MarkUnsavedTree(OrvixEngine::GameObject* root) { MarkUnsavedTree(root, true); }
};
