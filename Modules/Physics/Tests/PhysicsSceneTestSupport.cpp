// The test collider's transfers, compiled once for every test file that uses the scene fixture.
#include "Modules/Physics/Tests/PhysicsSceneTestSupport.h"

template <class TransferFunction> void TestBoxCollider::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(TestBoxCollider)
