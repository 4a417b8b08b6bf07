// Shared pieces of the 2D physics reader fuzzer and its seed writer.
#include "Modules/Physics2D/Fuzz/Physics2DFuzzSupport.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/Physics2D/TestSupport/Physics2DTestWorld.h"

namespace
{
// Keeps one test world for the scope's lifetime and maps record numbers to the classes they read.
// The world sits in a file-wide pointer behind static accessors, so a scope must be alive before
// WorldSettings is called, and scopes must not overlap because they share that pointer.
Physics2DTestWorld* s_World = nullptr;
} // namespace

Physics2DFuzzScope::Physics2DFuzzScope()
{
    s_World = new Physics2DTestWorld();
}

Physics2DFuzzScope::~Physics2DFuzzScope()
{
    delete s_World;
    s_World = nullptr;
}

const ObjectTypeInfo* Physics2DFuzzScope::RecordType(uint8_t record)
{
    // The remainder gives every byte value a class: 9 wraps to 1, the box collider.
    switch (record % kFuzzRecordCount)
    {
    case kFuzzBoxCollider2D:
        return BoxCollider2D::GetClassTypeRecord();
    case kFuzzCircleCollider2D:
        return CircleCollider2D::GetClassTypeRecord();
    case kFuzzPolygonCollider2D:
        return PolygonCollider2D::GetClassTypeRecord();
    case kFuzzRigidbody2D:
        return Rigidbody2D::GetClassTypeRecord();
    case kFuzzPhysics2DSettings:
        return Physics2DSettings::GetClassTypeRecord();
    case kFuzzHingeJoint2D:
        return HingeJoint2D::GetClassTypeRecord();
    case kFuzzSpringJoint2D:
        return SpringJoint2D::GetClassTypeRecord();
    // Only remainder 0, the physics material, lands here, since 1 to 7 have cases of their own.
    default:
        return PhysicsMaterial2D::GetClassTypeRecord();
    }
}

Physics2DSettings& Physics2DFuzzScope::WorldSettings()
{
    return s_World->Settings();
}
