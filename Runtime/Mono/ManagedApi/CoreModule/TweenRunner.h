#pragma once
// The UI package's tween runner, TweenCoroutineRunner<T>: drives one tween at a time as a
// coroutine of a host behaviour. T is a tween value type offering HasTarget(), get_duration(),
// get_ignoreTimeScale() and ApplyAtFraction(fraction) (which computes the value at that fraction
// and hands it to its target event). Each step applies the value of the time accumulated so far;
// the step after the time reached the duration applies fraction 1 once more and ends.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/ListenerCalls.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI::CoroutineTween
{
// The generic definition "TweenCoroutineRunner`1"; an instance's record comes from the C++
// template instance registered for its tween class.
KestromClass* TweenRunnerDefinition();
void RegisterTweenRunnerInstance(KestromClass* tweenClass, void (*define)(KestromClass* instance));
void LogMissingHost();

// The coroutine of one started tween.
template <class T> struct TweenStep : KestromObject
{
    T m_Tween;
    float m_Elapsed;
    float m_Fraction;
    KestromObject* m_Current;
    int32_t m_State;
    bool m_Disposing;

    bool MoveNext()
    {
        const int32_t state = m_State;
        m_State = -1;
        if (state == 0)
        {
            if (!m_Tween.HasTarget())
                return false;
            m_Elapsed = 0.0f;
        }
        else if (state != 1)
            return false;
        if (m_Elapsed >= m_Tween.get_duration())
        {
            m_Tween.ApplyAtFraction(1.0f);
            return false;
        }
        m_Elapsed += m_Tween.get_ignoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
        m_Fraction = Mathf::ClampToUnit(m_Elapsed / m_Tween.get_duration());
        m_Tween.ApplyAtFraction(m_Fraction);
        m_Current = nullptr;
        if (!m_Disposing)
            m_State = 1;
        return true;
    }
    KestromObject* get_Current() { return m_Current; }
    void Reset() { KestromThrowCorlib("NotSupportedException", "A tween coroutine cannot be reset."); }
    void Dispose()
    {
        m_Disposing = true;
        m_State = -1;
    }
};

template <class T> struct TweenCoroutineRunner : KestromObject
{
    static constexpr bool kShared = false;
    MonoBehaviour* m_CoroutineHost;
    TweenStep<T>* m_RunningTween;

    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class = [] {
            RegisterTweenRunnerInstance(ManagedClassOf<T>(), &Events::DefineGenericInstance<TweenCoroutineRunner>);
            return KestromInflateClass(TweenRunnerDefinition(), {ManagedClassOf<T>()});
        }();
        return s_Class;
    }
    static TweenCoroutineRunner* New()
    {
        return static_cast<TweenCoroutineRunner*>(KestromAllocateObject(ManagedClass()));
    }
    static KestromClass* StepClass()
    {
        static KestromClass* s_Class = [] {
            KestromClass* runner = ManagedClass();
            for (KestromClass* nested : runner->nestedTypes)
                if (nested->name == "TweenStep")
                    return nested;
            return static_cast<KestromClass*>(nullptr);
        }();
        return s_Class;
    }

    void SetCoroutineHost(MonoBehaviour* host) { m_CoroutineHost = host; }
    void PlayTween(T value)
    {
        if (!Object::op_Implicit(m_CoroutineHost))
        {
            LogMissingHost();
            return;
        }
        CancelTween();
        if (!m_CoroutineHost->get_gameObject()->get_activeInHierarchy())
        {
            value.ApplyAtFraction(1.0f);
            return;
        }
        auto* step = static_cast<TweenStep<T>*>(KestromAllocateObject(StepClass()));
        step->m_Tween = value;
        m_RunningTween = step;
        m_CoroutineHost->StartCoroutine(step);
    }
    void CancelTween()
    {
        if (m_RunningTween == nullptr)
            return;
        if (m_CoroutineHost == nullptr)
            KestromThrowCorlib("NullReferenceException", nullptr);
        m_CoroutineHost->StopCoroutine(static_cast<KestromObject*>(m_RunningTween));
        m_RunningTween = nullptr;
    }

    static void Define(ManagedClassDefinition<TweenCoroutineRunner>&& definition)
    {
        definition.template Field<&TweenCoroutineRunner::m_CoroutineHost>("m_CoroutineHost", 0x1)
            .template Field<&TweenCoroutineRunner::m_RunningTween>("m_RunningTween", 0x1)
            .template Method<&TweenCoroutineRunner::SetCoroutineHost>("SetCoroutineHost")
            .template Method<&TweenCoroutineRunner::PlayTween>("PlayTween")
            .template Method<&TweenCoroutineRunner::CancelTween>("CancelTween");
        const KestromCorlibClasses& corlib = KestromCorlib();
        ManagedClassDefinition<TweenStep<T>>(definition.Class(), "TweenStep", nullptr)
            .template Field<&TweenStep<T>::m_Tween>("m_Tween", 0x1)
            .template Field<&TweenStep<T>::m_Elapsed>("m_Elapsed", 0x1)
            .template Field<&TweenStep<T>::m_Fraction>("m_Fraction", 0x1)
            .template Field<&TweenStep<T>::m_Current>("m_Current", 0x1)
            .template Field<&TweenStep<T>::m_State>("m_State", 0x1)
            .template Field<&TweenStep<T>::m_Disposing>("m_Disposing", 0x1)
            .template Method<&TweenStep<T>::MoveNext>("MoveNext")
            .template Method<&TweenStep<T>::get_Current>("get_Current")
            .template Method<&TweenStep<T>::Reset>("Reset")
            .template Method<&TweenStep<T>::Dispose>("Dispose")
            .Implementing(corlib.ienumerator)
            .Implementing(corlib.idisposable);
    }
};
} // namespace OrvixEngine::UI::CoroutineTween
