#pragma once
// Grower: at its start, tweens its object's scale from m_From to m_To (both stored with the scene)
// over m_Duration seconds through the UI package's tween runner.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TweenRunner.h"

// A float tween whose value is a uniform scale of its target.
struct ScaleTween
{
    OrvixEngine::Transform* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;

    static KestromClass* ManagedClass();
    bool HasTarget() { return m_Target != nullptr; }
    float get_duration() { return m_Duration; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void ApplyAtFraction(float fraction);
};

struct Grower : OrvixEngine::MonoBehaviour
{
    float m_From;
    float m_To;
    float m_Duration;
    OrvixEngine::UI::CoroutineTween::TweenCoroutineRunner<ScaleTween>* m_Runner;

    static KestromClass* ManagedClass();
    void Start();
};
