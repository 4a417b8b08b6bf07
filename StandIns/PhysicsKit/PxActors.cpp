// Materials, shapes and rigid actors over Bullet bodies with one compound shape each.
#include "StandIns/PhysicsKit/PxActors.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "StandIns/PhysicsKit/BulletShapes.h"
#include "StandIns/PhysicsKit/KitReport.h"
#include "StandIns/PhysicsKit/PxMeshes.h"
#include "StandIns/PhysicsKit/PxPhysics.h"
#include "StandIns/PhysicsKit/PxScene.h"

namespace physx
{
namespace
{
// Keeps Bullet collision objects in step with the geometry, mass, flags and poses set on
// materials, shapes and actors. A change to an actor's shapes ends in RefreshShapes, which
// rebuilds the compound around the centre of mass, picks the shape Bullet collides with and lets
// the scene refresh the body. Bullet's world transform is the pose of the centre of mass, so actor
// poses are converted on the way in and out. Mass changes go through PushMassProperties, which
// depends on the kinematic flag. A shape owns its Bullet shape and holds references on the mesh
// data behind it.
btVector3 ToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

PxVec3 FromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}

btTransform ToBullet(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), ToBullet(t.p));
}

PxTransform FromBullet(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return PxTransform(FromBullet(t.getOrigin()), PxQuat(q.x(), q.y(), q.z(), q.w()));
}

} // namespace

btCollisionShape* CreateBulletShape(const PxGeometry& geometry)
{
    switch (geometry.type)
    {
    case PxGeometryType::eBOX:
        return new btBoxShape(ToBullet(geometry.halfExtents));
    case PxGeometryType::eSPHERE:
        return new btSphereShape(geometry.radius);
    case PxGeometryType::eCAPSULE:
        // Bullet's height runs between the centres of the two caps: radius 0.5 and half height 1
        // give 2 here and a capsule 3 long. The X variant lays it along the x axis.
        return new btCapsuleShapeX(geometry.radius, 2.0f * geometry.halfHeight);
    case PxGeometryType::ePLANE:
        // The plane passes through the shape's origin and faces +x; the local pose and the actor's
        // pose turn it where it is needed.
        return new btStaticPlaneShape(btVector3(1, 0, 0), 0);
    case PxGeometryType::eTRIANGLEMESH:
        // The scaled shape wraps the mesh's own Bullet shape without copying it, so one mesh can
        // serve many scales but has to outlive them all.
        return geometry.triangleMesh != nullptr
                   ? new btScaledBvhTriangleMeshShape(geometry.triangleMesh->GetBulletShape(), ToBullet(geometry.scale))
                   : nullptr;
    case PxGeometryType::eCONVEXMESH:
    {
        if (geometry.convexMesh == nullptr)
            return nullptr;
        // Bullet copies the points, stepping by sizeof(PxVec3) from one x to the next. Scaling is
        // applied to the hull and leaves the mesh's vertices as they are.
        btConvexHullShape* hull =
            new btConvexHullShape(&geometry.convexMesh->getVertices()->x,
                                  static_cast<int>(geometry.convexMesh->getNbVertices()), sizeof(PxVec3));
        hull->setLocalScaling(ToBullet(geometry.scale));
        return hull;
    }
    case PxGeometryType::eHEIGHTFIELD:
    {
        const PxHeightField* field = geometry.heightField;
        if (field == nullptr)
            return nullptr;
        // Rows run along x, columns along z, and the 1 makes y the up axis. Bullet keeps the
        // pointer to the heights instead of copying them, so the height field must live as long as
        // this shape.
        btHeightfieldTerrainShape* terrain = new btHeightfieldTerrainShape(
            static_cast<int>(field->getNbRows()), static_cast<int>(field->getNbColumns()), field->GetHeights(), 1.0f,
            field->GetMinimum(), field->GetMaximum(), 1, PHY_FLOAT, false);
        terrain->setLocalScaling(ToBullet(geometry.scale));
        return terrain;
    }
    default:
        return nullptr;
    }
}

