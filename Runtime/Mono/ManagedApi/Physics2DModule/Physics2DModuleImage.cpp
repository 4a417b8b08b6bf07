// The 2D physics module's image and the registration of its classes.
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"

#include "Runtime/Mono/ManagedApi/Physics2DModule/Collision2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

// Gives the 2D physics image its one definition point and passes the runtime a single function
// that defines the module's types in it. Class definitions such as Rigidbody2D's ask for their
// image here.
KestromImage* Physics2DModuleImage()
{
    return KestromDefineImage(kPhysics2DModuleImage);
}

namespace
{
void DefinePhysics2DModule()
{
    using namespace OrvixEngine;
    Physics2DModuleImage();
    // The enums come before Rigidbody2D, whose method signatures use both.
    RigidbodyType2DClass();
    ForceMode2DClass();
    Rigidbody2D::ManagedClass();
    Collider2D::ManagedClass();
    PolygonCollider2D::ManagedClass();
    Joint2D::ManagedClass();
    AnchoredJoint2D::ManagedClass();
    SpringJoint2D::ManagedClass();
    ContactFilter2D::ManagedClass();
    RaycastHit2D::ManagedClass();
    ContactPoint2D::ManagedClass();
    Collision2D::ManagedClass();
    Physics2D::ManagedClass();
}
// Constructed during static initialization, which is how the function gets handed over without an
// explicit call.
const KestromImageRegistrar s_Physics2DModuleImageRegistrar(&DefinePhysics2DModule);
} // namespace
