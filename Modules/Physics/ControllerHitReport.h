#pragma once
// What moving character controllers touched, kept for scripts: the kit calls the report on the
// thread that moves a controller; a record is kept only when the controller's game object handles
// "OnControllerColliderHit". Whoever delivers the message consumes the records.
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "StandIns/PhysicsKit/PxController.h"

struct MessageDescriptor;
namespace Orvix
{
class Component;
}

struct ControllerHitRecord
{
    // The collider owning the touched shape, or the other controller's component.
    Orvix::Component* other;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

class ControllerHitReport : public physx::PxUserControllerHitReport
{
public:
    ControllerHitReport() : m_Hits(kMemPhysics) {}
    ~ControllerHitReport() override {}

    void onShapeHit(const physx::PxControllerShapeHit& hit) override;
    void onControllerHit(const physx::PxControllersHit& hit) override;
    // The kit's obstacles are not used by this engine.
    void onObstacleHit(const physx::PxControllerObstacleHit&) override {}

    dynamic_array<ControllerHitRecord>& GetHits() { return m_Hits; }

private:
    void Record(const physx::PxControllerHit& hit, Orvix::Component* other);

    dynamic_array<ControllerHitRecord> m_Hits;
};

// The one report every controller is given; it lives as long as the process.
ControllerHitReport& GetControllerHitReport();

extern MessageDescriptor kControllerColliderHitMessage;
