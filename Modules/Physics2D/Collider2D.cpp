// Collider2D: finding the body a collider belongs on, building and destroying its
// fixtures as the component is loaded, enabled, moved and changed, the material it
// resolves, its bounds and point test, and its stored form.
#include "Modules/Physics2D/Collider2D.h"

#include <cmath>

#include "Modules/Physics2D/ColliderShapeList.h"
#include "Modules/Physics2D/Physics2DClamp.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Physics2DTransformPose.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Runtime/Core/Math/Polygon2D.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Keeps one collider's solver fixtures in step with its component. BuildFixtures finds the body
// through ComputeAttachment, asks the subclass for geometry through CreateShapes and creates the
// fixtures; RebuildShapes takes them away and settles the contact pairs. RefreshShapes joins the
// two, and the setters for offset, density and trigger flag end there. m_Fixtures is the shared
// state: empty means attached to nothing, otherwise its entries sit on one body, for which the
// first entry stands. A build appends to the list, so old fixtures must be gone before it starts.
ObjectTypeInfo Collider2D::s_TypeRecord;

// Type-tree meta flags of two stored fields.
static const TransferMetaFlags kDontAnimateFlag = 0x800000;
static const TransferMetaFlags kVectorFieldsFlag = 0x200000;

// The activation modes (loading, instantiation, activation) that build the shapes at once.
static const int32_t kAwakeBuildModes = 0xF;
static const int32_t kAwakeRefreshMode = 16;

// The angle is in radians, as std::cos and std::sin take it.
static Matrix4x4f RotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Matrix4x4f(c, -s, 0.0f, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

static Transform* GetTransformOf(const GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.GetTransformComponent());
}

static Rigidbody2D* GetRigidbodyOf(const GameObject& gameObject)
{
    return static_cast<Rigidbody2D*>(gameObject.FindComponentOfType(Rigidbody2D::GetClassTypeRecord()));
}

// A body a collider may attach to: not the one being left, on an active game object, with a solver body.
static bool IsUsableBody(const Rigidbody2D* body, const Rigidbody2D* excluded)
{
    // A null excluded rules nothing out, since a null body has already failed the first test.
    return body != nullptr && body != excluded && body->GetGameObject().IsActive() && body->GetBody() != nullptr;
}

// The status starts as kShapesBuilt although there are no fixtures, and it stays so for an
// inactive collider. Whether shapes exist is told by m_Fixtures, not by the status.
Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Density(kDefaultDensity), m_IsTrigger(false), m_UsedByEffector(false),
      m_UsedByComposite(false), m_Offset(0.0f, 0.0f), m_Fixtures(kMemPhysics2D), m_ShapeStatus(kShapesBuilt),
      m_BuildScale(1.0f, 1.0f, 1.0f)
{
    m_ColliderToBody.SetIdentity();
}

Collider2D::~Collider2D()
{
    // The fixtures carry this collider as userData, so none may stay in the world after it is
    // gone.
    DestroyFixtures();
}

void Collider2D::CleanupBeforeDestroy()
{
    // Pairs hold pointers to their colliders: none may outlive it. Here, on the main thread: the
    // memory itself may be freed later on the batch-delete thread, while the manager runs on.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveColliderContacts(*this);
    Behaviour::CleanupBeforeDestroy();
}

