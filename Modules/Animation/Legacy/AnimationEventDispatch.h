#pragma once
// Clip events called on scripts: the method an event names, called on every script behaviour of the
// animated game object with at most one argument taken from the event.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class AnimationState;
class Behaviour;
struct AnimationEvent;

// Calls the event's method on each script behaviour of the owner's game object in component order,
// disabled ones too; false when that game object is not active. The sender and the two animator
// records are the event's only while it is being dispatched.
bool FireAnimationEvent(AnimationEvent& event, Behaviour& owner, AnimationState* stateSender,
                        const void* animatorStateInfo, const void* animatorClipInfo);

// Fills a managed AnimationEvent from the event (the fields that class has, by name).
void AnimationEventToManaged(const AnimationEvent& event, ScriptingObjectPtr managed);

// Makes the legacy states' events go through FireAnimationEvent.
void InstallAnimationEventDispatch();