namespace
{
// Volume and diagonal inertia per unit mass about the shape's own centre.
void UnitMassProperties(const PxGeometry& geometry, float& volume, PxVec3& inertia)
{
    switch (geometry.type)
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3 e = geometry.halfExtents;
        volume = 8.0f * e.x * e.y * e.z;
        // A box with sides 2e has (4ey² + 4ez²) / 12 about x, which is (ey² + ez²) / 3. Half
        // extents 1, 2, 3 give volume 48 and inertia of about 4.33, 3.33 and 1.67.
        inertia = PxVec3(e.y * e.y + e.z * e.z, e.x * e.x + e.z * e.z, e.x * e.x + e.y * e.y) * (1.0f / 3.0f);
        return;
    }
    case PxGeometryType::eSPHERE:
    {
        const float r = geometry.radius;
        // 4.18879 is 4/3 pi, and 0.4 is the 2/5 of a solid sphere.
        volume = 4.18879f * r * r * r;
        inertia = PxVec3(0.4f * r * r);
        return;
    }
    case PxGeometryType::eCAPSULE:
    {
        // As a cylinder of the full length: close enough for a stand-in's mass split.
        const float r = geometry.radius, h = 2.0f * geometry.halfHeight + 2.0f * r;
        // Radius 0.5 and half height 1 give h = 3, a volume of about 2.36 and an inertia of 0.125
        // about the x axis and 0.8125 about the other two.
        volume = 3.14159265f * r * r * h;
        inertia = PxVec3(0.5f * r * r, (3.0f * r * r + h * h) / 12.0f, (3.0f * r * r + h * h) / 12.0f);
        return;
    }
    default:
        // Planes, triangle meshes, convex meshes and height fields end here; the zero volume makes
        // setMassAndUpdateInertia pass over them.
        volume = 0.0f;
        inertia = PxVec3();
        return;
    }
}
} // namespace

PxGeometry PxBoxGeometry(PxReal hx, PxReal hy, PxReal hz)
{
    PxGeometry g;
    g.type = PxGeometryType::eBOX;
    g.halfExtents = PxVec3(hx, hy, hz);
    return g;
}

PxGeometry PxSphereGeometry(PxReal radius)
{
    PxGeometry g;
    g.type = PxGeometryType::eSPHERE;
    g.radius = radius;
    return g;
}

PxGeometry PxCapsuleGeometry(PxReal radius, PxReal halfHeight)
{
    PxGeometry g;
    g.type = PxGeometryType::eCAPSULE;
    g.radius = radius;
    g.halfHeight = halfHeight;
    return g;
}

PxGeometry PxTriangleMeshGeometry(PxTriangleMesh* mesh, const PxVec3& scale)
{
    PxGeometry g;
    g.type = PxGeometryType::eTRIANGLEMESH;
    g.triangleMesh = mesh;
    g.scale = scale;
    return g;
}

PxGeometry PxConvexMeshGeometry(PxConvexMesh* mesh, const PxVec3& scale)
{
    PxGeometry g;
    g.type = PxGeometryType::eCONVEXMESH;
    g.convexMesh = mesh;
    g.scale = scale;
    return g;
}

PxGeometry PxHeightFieldGeometry(PxHeightField* field, PxReal heightScale, PxReal rowScale, PxReal columnScale)
{
    PxGeometry g;
    g.type = PxGeometryType::eHEIGHTFIELD;
    g.heightField = field;
    // The arguments come as height, row, column, but the vector is x, y, z: rows lie along x,
    // heights along y and columns along z.
    g.scale = PxVec3(rowScale, heightScale, columnScale);
    return g;
}

PxGeometry PxPlaneGeometry()
{
    PxGeometry g;
    g.type = PxGeometryType::ePLANE;
    return g;
}

PxMaterial::PxMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
    : m_StaticFriction(staticFriction), m_DynamicFriction(dynamicFriction), m_Restitution(restitution),
      m_FrictionCombine(PxCombineMode::eAVERAGE), m_RestitutionCombine(PxCombineMode::eAVERAGE)
{
}

// Shapes keep a plain pointer to their material and RefreshShapes reads through it, so a material
// must stay until no shape uses it.
void PxMaterial::release()
{
    if (PxGetPhysics() != nullptr)
        PxGetPhysics()->ForgetMaterial(this);
    delete this;
}

