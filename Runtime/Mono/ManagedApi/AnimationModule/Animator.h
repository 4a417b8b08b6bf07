#pragma once
// OrvixEngine.Animator, the state-machine runtime's component as scripts drive it: bool and trigger
// parameters by name, play by state name or hash, speed, and the current state's information.
// Parameter failures by name are the engine's to report (once per animator and name); nothing is
// raised for them.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

namespace OrvixEngine
{
struct Animator : Behaviour
{
    static KestromClass* ManagedClass();

    void SetBoolByName(KestromString* name, bool value);
    void SetTriggerByName(KestromString* name);
    void ResetTriggerByName(KestromString* name);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer);
    void set_speed(float value);
    // The engine's 32-bit CRC of the name's UTF-8 bytes; 0 for null.
    static int32_t StringToHash(KestromString* name);
    void Play(int32_t stateNameHash, int32_t layer, float normalizedTime);
    // The name's hash on layer -1 at normalized time negative infinity: the layer holding the
    // state, from where it is.
    void PlayByName(KestromString* stateName);
    void PlayByName(KestromString* stateName, int32_t layer, float normalizedTime);
    void StopPlayback();
    bool get_hasBoundPlayables();
};
} // namespace OrvixEngine
