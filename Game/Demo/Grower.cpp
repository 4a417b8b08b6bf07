/*
 * Scales an object from one size to another over time with the UI package's coroutine tweens.
 * Start makes a runner, names this behaviour as its coroutine host and plays a ScaleTween filled
 * from the behaviour's fields. ScaleTween holds the target and the range, and its ApplyAtFraction
 * turns a progress fraction into a uniform local scale.
 */
#include "Game/Demo/Grower.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;
using namespace OrvixEngine::UI::CoroutineTween;

namespace
{
// A sealed, sequential value type (ECMA-335 type attributes).
const uint32_t kValueTypeFlags = 0x100109;
} // namespace

KestromClass* ScaleTween::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<ScaleTween>(DemoImage(), "", "ScaleTween", nullptr,
                                                                      kKestromClassValueType, kValueTypeFlags)
                                       .Field<&ScaleTween::m_Target>("m_Target")
                                       .Field<&ScaleTween::m_StartValue>("m_StartValue")
                                       .Field<&ScaleTween::m_TargetValue>("m_TargetValue")
                                       .Field<&ScaleTween::m_Duration>("m_Duration")
                                       .Field<&ScaleTween::m_IgnoreTimeScale>("m_IgnoreTimeScale")
                                       .Done();
    return s_Class;
}

void ScaleTween::ApplyAtFraction(float fraction)
{
    // The target can be destroyed while the tween is still running; the step is then skipped.
    if (!OrvixEngine::Object::op_Implicit(m_Target))
        return;
    // From 1 to 3, a fraction of 0.25 gives 1.5. The clamp keeps a fraction outside 0..1 from
    // scaling past either end.
    const float scale = Mathf::LerpClamped(m_StartValue, m_TargetValue, fraction);
    m_Target->set_localScale(Vector3{scale, scale, scale});
}

KestromClass* Grower::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Grower>(DemoImage(), "", "Grower", ManagedClassOf<MonoBehaviour>())
            .Field<&Grower::m_From>("m_From")
            .Field<&Grower::m_To>("m_To")
            .Field<&Grower::m_Duration>("m_Duration")
            .Field<&Grower::m_Runner>("m_Runner", kKestromFieldPrivate)
            .Method<&Grower::Start>("Start")
            .Done();
    return s_Class;
}

void Grower::Start()
{
    m_Runner = TweenCoroutineRunner<ScaleTween>::New();
    // The host has to be set before PlayTween, since the tween's coroutine runs on it.
    m_Runner->SetCoroutineHost(this);
    // The tween takes the values of m_From, m_To and m_Duration as they are now; changing the
    // fields later does not alter it.
    m_Runner->PlayTween(ScaleTween{get_transform(), m_From, m_To, m_Duration, false});
}

namespace
{
// The runner is a generic type, so its class for ScaleTween is built here beside Grower's own.
const KestromImageRegistrar s_GrowerRegistrar(
    []
    {
        Grower::ManagedClass();
        TweenCoroutineRunner<ScaleTween>::ManagedClass();
    });
} // namespace