PxShape::PxShape(const PxGeometry& geometry, PxMaterial& material, PxU32 flags)
    : m_Geometry(geometry), m_Material(&material), m_Flags(flags), m_ContactOffset(0.02f), m_Actor(nullptr),
      m_BulletShape(CreateBulletShape(geometry))
{
    // The Bullet shape built above may point into this data, so the shape holds a reference for as
    // long as it lives.
    if (geometry.triangleMesh != nullptr)
        geometry.triangleMesh->AcquireReference();
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->AcquireReference();
    if (geometry.heightField != nullptr)
        geometry.heightField->AcquireReference();
}

PxShape::~PxShape()
{
    // Goes before the references are dropped, since a mesh or terrain shape still points into the
    // data they keep alive.
    delete m_BulletShape;
    if (m_Geometry.triangleMesh != nullptr)
        m_Geometry.triangleMesh->ReleaseReference();
    if (m_Geometry.convexMesh != nullptr)
        m_Geometry.convexMesh->ReleaseReference();
    if (m_Geometry.heightField != nullptr)
        m_Geometry.heightField->ReleaseReference();
}

void PxShape::release()
{
    // Detaching first takes the Bullet shape out of the actor's compound, which would otherwise
    // keep a pointer to a deleted child.
    if (m_Actor != nullptr)
        m_Actor->detachShape(*this);
    delete this;
}

// The compound stores its own copy of each child's transform, so a new pose takes effect only
// through a rebuild.
void PxShape::setLocalPose(const PxTransform& pose)
{
    m_LocalPose = pose;
    if (m_Actor != nullptr)
        m_Actor->RefreshShapes();
}

void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    m_SimulationFilter = data;
    // A filter change leaves geometry and mass alone, so refreshing the actor's pairs is enough.
    // Outside a scene there are none.
    if (m_Actor != nullptr && m_Actor->getScene() != nullptr)
        m_Actor->getScene()->RefreshPairs(*m_Actor);
}

void PxShape::setFlag(PxShapeFlag::Enum flag, bool value)
{
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~static_cast<PxU32>(flag));
    // The trigger flag decides the body's contact response, which RefreshShapes sets.
    if (m_Actor != nullptr)
        m_Actor->RefreshShapes();
}

PxRigidActor::PxRigidActor(PxActorType::Enum type, const PxTransform& pose)
    : m_Type(type), m_Scene(nullptr), m_ActorFlags(PxActorFlag::eVISUALIZATION), m_Compound(new btCompoundShape()),
      m_Object(nullptr)
{
    // A dynamic actor gets a rigid body with placeholder mass and inertia, which PxRigidDynamic's
    // constructor replaces. A static actor gets a plain collision object, which Bullet creates as
    // static. Neither has a motion state, so poses are read from and written to the object
    // directly.
    if (type == PxActorType::eRIGID_DYNAMIC)
    {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, m_Compound, btVector3(1, 1, 1));
        info.m_startWorldTransform = ToBullet(pose);
        m_Object = new btRigidBody(info);
    }
    else
    {
        m_Object = new btCollisionObject();
        m_Object->setCollisionShape(m_Compound);
        m_Object->setWorldTransform(ToBullet(pose));
    }
    // Leads from a Bullet object back to its actor.
    m_Object->setUserPointer(this);
}

PxRigidActor::~PxRigidActor()
{
    delete m_Object;
    delete m_Compound;
}

// Leaves the scene first, so that no step meets a body whose shapes are gone. The shapes are
// deleted directly with m_Actor cleared, not through PxShape::release, which would rebuild the
// compound once per shape.
void PxRigidActor::release()
{
    if (m_Scene != nullptr)
        m_Scene->removeActor(*this);
    while (!m_Shapes.empty())
    {
        PxShape* shape = m_Shapes.back();
        m_Shapes.pop_back();
        shape->m_Actor = nullptr;
        delete shape;
    }
    if (PxGetPhysics() != nullptr)
        PxGetPhysics()->ForgetActor(this);
    delete this;
}