void Collider2D::SetDefaultValues()
{
    Behaviour::SetDefaultValues();
    m_Density = kDefaultDensity;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

static float ClampDensity(float density)
{
    return ClampPhysics2DValue(density, 0.0f, Collider2D::kMaxDensity, Collider2D::kDefaultDensity);
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Density = ClampDensity(m_Density);
    // A subclass that reports no composite support cannot keep the flag, whatever the stored data
    // said.
    if (GetCompositeSupport() == 0)
        m_UsedByComposite = false;
    // One bad component discards both: (NaN, 3) becomes (0, 0).
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite", kDontAnimateFlag);
    // Pads the stream after the three flags, so that the offset's floats start on a boundary. The
    // order of these calls is the stored layout.
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", kVectorFieldsFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

bool Collider2D::IsGameObjectActive() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// ---------------------------------------------------------------------------------------------
// Attachment and fixtures

b2Body* Collider2D::ComputeAttachment(Rigidbody2D* excludedBody, Matrix4x4f& colliderToBody) const
{
    // Tries the collider's own body, then the nearest usable one among the parents, then the
    // ground body, and fills the matrix that fits the choice. The game object must exist:
    // BuildFixtures checks that first.
    const GameObject& gameObject = GetGameObject();
    const Transform* transform = GetTransformOf(gameObject);
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();

    // The body carries position and angle; the fixtures keep the transform's scale and tilt.
    Rigidbody2D* own = GetRigidbodyOf(gameObject);
    if (IsUsableBody(own, excludedBody))
    {
        // The position is cleared because the body already stands at this transform. Turning back
        // by the z angle then leaves what the body cannot hold: an object turned 30 degrees about
        // z with scale (2, 1) yields just the scale (2, 1).
        Matrix4x4f scaleAndTilt = localToWorld;
        scaleAndTilt.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        colliderToBody = RotationZ(-ZAngleOfRotation(transform->GetRotation())) * scaleAndTilt;
        return own->GetBody();
    }

    // An unusable body does not end the search: an inactive or excluded one gives way to the next
    // one further up.
    for (const Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody2D* body = GetRigidbodyOf(parent->GetGameObject());
        if (!IsUsableBody(body, excludedBody))
            continue;
        Matrix4x4f bodyToWorld;
        // The body's pose is position and z angle only, so the parent's scale and tilt stay in the
        // product below. With the body at (10, 0), unturned, and the collider at (13, 1), the
        // collider's origin lands at (3, 1).
        bodyToWorld.SetTR(parent->GetPosition(),
                          AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), ZAngleOfRotation(parent->GetRotation())));
        Matrix4x4f worldToBody;
        bodyToWorld.InvertAffine(worldToBody);
        colliderToBody = worldToBody * localToWorld;
        return body->GetBody();
    }

    // On the ground body, body space is taken to be world space, so the world matrix serves as it
    // is.
    colliderToBody = localToWorld;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr ? manager->GetGroundBody() : nullptr;
}

// True only when at least one fixture was made. The early exits leave m_ColliderToBody and
// m_BuildScale as they were. A null excludedBody allows any body.
bool Collider2D::BuildFixtures(Rigidbody2D* excludedBody)
{
    // Reset before CreateShapes runs, since that may record why it made nothing; a later reset
    // would wipe the reason.
    m_ShapeStatus = kShapesBuilt;
    if (!IsGameObjectActive() || !GetEnabled())
        return false;

    Matrix4x4f colliderToBody;
    b2Body* body = ComputeAttachment(excludedBody, colliderToBody);
    if (body == nullptr)
        return false;

    ColliderShapeList shapes;
    if (!CreateShapes(shapes, colliderToBody) || shapes.IsEmpty())
        return false;

    float friction, bounciness;
    // With no fixtures yet, the body's material is found by walking up the transforms, not through
    // the solver body.
    GetEffectiveMaterial(friction, bounciness);
    // Density only means something where the fixtures decide the body's mass.
    const Rigidbody2D* owner = static_cast<const Rigidbody2D*>(body->GetUserData());
    // With m_Density at 3, a dynamic body with auto mass gets 3; a kinematic one, or the ground
    // body, gets kDefaultDensity, which is 1.
    const float density = owner != nullptr && owner->UsesAutoMass() && owner->GetBodyType() == kRigidbodyTypeDynamic
                              ? m_Density
                              : kDefaultDensity;

    b2FixtureDef def;
    def.userData = this;
    def.friction = friction;
    def.restitution = bounciness;
    def.density = density;
    def.isSensor = m_IsTrigger;
    m_Fixtures.reserve(size_t(shapes.GetCount()));
    for (int i = 0; i < shapes.GetCount(); ++i)
    {
        // One definition serves the whole loop; only the shape pointer changes. It points into the
        // local list, which ends with this call.
        def.shape = &shapes.GetShape(i);
        b2Fixture* fixture = body->CreateFixture(&def, false);
        // Null is kept out of the list because the other methods use its entries unchecked.
        if (fixture != nullptr)
            m_Fixtures.push_back(fixture);
    }
    // Once, after the loop, so that the mass covers the whole set of fixtures.
    body->ResetMassData();

    m_ColliderToBody = colliderToBody;
    // The scale comes from the body's transform, not the collider's, and is (1, 1, 1) on a body
    // without a Rigidbody2D.
    m_BuildScale =
        owner != nullptr ? GetTransformOf(owner->GetGameObject())->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return !m_Fixtures.empty();
}

