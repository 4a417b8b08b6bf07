// Feeds arbitrary bytes to the stored forms of the 2D physics records, applies the checks that
// follow loading, then uses the record as the engine would: a collider attaches to a body beside a
// ground box, makes its solver shapes (tiling and tessellation included) and takes a step; a body
// joins a game object with a collider and is stepped, moved and retyped; settings are installed,
// pushed into the solver and the world, and a small scene is stepped with them; a joint joins a body
// to a second one (or the world), is stepped until it may break, re-anchored, re-connected, toggled
// and left by its connected body.
#include <cstddef>
#include <cstdint>

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Fuzz/Physics2DFuzzSupport.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
const float kStep = 1.0f / 60.0f;

// A ground box for the fuzzed shapes and bodies to touch.
GameObject* NewGround()
{
    GameObject* ground = GameObjectWorld::NewGameObject("ground");
    static_cast<BoxCollider2D*>(AddComponentUnchecked(*ground, BoxCollider2D::GetClassTypeRecord()))
        ->SetSize(Vector2f(20.0f, 1.0f));
    return ground;
}

GameObject* NewGameObjectAbove(const char* name)
{
    GameObject* gameObject = GameObjectWorld::NewGameObject(name);
    GameObjectWorld::TransformOf(gameObject)->SetPosition(Vector3f(0.0f, 0.8f, 0.0f));
    return gameObject;
}

void BuildCollider(Collider2D& collider)
{
    GameObject* ground = NewGround();
    GameObject* gameObject = NewGameObjectAbove("fuzzed");
    AddComponentUnchecked(*gameObject, Rigidbody2D::GetClassTypeRecord());
    // The stored game object reference names nothing of this world: the collider joins a fresh one.
    collider.SetGameObjectInternal(nullptr);
    gameObject->AddComponentInternal(&collider);
    collider.AwakeAfterLoad(4);
    if (PolygonCollider2D* polygon = dynamic_object_cast<PolygonCollider2D>(&collider))
        polygon->PathsChanged();
    collider.RefreshShapes(nullptr);
    GetPhysicsManager2D()->GetWorld()->Step(kStep, 8, 3);

    Vector3f centre, extents;
    collider.GetBounds(centre, extents);
    collider.OverlapPoint(Vector2f(0.0f, 2.0f));
    collider.SetEnabled(false);
    collider.SetEnabled(true);
    DestroyObjectImmediate(gameObject, true);
    DestroyObjectImmediate(ground, true);
}

// The body joins a fresh game object, which awakens it with all its stored properties, then gets a
// collider and a kinematic child, and is stepped through the manager, pushed, turned and retyped.
void BuildBody(Rigidbody2D& body)
{
    PhysicsManager2D& manager = *GetPhysicsManager2D();
    GameObject* ground = NewGround();
    GameObject* gameObject = NewGameObjectAbove("fuzzed");
    body.SetGameObjectInternal(nullptr);
    gameObject->AddComponentInternal(&body);
    AddComponentUnchecked(*gameObject, CircleCollider2D::GetClassTypeRecord());
    GameObject* child = GameObjectWorld::NewGameObject("child", gameObject);
    Rigidbody2D* childBody =
        static_cast<Rigidbody2D*>(AddComponentUnchecked(*child, Rigidbody2D::GetClassTypeRecord()));
    childBody->SetBodyType(kRigidbodyTypeKinematic);
    AddComponentUnchecked(*child, BoxCollider2D::GetClassTypeRecord());

    manager.Simulate(kStep);
    body.AddForce(Vector2f(1.0f, 2.0f), kForceModeImpulse);
    body.AddTorque(1.0f, kForceModeForce);
    body.MoveRotation(30.0f);
    manager.Simulate(kStep);
    manager.Interpolate();
    body.GetVelocity();
    body.GetAngularVelocity();
    GameObjectWorld::TransformOf(gameObject)->SetPosition(Vector3f(1.0f, 2.0f, 0.0f));
    body.SetBodyType((body.GetBodyType() + 1) % 3);
    manager.Simulate(kStep);
    DestroyObjectImmediate(gameObject, true);
    DestroyObjectImmediate(ground, true);
}

