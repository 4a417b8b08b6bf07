// Recording controller hits for objects that handle the controller hit message.
#include "Modules/Physics/ControllerHitReport.h"

#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// Its parameter is the managed ControllerColliderHit built from a record.
MessageDescriptor kControllerColliderHitMessage("OnControllerColliderHit", kSendToScripts, &PseudoTypes::MonoObject,
                                                "ControllerColliderHit");

namespace
{
ControllerHitReport s_ControllerHitReport;

Vector3f ToVector3f(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
} // namespace

ControllerHitReport& GetControllerHitReport()
{
    return s_ControllerHitReport;
}

void ControllerHitReport::Record(const physx::PxControllerHit& hit, Orvix::Component* other)
{
    // The controller's user data is its character controller component.
    Orvix::Component* self =
        hit.controller != nullptr ? static_cast<Orvix::Component*>(hit.controller->getUserData()) : nullptr;
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !gameObject->WillHandleMessage(kControllerColliderHitMessage))
        return;
    // The kit keeps controller positions in double precision; scripts get floats.
    const Vector3f point(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y),
                         static_cast<float>(hit.worldPos.z));
    m_Hits.push_back(ControllerHitRecord{other, point, ToVector3f(hit.worldNormal), ToVector3f(hit.dir), hit.length});
}

void ControllerHitReport::onShapeHit(const physx::PxControllerShapeHit& hit)
{
    Record(hit, hit.shape != nullptr ? static_cast<Orvix::Component*>(hit.shape->userData) : nullptr);
}

void ControllerHitReport::onControllerHit(const physx::PxControllersHit& hit)
{
    Record(hit, hit.other != nullptr ? static_cast<Orvix::Component*>(hit.other->getUserData()) : nullptr);
}
