// OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D: what the pointer hits through a camera among the
// 2D colliders, for the mouse messages. The 3D ray meets the colliders at the depths of their
// transforms; the nearest within the distance wins.
#include <cmath>

#include "Modules/Physics2D/Bindings/CameraRaycast2DBindings.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"

namespace
{
// Layer 2 ("Ignore Raycast") is never hit by a camera's pointer tests.
const uint32_t kIgnoreRaycastLayerBit = 1u << 2;
const float kMinimumRayDistance = 1.1920929e-7f;
const float kMinimumDirectionLength = 1e-5f;

// The layer-mask argument is taken from the camera instead: its culling and event masks.
ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray* ray, float distance,
                                                            int32_t)
{
    Camera& camera = GetNativeOrRaise<Camera>(self);
    if (distance < kMinimumRayDistance || GetIPhysics2D() == nullptr)
        return nullptr;
    const Vector3f direction = ray->GetDirection();
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    if (length <= kMinimumDirectionLength)
        return nullptr;
    const Ray unit(ray->GetOrigin(), direction / length);
    const uint32_t mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
    RaycastHit2D hit{};
    if (PhysicsQuery2D::GetRayIntersection(unit, distance, static_cast<int32_t>(mask), nullptr, &hit, 1) == 0 ||
        hit.m_Collider == nullptr)
        return nullptr;
    GameObject* gameObject = hit.m_Collider->GetGameObjectPtr();
    return gameObject != nullptr ? GetOrCreateScriptingWrapper(gameObject) : nullptr;
}
} // namespace

void RegisterCameraRaycast2DInternalCalls()
{
    static const InternalCallEntry calls[] = {
        InternalCallOf("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D", &Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D),
    };
    RegisterInternalCallTable(calls);
}