// Bullet holds actor pose times centre of mass, so multiplying by the inverse gives the actor
// back. With the centre at (0, 1, 0) and Bullet's origin at (0, 1, 0), an unrotated actor is at
// the origin.
PxTransform PxRigidActor::getGlobalPose() const
{
    return FromBullet(m_Object->getWorldTransform()) * GetCenterOfMassLocal().getInverse();
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: pose is not valid.");
        return;
    }
    const btTransform world = ToBullet(pose * GetCenterOfMassLocal());
    m_Object->setWorldTransform(world);
    // Setting both poses makes this a jump: Bullet derives a kinematic body's velocity from the
    // difference between them, and here there is none.
    m_Object->setInterpolationWorldTransform(world);
    if (m_Scene != nullptr)
        m_Scene->UpdateBounds(*this);
    if (autowake && m_Type == PxActorType::eRIGID_DYNAMIC && !static_cast<PxRigidDynamic*>(this)->isKinematic())
        m_Object->activate(true);
}

bool PxRigidActor::attachShape(PxShape& shape)
{
    // A shape belongs to one actor at a time. The Bullet shape is null for, say, a mesh geometry
    // without a mesh, and Bullet cannot take a null child.
    if (shape.m_Actor != nullptr || shape.m_BulletShape == nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxRigidActor::attachShape: shape is attached or not valid.");
        return false;
    }
    // An infinite plane has no volume or centre to give a moving body.
    if (shape.getGeometryType() == PxGeometryType::ePLANE && m_Type != PxActorType::eRIGID_STATIC)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION, "PxRigidActor::attachShape: planes need a static actor.");
        return false;
    }
    shape.m_Actor = this;
    m_Shapes.push_back(&shape);
    RefreshShapes();
    return true;
}

// Gives the shape back to the caller without deleting it; PxShape::release relies on that. A shape
// of another actor is ignored, and the second argument has no effect.
void PxRigidActor::detachShape(PxShape& shape, bool)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    if (it == m_Shapes.end())
        return;
    // The scene is told while the shape still names this actor and is still in its list.
    if (m_Scene != nullptr)
        m_Scene->ForgetShape(shape, false);
    m_Shapes.erase(it);
    shape.m_Actor = nullptr;
    RefreshShapes();
}

// Fills one page of the list: with 70 shapes and a buffer of 64, a start of 64 writes 6. A start
// past the end writes none and returns 0.
PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 bufferSize, PxU32 startIndex) const
{
    PxU32 written = 0;
    for (PxU32 i = startIndex; i < m_Shapes.size() && written < bufferSize; ++i)
        buffer[written++] = m_Shapes[i];
    return written;
}

