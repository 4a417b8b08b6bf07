// Feeds arbitrary bytes to the stored forms of the 2D physics records, applies the checks that
// follow loading, then builds what the record builds: a collider attaches to a body beside a
// ground box, makes its solver shapes (tiling and tessellation included) and takes a step.
#include <cstddef>
#include <cstdint>

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/Fuzz/Physics2DFuzzSupport.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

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
    if (!object->Is<Collider2D>())
    {
        DestroyObjectImmediate(object, true);
        return 0;
    }

    // A ground box for the fuzzed shapes to touch.
    GameObject* ground = GameObjectWorld::NewGameObject("ground");
    static_cast<BoxCollider2D*>(AddComponentUnchecked(*ground, BoxCollider2D::GetClassTypeRecord()))
        ->SetSize(Vector2f(20.0f, 1.0f));
    // The stored game object reference names nothing of this world: the collider joins a fresh one.
    GameObject* gameObject = GameObjectWorld::NewGameObject("fuzzed");
    GameObjectWorld::TransformOf(gameObject)->SetPosition(Vector3f(0.0f, 0.8f, 0.0f));
    AddComponentUnchecked(*gameObject, Rigidbody2D::GetClassTypeRecord());
    Collider2D* collider = static_cast<Collider2D*>(object);
    collider->SetGameObjectInternal(nullptr);
    gameObject->AddComponentInternal(collider);
    collider->AwakeAfterLoad(4);
    if (PolygonCollider2D* polygon = dynamic_object_cast<PolygonCollider2D>(collider))
        polygon->PathsChanged();
    collider->RefreshShapes(nullptr);
    GetPhysicsManager2D()->GetWorld()->Step(1.0f / 60.0f, 8, 3);

    Vector3f centre, extents;
    collider->GetBounds(centre, extents);
    collider->OverlapPoint(Vector2f(0.0f, 2.0f));
    collider->SetEnabled(false);
    collider->SetEnabled(true);
    DestroyObjectImmediate(gameObject, true);
    DestroyObjectImmediate(ground, true);
    return 0;
}