void Collider2D::DestroyFixtures()
{
    if (m_Fixtures.empty())
        return;
    // A world destroyed before its colliders (at shutdown) took their fixtures with it.
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr || manager->GetWorld() == nullptr)
    {
        m_Fixtures.clear();
        return;
    }
    // Fetched before the loop, since the fixtures it is read from are destroyed there. One build
    // puts them all on the same body, so the first answers for the rest.
    b2Body* body = m_Fixtures[0]->GetBody();
    for (b2Fixture* fixture : m_Fixtures)
        body->DestroyFixture(fixture, false);
    m_Fixtures.clear();
    body->ResetMassData();
}

// The collider is left without fixtures in each mode; what differs is the fate of its contact
// pairs. In place they are marked and kept for the shapes to come, otherwise
// EndContactsOfRemovedShapes settles them. Building again is the caller's task.
void Collider2D::RebuildShapes(int32_t mode, bool send)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (!m_Fixtures.empty())
    {
        // Rebuilt in place: the pairs wait for the new shapes, so that a resize gives no Exit and Enter.
        if (manager != nullptr && mode == kRebuildInPlace)
            manager->MarkColliderContactsEnding(*this);
        DestroyFixtures();
        if (manager != nullptr)
            manager->DiscardContactsWhenNotPlaying();
    }
    // Runs even if there were no fixtures to destroy, since pairs kept by an earlier in-place
    // rebuild may still be waiting.
    if (manager != nullptr && mode != kRebuildInPlace)
        EndContactsOfRemovedShapes(*manager, mode, send);
    m_ShapeStatus = kShapesBuilt;
    // The matrix described fixtures that are gone; the next successful build sets it again.
    m_ColliderToBody.SetIdentity();
}

void Collider2D::EndContactsOfRemovedShapes(PhysicsManager2D& manager, int32_t mode, bool send)
{
    // Missing settings count as callbacks switched off. The send flag matters only for
    // DispatchContacts; the other two outcomes ignore it.
    const Physics2DSettings* settings = GetPhysics2DSettings();
    if (settings != nullptr && settings->m_CallbacksOnDisable)
        manager.DispatchContacts(this, send);
    else if (mode == kRebuildDeactivated || mode == kRebuildMovedBody)
        manager.RemoveColliderContacts(*this);
    // Disabled without callbacks: the pairs are delivered as Exit at the next step.
}

bool Collider2D::IsTouching(const Collider2D* other) const
{
    if (other == nullptr || other == this)
        return false;
    const PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr && manager->IsTouching(this, other);
}

// The order matters. Neighbours come first because they are found through the old fixtures' body;
// after the rebuild a body asleep against the old shape could no longer be reached this way. The
// old fixtures then go before BuildFixtures appends new ones. previousBody both selects the
// moved-body mode and is passed over in the new attachment.
void Collider2D::RefreshShapes(Rigidbody2D* previousBody)
{
    WakeTouchingBodies();
    RebuildShapes(previousBody != nullptr ? kRebuildMovedBody : kRebuildInPlace, true);
    BuildFixtures(previousBody);
    // Without the search, only the Rigidbody2D that really carries the new fixtures is woken. On
    // the ground body, or after a build that made nothing, there is none.
    if (Rigidbody2D* body = GetAttachedRigidbody(false))
        body->SetAwake(false); // false wakes it
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const float dx = offset.x - m_Offset.x;
    const float dy = offset.y - m_Offset.y;
    // Squared lengths save a square root. A move by (0.000006, 0.000006) is about 0.0000085 long,
    // under the tolerance of 0.00001, and is ignored.
    if (dx * dx + dy * dy <= kChangeTolerance * kChangeTolerance)
        return;
    // Stored before the refresh, because CreateShapes reads it.
    m_Offset = offset;
    RefreshShapes(nullptr);
}

void Collider2D::SetDensity(float density)
{
    // Clamped before the comparison, so that a request that ends at the stored value costs no
    // rebuild.
    density = ClampDensity(density);
    if (density == m_Density)
        return;
    m_Density = density;
    RefreshShapes(nullptr);
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    m_Material = material;
    // Friction and restitution can be set on live fixtures, so no rebuild is needed and the
    // contact pairs stay.
    ApplyMaterial();
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    // The sensor flag reaches a fixture through its definition in BuildFixtures, hence the
    // rebuild.
    m_IsTrigger = trigger;
    RefreshShapes(nullptr);
}