void PxRigidActor::setActorFlag(PxActorFlag::Enum flag, bool value)
{
    m_ActorFlags = value ? (m_ActorFlags | flag) : (m_ActorFlags & ~static_cast<PxU32>(flag));
    if (flag == PxActorFlag::eDISABLE_GRAVITY && m_Type == PxActorType::eRIGID_DYNAMIC)
    {
        btRigidBody* body = static_cast<btRigidBody*>(m_Object);
        if (value)
        {
            // Both steps are needed: the flag stops Bullet from giving the body the world's
            // gravity when it is added to a world, and the zero vector clears what it has already
            // been given.
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        else
        {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            // Outside a scene there is no gravity to restore; with the flag cleared, Bullet sets
            // it when the body is added to its world.
            if (m_Scene != nullptr)
                body->setGravity(ToBullet(m_Scene->getGravity()));
        }
    }
}

// Call after any change to the shapes, their poses or flags, or the centre of mass.
void PxRigidActor::RefreshShapes()
{
    while (m_Compound->getNumChildShapes() > 0)
        m_Compound->removeChildShapeByIndex(m_Compound->getNumChildShapes() - 1);
    const PxTransform toCenter = GetCenterOfMassLocal().getInverse();
    bool trigger = false;
    bool first = true;
    for (PxShape* shape : m_Shapes)
    {
        // A child's place is taken relative to the centre of mass: a shape at (0, 1, 0) with the
        // centre at (0, 1, 0) lands on the body's origin.
        m_Compound->addChildShape(ToBullet(toCenter * shape->getLocalPose()), shape->GetBulletShape());
        // Bullet keeps friction, restitution and contact response per object, not per child, so
        // the first shape speaks for the whole actor.
        if (first)
        {
            trigger = (shape->getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
            m_Object->setFriction(shape->getMaterial()->getDynamicFriction());
            m_Object->setRestitution(shape->getMaterial()->getRestitution());
            first = false;
        }
    }
    int flags = m_Object->getCollisionFlags();
    // A trigger still has its overlaps found, but Bullet does not push anything apart for it.
    flags = trigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                    : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    m_Object->setCollisionFlags(flags);
    // A single shape at the centre needs no compound around it, which spares Bullet the compound's
    // pair search in every step.
    btCollisionShape* single = nullptr;
    if (m_Shapes.size() == 1)
    {
        const PxTransform local = toCenter * m_Shapes[0]->getLocalPose();
        // Compares exactly. A tiny offset just keeps the compound, which costs time but places the
        // shape correctly. w is not tested, because with x, y and z at zero both 1 and -1 mean no
        // rotation.
        const bool atCentre = local.p.isZero() && local.q.x == 0.0f && local.q.y == 0.0f && local.q.z == 0.0f;
        single = atCentre ? m_Shapes[0]->GetBulletShape() : nullptr;
    }
    m_Object->setCollisionShape(single != nullptr ? single : m_Compound);
    // Comes after the collision shape is chosen, since the dynamic actor's override measures that
    // shape.
    OnShapesChanged();
    if (m_Scene != nullptr)
        m_Scene->RefreshBody(*this);
}

void PxRigidActor::GetBulletShapeTransform(PxU32 index, float matrix[16]) const
{
    btTransform world = m_Object->getWorldTransform();
    // When a single shape stands in for the compound it sits at the body's origin, so the body's
    // transform is already the answer. An index past the last child gives the body's transform
    // too.
    if (m_Object->getCollisionShape() == m_Compound && index < static_cast<PxU32>(m_Compound->getNumChildShapes()))
        world = world * m_Compound->getChildTransform(static_cast<int>(index));
    world.getOpenGLMatrix(matrix);
}

PxRigidStatic::PxRigidStatic(const PxTransform& pose) : PxRigidActor(PxActorType::eRIGID_STATIC, pose) {}

PxRigidDynamic::PxRigidDynamic(const PxTransform& pose)
    : PxRigidActor(PxActorType::eRIGID_DYNAMIC, pose), m_Mass(1.0f), m_Inertia(1.0f, 1.0f, 1.0f), m_LinearDamping(0.0f),
      m_AngularDamping(0.05f), m_MaxAngularVelocity(7.0f), m_MaxDepenetrationVelocity(1e32f), m_PositionIterations(4),
      m_VelocityIterations(1), m_SleepThreshold(0.005f), m_BodyFlags(0), m_HasTarget(false)
{
    // The base constructor built the body without these values, so they are handed over here.
    GetBulletBody()->setDamping(m_LinearDamping, m_AngularDamping);
    PushMassProperties();
}

btRigidBody* PxRigidDynamic::GetBulletBody() const
{
    return static_cast<btRigidBody*>(m_Object);
}

// m_Mass and m_Inertia keep their values while the body is kinematic, so calling this after the
// flag is cleared brings them back.
void PxRigidDynamic::PushMassProperties()
{
    // Bullet solves a body with a mass as dynamic, so a kinematic body hands it none.
    btRigidBody* body = GetBulletBody();
    if (isKinematic())
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    else
        body->setMassProps(m_Mass, ToBullet(m_Inertia));
    // Bullet caches the inverse inertia in world axes, and setMassProps alone does not renew it.
    body->updateInertiaTensor();
}

void PxRigidDynamic::setMass(PxReal mass)
{
    // Written as a negated comparison so that NaN is refused too. Zero passes, and Bullet takes a
    // zero mass as a body that forces cannot move.
    if (!(mass >= 0.0f) || !std::isfinite(mass))
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setMass: invalid mass.");
        return;
    }
    m_Mass = mass;
    PushMassProperties();
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& tensor)
{
    // A zero component is allowed: Bullet turns it into zero inverse inertia, so no torque turns
    // the body about that axis.
    if (!tensor.isFinite() || tensor.x < 0.0f || tensor.y < 0.0f || tensor.z < 0.0f)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setMassSpaceInertiaTensor: invalid tensor.");
        return;
    }
    m_Inertia = tensor;
    PushMassProperties();
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setCMassLocalPose: invalid pose.");
        return;
    }
    // Has to be read before m_CenterOfMass changes, because getGlobalPose converts through it.
    // Moving the centre from the origin to (0, 1, 0) moves Bullet's transform by as much, and the
    // actor's own pose stays where it was.
    const PxTransform actorPose = getGlobalPose();
    m_CenterOfMass = pose;
    RefreshShapes();
    const btTransform world = ToBullet(actorPose * m_CenterOfMass);
    m_Object->setWorldTransform(world);
    m_Object->setInterpolationWorldTransform(world);
}

