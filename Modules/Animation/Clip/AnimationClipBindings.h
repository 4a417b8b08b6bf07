#pragma once
// The managed animation clip's internal calls: making the native clip behind a clip a script
// constructs, and the clip's length.
#include "Runtime/Mono/ScriptingTypes.h"

// Makes a clip with its default values for the new managed clip, binds the two and awakes the clip
// as a newly made object; a managed clip that already has a native side is left alone.
void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObjectPtr self);
// Raises the managed null-reference exception for a null or destroyed clip.
float AnimationClip_Get_Custom_PropLength(ScriptingObjectPtr self);

// Adds their registration to the runtime's internal calls.
void RegisterAnimationClipBindings();
