#pragma once
// Objects the game makes while it runs are never written out: they get the hide flags 4 and 16 (not
// saved in the editor, not saved in a build) on top of what they have; a made game object gets them
// on itself and on everything under it.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

namespace UnsavedMarks
{
const int32_t kUnsavedHideFlags = 4 | 16;

void MarkUnsaved(OrvixEngine::Object* object);
void MarkUnsavedTree(OrvixEngine::GameObject* root);
} // namespace UnsavedMarks