bool Collider2D::GetOutlinePaths(ColliderClipperPaths& paths, const Matrix4x4f& transform)
{
    (void)paths;
    (void)transform;
    // The base has no outline and leaves paths untouched; a subclass whose GetCompositeSupport
    // returns 2 has to override this.
    return false;
}

void Collider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    (void)polygon;
}

b2Body* Collider2D::GetAttachedBody() const
{
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    // A body without user data has no Rigidbody2D and falls through to the search. That search
    // starts at the collider's own transform and takes the first Rigidbody2D it meets, usable or
    // not, so its result need not be the body that holds the fixtures.
    if (const b2Body* body = GetAttachedBody())
    {
        if (body->GetUserData() != nullptr)
            return static_cast<Rigidbody2D*>(body->GetUserData());
    }
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (const Transform* transform = GetTransformOf(GetGameObject()); transform != nullptr;
         transform = transform->GetParent())
    {
        if (Rigidbody2D* body = GetRigidbodyOf(transform->GetGameObject()))
            return body;
    }
    return nullptr;
}

// A reference that names an object of another class (stored data is not trusted) counts as none.
static const PhysicsMaterial2D* ResolveMaterial(int32_t instanceID)
{
    const Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<PhysicsMaterial2D>() ? static_cast<const PhysicsMaterial2D*>(object)
                                                                : nullptr;
}

void Collider2D::GetEffectiveMaterial(float& friction, float& bounciness) const
{
    // The order is the collider's own material, its body's, the settings' default, then the
    // built-in constants. The first material that resolves gives both values; they are not mixed
    // from two sources.
    const PhysicsMaterial2D* material = ResolveMaterial(m_Material.GetInstanceID());
    if (material == nullptr)
    {
        if (const Rigidbody2D* body = GetAttachedRigidbody(true))
            material = ResolveMaterial(body->GetMaterial());
    }
    if (material == nullptr)
    {
        if (const Physics2DSettings* settings = GetPhysics2DSettings())
            material = ResolveMaterial(settings->GetDefaultMaterial().GetInstanceID());
    }
    friction = material != nullptr ? material->GetFriction() : PhysicsMaterial2D::kDefaultFriction;
    bounciness = material != nullptr ? material->GetBounciness() : PhysicsMaterial2D::kDefaultBounciness;
}

void Collider2D::ApplyMaterial()
{
    float friction, bounciness;
    GetEffectiveMaterial(friction, bounciness);
    for (b2Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

void Collider2D::RefilterShapes()
{
    if (m_Fixtures.empty())
        return;
    // The fixtures stay as they are; Refilter makes the solver decide again which pairs may
    // collide, which is what a layer change needs.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    // Waking a static body puts it to rest instead, as the solver defines it.
    m_Fixtures[0]->GetBody()->SetAwake(true);
}

void Collider2D::WakeTouchingBodies()
{
    b2Body* body = GetAttachedBody();
    if (body == nullptr)
        return;
    // The list belongs to the body, so contacts of other colliders on it count too. Either end of
    // a contact may be this body, and waking both saves finding out which.
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        b2Contact* contact = edge->contact;
        if (!contact->IsEnabled())
            continue;
        contact->GetFixtureA()->GetBody()->SetAwake(true);
        contact->GetFixtureB()->GetBody()->SetAwake(true);
    }
}

void Collider2D::AttachToRigidbody(Rigidbody2D& body)
{
    (void)body;
    // The argument is not needed, since ComputeAttachment finds the body itself. A disabled
    // collider has no fixtures to move.
    if (GetEnabled())
        RefreshShapes(nullptr);
}

void Collider2D::ReevaluateAttachment()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // Null here means the ground body or no fixtures, and null from the parent search means no
    // body was found. Two nulls therefore count as unchanged.
    Rigidbody2D* current = GetAttachedRigidbody(false);
    Rigidbody2D* wanted = Rigidbody2D::FindBodyInParents(GetGameObject(), nullptr);
    // Passing current along makes the new attachment skip it, even while it can still be found on
    // the game object.
    if (wanted != current)
        RefreshShapes(current);
}

// ---------------------------------------------------------------------------------------------
// Queries