PxVec3 PxRigidDynamic::getLinearVelocity() const
{
    return FromBullet(GetBulletBody()->getLinearVelocity());
}

void PxRigidDynamic::setLinearVelocity(const PxVec3& velocity, bool autowake)
{
    if (!velocity.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setLinearVelocity: invalid velocity.");
        return;
    }
    GetBulletBody()->setLinearVelocity(ToBullet(velocity));
    // A zero velocity does not wake a sleeping body, so stopping one that is already at rest
    // leaves it asleep.
    if (autowake && !velocity.isZero())
        wakeUp();
}

PxVec3 PxRigidDynamic::getAngularVelocity() const
{
    return FromBullet(GetBulletBody()->getAngularVelocity());
}

void PxRigidDynamic::setAngularVelocity(const PxVec3& velocity, bool autowake)
{
    if (!velocity.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setAngularVelocity: invalid velocity.");
        return;
    }
    GetBulletBody()->setAngularVelocity(ToBullet(velocity));
    if (autowake && !velocity.isZero())
        wakeUp();
}

void PxRigidDynamic::setLinearDamping(PxReal damping)
{
    m_LinearDamping = damping;
    GetBulletBody()->setDamping(m_LinearDamping, m_AngularDamping);
}

void PxRigidDynamic::setAngularDamping(PxReal damping)
{
    m_AngularDamping = damping;
    GetBulletBody()->setDamping(m_LinearDamping, m_AngularDamping);
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 position, PxU32 velocity)
{
    if (position < 1 || position > 255 || velocity < 1 || velocity > 255)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setSolverIterationCounts: out of range.");
        return;
    }
    m_PositionIterations = position;
    m_VelocityIterations = velocity;
}

void PxRigidDynamic::getSolverIterationCounts(PxU32& position, PxU32& velocity) const
{
    position = m_PositionIterations;
    velocity = m_VelocityIterations;
}

void PxRigidDynamic::setSleepThreshold(PxReal threshold)
{
    m_SleepThreshold = threshold;
}

void PxRigidDynamic::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool value)
{
    const bool wasKinematic = isKinematic();
    m_BodyFlags = value ? (m_BodyFlags | flag) : (m_BodyFlags & ~static_cast<PxU32>(flag));
    btRigidBody* body = GetBulletBody();
    // Runs on a real change only; setting the same value again must not drop the target or reset
    // the velocities.
    if (flag == PxRigidBodyFlag::eKINEMATIC && wasKinematic != value)
    {
        int flags = body->getCollisionFlags();
        body->setCollisionFlags(value ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT)
                                      : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT));
        // Forced, because Bullet's ordinary setter refuses to leave DISABLE_DEACTIVATION, and the
        // body could never sleep again after being kinematic.
        body->forceActivationState(value ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        m_HasTarget = false;
        if (value)
        {
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        // Needs m_BodyFlags updated first, since it picks zero or the real mass by isKinematic.
        PushMassProperties();
        // The broad phase sorts kinematic and dynamic bodies into different groups.
        if (m_Scene != nullptr)
            m_Scene->RefreshBody(*this);
    }
    if (flag == PxRigidBodyFlag::eENABLE_CCD)
    {
        btVector3 center;
        btScalar radius = 0.0f;
        // Without shapes the radius stays 0, which leaves continuous detection off until
        // OnShapesChanged comes back here. A box with half extents 1, 2, 2 has a bounding radius
        // of about 3, so both values become about 1.5.
        if (!m_Shapes.empty())
            m_Object->getCollisionShape()->getBoundingSphere(center, radius);
        body->setCcdMotionThreshold(value ? radius * 0.5f : 0.0f);
        body->setCcdSweptSphereRadius(value ? radius * 0.5f : 0.0f);
    }
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if (!isKinematic() || m_Scene == nullptr)
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_OPERATION,
                     "PxRigidDynamic::setKinematicTarget: Body must be kinematic and in a scene!");
        return;
    }
    if (!target.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: invalid target.");
        return;
    }
    // The body does not move yet; ApplyKinematicTarget does that. A second target set before then
    // replaces the first.
    m_HasTarget = true;
    m_Target = target;
}

bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!m_HasTarget)
        return false;
    target = m_Target;
    return true;
}

void PxRigidDynamic::ApplyKinematicTarget()
{
    if (!m_HasTarget)
        return;
    // Only the pose moves: Bullet derives the kinematic velocity from the interpolation pose.
    m_Object->setWorldTransform(ToBullet(m_Target * m_CenterOfMass));
}

void PxRigidDynamic::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    if (!force.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::addForce: force is not valid.");
        return;
    }
    // Ignored without a report, unlike a force that is not finite.
    if (isKinematic() || m_Scene == nullptr)
        return;
    btRigidBody* body = GetBulletBody();
    switch (mode)
    {
    case PxForceMode::eFORCE:
        body->applyCentralForce(ToBullet(force));
        break;
    case PxForceMode::eIMPULSE:
        body->applyCentralImpulse(ToBullet(force));
        break;
    // Adds to the velocity directly, so the mass plays no part, whereas an impulse is divided by
    // it.
    case PxForceMode::eVELOCITY_CHANGE:
        body->setLinearVelocity(body->getLinearVelocity() + ToBullet(force));
        break;
    case PxForceMode::eACCELERATION:
        // Bullet divides by the mass again: an acceleration of 3 on a mass of 2 is applied as a
        // force of 6.
        body->applyCentralForce(ToBullet(force * m_Mass));
        break;
    }
    // Bullet's apply calls do not wake a sleeping body, so this has to.
    if (autowake)
        wakeUp();
}

void PxRigidDynamic::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    if (!torque.isFinite())
    {
        PX_KIT_ERROR(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::addTorque: torque is not valid.");
        return;
    }
    if (isKinematic() || m_Scene == nullptr)
        return;
    btRigidBody* body = GetBulletBody();
    switch (mode)
    {
    case PxForceMode::eFORCE:
        body->applyTorque(ToBullet(torque));
        break;
    case PxForceMode::eIMPULSE:
        body->applyTorqueImpulse(ToBullet(torque));
        break;
    case PxForceMode::eVELOCITY_CHANGE:
    case PxForceMode::eACCELERATION:
    {
        const btVector3 change = ToBullet(torque);
        if (mode == PxForceMode::eVELOCITY_CHANGE)
            body->setAngularVelocity(body->getAngularVelocity() + change);
        else
        {
            // The torque that gives this angular acceleration: the tensor applied in the inertia frame.
            const btQuaternion frame = body->getOrientation();
            // m_Inertia is given along the body's own axes, so the change is turned into them,
            // scaled and turned back. Unrotated, with inertia (2, 1, 1), a change of (3, 0, 0)
            // needs a torque of (6, 0, 0).
            btVector3 local = quatRotate(frame.inverse(), change);
            local = local * ToBullet(m_Inertia);
            body->applyTorque(quatRotate(frame, local));
        }
        break;
    }
    }
    if (autowake)
        wakeUp();
}

// Drops force and torque gathered for the coming step. Impulses and velocity changes are already
// part of the velocity and stay.
void PxRigidDynamic::clearForce()
{
    GetBulletBody()->clearForces();
}

// A kinematic body never counts as asleep, and one that Bullet merely considers for sleep still
// counts as awake.
bool PxRigidDynamic::isSleeping() const
{
    return !isKinematic() && GetBulletBody()->getActivationState() == ISLAND_SLEEPING;
}