// The joint joins a fresh body with a disc; the stored connected body names nothing of this world,
// so the data's first byte picks a second body or the world. It is stepped (breaking included),
// re-anchored, toggled, re-connected and left by its connected body before it goes.
void BuildJoint(Joint2D& joint, uint8_t choice)
{
    PhysicsManager2D& manager = *GetPhysicsManager2D();
    GameObject* ground = NewGround();
    GameObject* gameObject = NewGameObjectAbove("fuzzed");
    Rigidbody2D* body =
        static_cast<Rigidbody2D*>(AddComponentUnchecked(*gameObject, Rigidbody2D::GetClassTypeRecord()));
    AddComponentUnchecked(*gameObject, CircleCollider2D::GetClassTypeRecord());
    GameObject* otherObject = GameObjectWorld::NewGameObject("other");
    GameObjectWorld::TransformOf(otherObject)->SetPosition(Vector3f(1.0f, 2.0f, 0.0f));
    Rigidbody2D* other =
        static_cast<Rigidbody2D*>(AddComponentUnchecked(*otherObject, Rigidbody2D::GetClassTypeRecord()));
    other->SetBodyType(int32_t(choice % 3));
    joint.SetGameObjectInternal(nullptr);
    joint.SetConnectedBody(PPtr<Rigidbody2D>());
    gameObject->AddComponentInternal(&joint);
    const int32_t id = joint.GetInstanceID();
    joint.AwakeAfterLoad(4 | 16);
    if ((choice & 4) != 0)
        joint.SetConnectedBody(PPtr<Rigidbody2D>(other));
    if ((choice & 8) != 0)
        joint.SetConnectedBody(PPtr<Rigidbody2D>(body));
    for (int i = 0; i < 3; ++i)
        manager.Simulate(kStep);
    // Breaking may have destroyed it.
    if (Object::IDToPointer(id) == &joint)
    {
        if (AnchoredJoint2D* anchored = dynamic_object_cast<AnchoredJoint2D>(&joint))
        {
            anchored->SetAnchor(Vector2f(0.25f, -0.5f));
            anchored->SetConnectedAnchor(Vector2f(-1.0f, 3.0f));
        }
        if (SpringJoint2D* spring = dynamic_object_cast<SpringJoint2D>(&joint))
            spring->SetDistance(spring->GetDistance() * 0.5f);
        joint.SetEnabled(false);
        joint.SetEnabled(true);
        joint.GetReactionForce(kStep);
        joint.GetReactionTorque(kStep);
        GameObjectWorld::TransformOf(gameObject)->SetPosition(Vector3f(-1.0f, 1.0f, 0.0f));
        manager.Simulate(kStep);
        DestroyObjectImmediate(otherObject, true);
        otherObject = nullptr;
        manager.Simulate(kStep);
    }
    if (otherObject != nullptr)
        DestroyObjectImmediate(otherObject, true);
    DestroyObjectImmediate(gameObject, true);
    DestroyObjectImmediate(ground, true);
}

// Installed as the loaded settings, which pushes their tuning into the solver and their gravity
// into the world; a body falls onto the ground with them. The world's own settings come back after.
void ApplySettings(Physics2DSettings& settings)
{
    PhysicsManager2D& manager = *GetPhysicsManager2D();
    SetManagerInTable(kPhysics2DSettingsSlot, &settings);
    settings.AwakeAfterLoad(kAwakeLoadedFromFile);
    GameObject* ground = NewGround();
    GameObject* gameObject = NewGameObjectAbove("fuzzed");
    AddComponentUnchecked(*gameObject, Rigidbody2D::GetClassTypeRecord());
    AddComponentUnchecked(*gameObject, BoxCollider2D::GetClassTypeRecord());
    for (int i = 0; i < 3; ++i)
        manager.Simulate(kStep);
    for (int32_t layer : {0, 5, 31})
        settings.GetIgnoreLayerCollision(layer, 31 - layer);
    DestroyObjectImmediate(gameObject, true);
    DestroyObjectImmediate(ground, true);
    Physics2DSettings& own = Physics2DFuzzScope::WorldSettings();
    SetManagerInTable(kPhysics2DSettingsSlot, &own);
    own.AwakeAfterLoad(kAwakeLoadedFromFile);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static Physics2DFuzzScope* scope = new Physics2DFuzzScope();
    (void)scope;
    const uint8_t mode = data[0];
    const uint32_t flags = (mode & 2) ? 0x200u : 0u;
    const ObjectTypeInfo* type = Physics2DFuzzScope::RecordType(uint8_t(mode >> 2));

    Object* object = ProduceFuzzObject(type);
    object->SetDefaultValues();
    ReadObjectBytes(*object, data + 1, size - 1, (mode & 1) != 0, flags);
    object->CheckConsistency();
    if (Collider2D* collider = dynamic_object_cast<Collider2D>(object))
    {
        BuildCollider(*collider);
        return 0;
    }
    if (Rigidbody2D* body = dynamic_object_cast<Rigidbody2D>(object))
    {
        BuildBody(*body);
        return 0;
    }
    if (Joint2D* joint = dynamic_object_cast<Joint2D>(object))
    {
        BuildJoint(*joint, size > 1 ? data[1] : 0);
        return 0;
    }
    if (Physics2DSettings* settings = dynamic_object_cast<Physics2DSettings>(object))
        ApplySettings(*settings);
    DestroyObjectImmediate(object, true);
    return 0;
}
