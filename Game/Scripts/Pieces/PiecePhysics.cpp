/*
 * Keeps a piece's rigid body and joints in agreement with its polygon outline. Prepare drops the
 * joints whose anchors lie outside the outline, sets the first mass and hooks OnShapeScaled to the
 * shape's Scaled event, so a later PolygonShape::SetScale leads back to UpdateMass. The joint test
 * reads the shape's path, while the mass is taken from the polygon collider, so the collider must
 * already hold the new outline when the event is raised. autoMass gates both the mass update and
 * the subscription.
 */
#include "Game/Scripts/Pieces/PiecePhysics.h"

#include <cmath>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/PolygonMass.h"
#include "Game/Scripts/Geometry/PolygonOps.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::AnchoredJoint2D;
using OrvixEngine::Collider2D;
using OrvixEngine::Debug;
using OrvixEngine::MonoBehaviour;
using OrvixEngine::PolygonCollider2D;
using OrvixEngine::Rigidbody2D;
using OrvixEngine::Vector2;

const char* const PiecePhysics::kNoOutlineMessage = "PiecePhysics: the piece has no polygon outline";

KestromClass* PiecePhysics::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<PiecePhysics>(GameImage(), "", "PiecePhysics", ManagedClassOf<MonoBehaviour>())
            .Field<&PiecePhysics::autoMass>("autoMass")
            .Field<&PiecePhysics::density>("density")
            .Method<&PiecePhysics::Construct>(".ctor")
            .Method<&PiecePhysics::Prepare>("Prepare")
            .Method<&PiecePhysics::UpdateMass>("UpdateMass")
            .Method<&PiecePhysics::SetDensity>("SetDensity")
            .Method<&PiecePhysics::RemoveOrphanJoints>("RemoveOrphanJoints")
            .Method<&PiecePhysics::OnShapeScaled>("OnShapeScaled")
            .Done();
    return s_Class;
}

void PiecePhysics::Construct()
{
    autoMass = true;
    density = 1.0f;
}

void PiecePhysics::Prepare()
{
    // The joint count is tested first because GetOutline logs an error when there is no path, and
    // a piece without joints needs none. With joints but no path, the joints all stay.
    ManagedArray<AnchoredJoint2D*>* joints = get_gameObject()->GetComponentsArray<AnchoredJoint2D>();
    if (joints->Length() > 0)
        if (const PolygonPath* outline = GetOutline())
            for (uint64_t i = 0; i < joints->Length(); ++i)
            {
                // The anchor is compared with the path's points unconverted, so both have to be in
                // the same local space.
                const Vector2 anchor = joints->Elements()[i]->get_anchor();
                if (!PolygonOps::ContainsPoint(outline->get_Points(), false, anchor))
                    OrvixEngine::Object::Destroy(joints->Elements()[i]);
            }
    // With autoMass off at this point Prepare does not subscribe, so turning it on later does not
    // by itself make rescaling update the mass.
    if (!autoMass)
        return;
    // The first mass is set directly, because the handler added below runs only on later Scaled
    // events.
    UpdateMass();
    PolygonShape* shape = get_gameObject()->GetComponentInChildren<PolygonShape>();
    if (shape != nullptr)
        shape->add_Scaled(ManagedDelegateTo<ShapeScaledHandler, &PiecePhysics::OnShapeScaled>(this));
}

void PiecePhysics::UpdateMass()
{
    if (!autoMass)
        return;
    Collider2D* collider = get_gameObject()->GetComponent<Collider2D>();
    Rigidbody2D* body = get_gameObject()->GetComponent<Rigidbody2D>();
    // The class is compared exactly, which is what makes the static_cast below valid. With another
    // collider class, no collider or no body, the mass stays as it was.
    if (collider == nullptr || collider->klass != PolygonCollider2D::ManagedClass() || body == nullptr)
        return;
    MassProperties props;
    PolygonMass::FromCollider(static_cast<PolygonCollider2D*>(collider), props, density);
    // The computed mass carries the sign of the outline's winding.
    body->set_mass(std::fabs(props.mass));
}

void PiecePhysics::SetDensity(float value)
{
    // The density is stored even while autoMass is off; the body's mass then stays unchanged.
    density = value;
    UpdateMass();
}

const PolygonPath* PiecePhysics::GetOutline()
{
    // The shape creates its mesh in Build or InitFromPath, and the path arrives with
    // PolygonMesh::Init, so asking earlier logs the error and returns null.
    PolygonShape* shape = get_gameObject()->GetComponentInChildren<PolygonShape>();
    const PolygonPath* path =
        shape != nullptr && shape->get_Mesh() != nullptr ? shape->get_Mesh()->get_Path() : nullptr;
    if (path == nullptr)
        Debug::LogErrorMessage(&KestromStringFromUTF8(kNoOutlineMessage)->object);
    return path;
}

void PiecePhysics::RemoveOrphanJoints()
{
    // op_Implicit is used rather than a pointer comparison, so that a connected body that has been
    // destroyed counts as gone too.
    ManagedArray<AnchoredJoint2D*>* joints = get_gameObject()->GetComponentsArray<AnchoredJoint2D>();
    for (uint64_t i = 0; i < joints->Length(); ++i)
        if (!OrvixEngine::Object::op_Implicit(joints->Elements()[i]->get_connectedBody()))
            OrvixEngine::Object::Destroy(joints->Elements()[i]);
}

namespace
{
const KestromImageRegistrar s_PiecePhysicsRegistrar([] { PiecePhysics::ManagedClass(); });
} // namespace