void PxRigidDynamic::wakeUp()
{
    if (!isKinematic())
        GetBulletBody()->activate(true);
}

void PxRigidDynamic::putToSleep()
{
    if (isKinematic())
        return;
    // Clears the motion first, or the body would carry on with its old velocity when woken.
    GetBulletBody()->setLinearVelocity(btVector3(0, 0, 0));
    GetBulletBody()->setAngularVelocity(btVector3(0, 0, 0));
    GetBulletBody()->setActivationState(ISLAND_SLEEPING);
}

// The continuous detection sizes come from the shape's bounds, so they are measured again. Setting
// this flag does not call RefreshShapes, so the two do not loop.
void PxRigidDynamic::OnShapesChanged()
{
    if ((m_BodyFlags & PxRigidBodyFlag::eENABLE_CCD) != 0)
        setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, true);
}

// Spreads the mass over the shapes by volume, as if they had one density, and derives centre and
// inertia from that. Returns false with the body unchanged if the mass is not positive and finite
// or no shape has volume.
bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidDynamic& body, PxReal mass, const PxVec3* massLocalPose,
                                             bool includeNonSimShapes)
{
    if (!(mass > 0.0f) || !std::isfinite(mass))
        return false;
    PxShape* shapes[64];
    float totalVolume = 0.0f;
    PxVec3 center;
    struct Part
    {
        float volume;
        PxVec3 position, inertia;
    };
    std::vector<Part> parts;
    for (PxU32 start = 0; start < body.getNbShapes(); start += 64)
    {
        const PxU32 count = body.getShapes(shapes, 64, start);
        for (PxU32 i = 0; i < count; ++i)
        {
            const PxU32 flags = shapes[i]->getFlags();
            const bool simulates = (flags & PxShapeFlag::eSIMULATION_SHAPE) != 0;
            // Triggers are left out even when includeNonSimShapes is set.
            if ((flags & PxShapeFlag::eTRIGGER_SHAPE) != 0 || (!simulates && !includeNonSimShapes))
                continue;
            Part part;
            UnitMassProperties(shapes[i]->getGeometry(), part.volume, part.inertia);
            if (part.volume <= 0.0f)
                continue;
            part.position = shapes[i]->getLocalPose().p;
            totalVolume += part.volume;
            center += part.position * part.volume;
            parts.push_back(part);
        }
    }
    if (totalVolume <= 0.0f)
        return false;
    // A given centre replaces the volume-weighted one, and the inertia below is then taken about
    // it. Two equal cubes at x = 0 and x = 4 balance at x = 2.
    center = massLocalPose != nullptr ? *massLocalPose : center * (1.0f / totalVolume);
    // Each part's share of the mass, moved onto the common centre (parallel axes).
    PxVec3 tensor;
    for (const Part& part : parts)
    {
        // For those cubes with half extent 1 and a mass of 10, each gets 5 and lies 2 from the
        // centre. About y each adds 3.33 of its own and 5 * 4 = 20 for the distance, 46.67
        // together.
        const float m = mass * part.volume / totalVolume;
        const PxVec3 d = part.position - center;
        tensor += part.inertia * m;
        tensor += PxVec3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * m;
    }
    PxTransform pose = body.getCMassLocalPose();
    pose.p = center;
    // No rotation, because the tensor was summed along the actor's axes.
    pose.q = PxQuat();
    body.setCMassLocalPose(pose);
    body.setMass(mass);
    body.setMassSpaceInertiaTensor(tensor);
    return true;
}

void PxRigidBodyExt::addForceAtPos(PxRigidDynamic& body, const PxVec3& force, const PxVec3& position,
                                   PxForceMode::Enum mode, bool wakeup)
{
    const PxTransform center = body.getGlobalPose() * body.getCMassLocalPose();
    // The lever arm starts at the centre of mass in world space: a force of (0, 10, 0) applied 1
    // along x from it gives a torque of (0, 0, 10). At the centre itself the torque is zero.
    const PxVec3 torque = (position - center.p).cross(force);
    body.addForce(force, mode, wakeup);
    body.addTorque(torque, mode, wakeup);
}
} // namespace physx
