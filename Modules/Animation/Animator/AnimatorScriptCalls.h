#pragma once
// The managed Animator's internal calls. Each resolves the managed object to its native animator
// and raises the managed null-reference exception (empty message) when there is none.
#include <cstdint>

#include "Modules/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Mono/ScriptingTypes.h"

int32_t Animator_CUSTOM_StringToHash(ScriptingStringPtr name);
void Animator_CUSTOM_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value);
void Animator_CUSTOM_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name);
void Animator_CUSTOM_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name);
AnimatorStateInfo Animator_CUSTOM_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer);
void Animator_CUSTOM_Play(ScriptingObjectPtr self, int32_t stateHash, int32_t layer, float normalizedTime);
void Animator_Set_Custom_PropSpeed(ScriptingObjectPtr self, float speed);
void Animator_CUSTOM_StopPlayback(ScriptingObjectPtr self);
bool Animator_Get_Custom_PropHasBoundPlayables(ScriptingObjectPtr self);

// Adds their registration to the runtime's internal calls.
void RegisterAnimatorBindings();
