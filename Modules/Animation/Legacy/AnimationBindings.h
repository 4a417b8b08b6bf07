#pragma once
// The managed Animation's and AnimationState's internal calls. Each resolves the managed object to
// its native side and raises the managed null-reference exception when there is none.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

bool Animation_CUSTOM_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode);
bool Animation_CUSTOM_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode);
void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObjectPtr self);
bool Animation_Get_Custom_PropIsPlaying(ScriptingObjectPtr self);
// The managed state, or null when no state has the name.
ScriptingObjectPtr Animation_CUSTOM_GetState(ScriptingObjectPtr self, ScriptingStringPtr name);
// Null with the error "Animation State out of bounds!" outside 0 to the state count.
ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(ScriptingObjectPtr self, int32_t index);
int32_t Animation_CUSTOM_GetStateCount(ScriptingObjectPtr self);
ScriptingObjectPtr Animation_Get_Custom_PropClip(ScriptingObjectPtr self);

void AnimationState_Set_Custom_PropTime(ScriptingObjectPtr self, float time);
void AnimationState_Set_Custom_PropSpeed(ScriptingObjectPtr self, float speed);
// The clip range's length as the state last copied it.
float AnimationState_Get_Custom_PropLength(ScriptingObjectPtr self);

// Adds their registration to the runtime's internal calls.
void RegisterAnimationBindings();