void Collider2D::GetBounds(Vector3f& centre, Vector3f& extents) const
{
    // Pending transform changes have to reach the bodies first, or the boxes would be computed at
    // old poses.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->SyncTransformsIfAuto();
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetTransformOf(GetGameObject()) : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // Without fixtures the bounds shrink to a point at the transform's position, or at the origin
    // when there is no game object.
    if (m_Fixtures.empty())
    {
        centre = position;
        extents = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const b2Transform& xf = m_Fixtures[0]->GetBody()->GetTransform();
    b2AABB bounds;
    bool first = true;
    for (const b2Fixture* fixture : m_Fixtures)
    {
        const b2Shape* shape = fixture->GetShape();
        for (int32_t child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, xf, child, false);
            // The first box is copied, because a fresh b2AABB holds no box worth combining. Boxes
            // spanning x from 0 to 2 and from 5 to 6 combine to 0 to 6: centre 3, extent 3.
            if (first)
                bounds = box;
            else
                bounds.Combine(box);
            first = false;
        }
    }
    const b2Vec2 c = bounds.GetCenter();
    const b2Vec2 e = bounds.GetExtents();
    // The solver knows no depth, so z comes from the transform and the z extent is 0.
    centre = Vector3f(c.x, c.y, position.z);
    extents = Vector3f(e.x, e.y, 0.0f);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->SyncTransformsIfAuto();
    // One fixture containing the point is enough; a collider without fixtures contains none.
    for (const b2Fixture* fixture : m_Fixtures)
    {
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Collider2D::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if (!IsGameObjectActive())
        return;
    // The build bits are tested first: mode 17 shares bit 1 with 0xF and builds, 16 alone falls
    // through to the refresh, as does 0, and 32 does neither.
    if ((mode & kAwakeBuildModes) != 0)
    {
        // Fixtures left from before must go, or the build would add a second set. In place, so
        // that their pairs carry over.
        if (!m_Fixtures.empty())
            RebuildShapes(kRebuildInPlace, true);
        BuildFixtures(nullptr);
        return;
    }
    if ((mode == 0 || (mode & kAwakeRefreshMode) != 0) && GetEnabled())
        RefreshShapes(nullptr);
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // Must come before BuildFixtures, which reads GetEnabled() and would otherwise refuse to
    // build.
    Behaviour::SetEnabled(enabled);
    if (!enabled)
        RebuildShapes(kRebuildDisabled, true);
    else if (IsGameObjectActive())
        BuildFixtures(nullptr);
}

void Collider2D::Deactivate(int32_t mode)
{
    // In the base's RebuildShapes, send has an effect only when m_CallbacksOnDisable is set: the
    // ending contacts are then dispatched with it, as false for mode 2 and true for other modes.
    RebuildShapes(kRebuildDeactivated, mode != 2);
    Behaviour::Deactivate(mode);
}

void Collider2D::RegisterWithManager()
{
    // Registration concerns only the tracking of the transform; the fixtures come and go through
    // AwakeAfterLoad, SetEnabled and Deactivate.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->TrackColliderTransform(*this, true);
}

void Collider2D::UnregisterFromManager()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->TrackColliderTransform(*this, false);
}

// ---------------------------------------------------------------------------------------------
// Registration

static void OnLayersChanged(Object* receiver, int32_t messageID, MessageData& data)
{
    (void)messageID;
    (void)data;
    // The cast relies on this callback being registered under Collider2D's type record.
    static_cast<Collider2D*>(receiver)->RefilterShapes();
}

static void OnSetPolygon2DMessage(Object* receiver, int32_t messageID, MessageData& data)
{
    (void)messageID;
    // A message without a polygon is ignored, since the handler takes a reference.
    if (const Polygon2D* polygon = data.GetData<const Polygon2D*>())
        static_cast<Collider2D*>(receiver)->OnSetPolygon2D(*polygon);
}

static void InitializeCollider2DClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterMessageCallback(Collider2D::GetClassTypeRecord(), kLayersChangedMessage, &OnLayersChanged, nullptr);
    table.RegisterMessageCallback(Collider2D::GetClassTypeRecord(), kSetPolygon2DMessage, &OnSetPolygon2DMessage,
                                  &PseudoTypes::Polygon2D);
}

void RegisterCollider2DClass()
{
    // The factory is null because Collider2D has pure virtual methods and cannot be created
    // itself; a concrete subclass registers its own.
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Collider2D::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Collider2D", "",
                                  kClassIDCollider2D, sizeof(Collider2D), nullptr, true);
    // Set before RegisterType receives the description, so that the message callbacks are
    // installed along with the class.
    desc.initCallback = &InitializeCollider2DClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_Collider2DRegistrar(&RegisterCollider2DClass);
