#pragma once
// OrvixEngine.Animation, the legacy animation component as scripts see it, with the clips it plays:
// playing by name or the default clip, stopping, and its states by name or index.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
// OrvixEngine.PlayMode: stop the states of the played state's layer, or of every layer.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};
KestromClass* PlayModeClass();

struct Motion : Object
{
    static KestromClass* ManagedClass();
};

struct AnimationClip : Motion
{
    static KestromClass* ManagedClass();
    // new AnimationClip(): the engine makes a native clip with default values bound to it.
    static AnimationClip* New();

    float get_length();
};

struct Animation : Behaviour
{
    static KestromClass* ManagedClass();

    // The default clip; false when there is none or it has no state.
    bool Play();
    bool Play(PlayMode mode);
    // False when no state has the name (the error is logged).
    bool Play(KestromString* animation);
    bool Play(KestromString* animation, PlayMode mode);
    void Stop();
    bool get_isPlaying();
    AnimationClip* get_clip();
    // animation["name"]: the state, or null.
    AnimationState* get_Item(KestromString* name);
    int32_t GetStateCount();
    // Outside 0 to GetStateCount() - 1 the engine raises OrvixException "Animation State out of
    // bounds!".
    AnimationState* GetStateAtIndex(int32_t index);

    // foreach over the states in index order; the count is asked again at each step.
    struct Enumerator : KestromObject
    {
        Animation* m_Outer;
        int32_t m_CurrentIndex;

        static KestromClass* ManagedClass();
        static Enumerator* New(Animation* outer);
        KestromObject* get_Current();
        bool MoveNext();
        void Reset();
    };
    Enumerator* GetEnumerator();
};
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::PlayMode>
{
    static KestromClass* Class() { return OrvixEngine::PlayModeClass(); }
    static std::string Name() { return "OrvixEngine.PlayMode"; }
};
