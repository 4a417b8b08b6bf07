#include "Game/Demo/TweenShowcase.h"

#include "Game/Demo/DemoImage.h"
#include "Game/Plugins/Tween/TweenHash.h"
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

GameObject* Named(const char* name)
{
    return GameObject::Find(KestromStringFromUTF8(name));
}
} // namespace

KestromClass* TweenShowcase::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TweenShowcase>(DemoImage(), "", "TweenShowcase", ManagedClassOf<MonoBehaviour>())
            .Method<&TweenShowcase::Start>("Start")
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
}

namespace
{
const KestromImageRegistrar s_Registrar([] { TweenShowcase::ManagedClass(); });
} // namespace
