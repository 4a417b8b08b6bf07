#include "Game/Demo/TweenShowcase.h"

#include "Game/Demo/DemoImage.h"
#include "Game/Plugins/Tween/TweenHash.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// Runner crosses from x = -3 to 3 in two seconds and comes back the same way.
const Vector3 kRunnerEnd{3.0f, 2.0f, 0.0f};
const float kRunnerSeconds = 2.0f;
// Ghost fades over a second and a half; its kick lifts it by up to half a unit and settles in one.
const float kGhostOpacity = 0.2f, kGhostFadeSeconds = 1.5f;
const Vector3 kGhostKick{0.0f, 0.5f, 0.0f};
const float kGhostKickSeconds = 1.0f;
// The screen darkens to half from the first second to the second: the GUI texture's shader doubles
// its colour, alpha too (0.5 grey is the neutral tint), so an alpha of 0.25 covers the scene half.
// Then Runner flashes red and takes half a second to come back.
const float kFadeAt = 1.0f, kFadeOpacity = 0.25f, kFadeSeconds = 1.0f;
const float kTintAt = 2.0f, kTintSeconds = 0.5f;
const Color kFlash{1.0f, 0.1f, 0.1f, 1.0f};
// The looping source beside the showcase fades out from the start over two seconds, at its pitch.
const float kLoopVolume = 0.0f, kLoopPitch = 1.0f, kLoopFadeSeconds = 2.0f;

GameObject* Named(const char* name)
{
    return GameObject::Find(KestromStringFromUTF8(name));
}
} // namespace

KestromClass* TweenShowcase::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TweenShowcase>(DemoImage(), "", "TweenShowcase", ManagedClassOf<MonoBehaviour>())
            .Field<&TweenShowcase::m_Elapsed>("m_Elapsed", kKestromFieldPrivate)
            .Field<&TweenShowcase::m_Faded>("m_Faded", kKestromFieldPrivate)
            .Field<&TweenShowcase::m_Tinted>("m_Tinted", kKestromFieldPrivate)
            .Method<&TweenShowcase::Start>("Start")
            .Method<&TweenShowcase::Update>("Update")
            .Done();
    return s_Class;
}

void TweenShowcase::Start()
{
    GameObject* runner = Named("Runner");
    GameObject* ghost = Named("Ghost");
    TweenEngine::StartTransformTweenA(
        runner, TweenHash("location", kRunnerEnd, "duration", kRunnerSeconds, "repeat", TweenRepeat::Reverse));
    TweenEngine::StartFadeToEnd(ghost, TweenHash("opacity", kGhostOpacity, "duration", kGhostFadeSeconds));
    TweenEngine::StartKickLocationFromValues(ghost, kGhostKick, kGhostKickSeconds);
    TweenEngine::CreateFadeObject();
    TweenEngine::StartSoundToEndFromValues(get_gameObject(), kLoopVolume, kLoopPitch, kLoopFadeSeconds);
}

void TweenShowcase::Update()
{
    m_Elapsed += Time::get_deltaTime();
    if (!m_Faded && m_Elapsed >= kFadeAt)
    {
        m_Faded = true;
        TweenEngine::StartScreenFadeToEndFromValues(kFadeOpacity, kFadeSeconds);
    }
    if (!m_Tinted && m_Elapsed >= kTintAt)
    {
        m_Tinted = true;
        TweenEngine::StartTintReturnFromValues(Named("Runner"), kFlash, kTintSeconds);
    }
}

namespace
{
const KestromImageRegistrar s_TweenShowcaseRegistrar([] { TweenShowcase::ManagedClass(); });
} // namespace
