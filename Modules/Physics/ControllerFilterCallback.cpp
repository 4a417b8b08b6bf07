// The controller-against-controller filter over the manager's layer matrix and the ignore lists.
#include "Modules/Physics/ControllerFilterCallback.h"

#include "Modules/Physics/PhysicsFilterShader.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
// Two controllers may collide when neither of two tests refuses the pair: one on the layers of
// their game objects, one on the filter data of their actors' first shapes. Both ask the physics
// manager's layer matrix, and the second also asks the ignore lists. The object is stateless, so
// one instance serves all callers.
ControllerFilterCallback s_ControllerFilterCallback;

GameObject* GameObjectOf(const physx::PxController& controller)
{
    const Orvix::Component* component = static_cast<const Orvix::Component*>(controller.getUserData());
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

// Asks for at most one shape and expects a count of one. An actor without shapes gets default
// filter data, which is all zero, so the matrix test then treats it as layer 0.
physx::PxFilterData QueryFilterOf(const physx::PxController& controller)
{
    physx::PxShape* shape = nullptr;
    if (controller.getActor() == nullptr || controller.getActor()->getShapes(&shape, 1) != 1)
        return physx::PxFilterData();
    return shape->getQueryFilterData();
}
} // namespace

ControllerFilterCallback& GetControllerFilterCallback()
{
    return s_ControllerFilterCallback;
}

bool ControllerFilterCallback::filter(const physx::PxController& a, const physx::PxController& b)
{
    const PhysicsManager* manager = GetPhysicsManager();
    // Without a manager there is no matrix to ask, and the pair is allowed.
    if (manager == nullptr)
        return true;
    // A controller without a game object has no layer to test.
    const GameObject* objectA = GameObjectOf(a);
    const GameObject* objectB = GameObjectOf(b);
    if (objectA != nullptr && objectB != nullptr &&
        manager->GetIgnoreLayerCollision(static_cast<int32_t>(objectA->GetLayer()),
                                         static_cast<int32_t>(objectB->GetLayer())))
        return false;

    const physx::PxFilterData filterA = QueryFilterOf(a);
    const physx::PxFilterData filterB = QueryFilterOf(b);
    // The layer is the low byte of word0 and the mask drops the rest: 0x105 gives layer 5. The
    // ignore test below gets the unmasked data.
    const bool layersIgnored = manager->GetIgnoreLayerCollision(static_cast<int32_t>(filterA.word0 & 0xFF),
                                                                static_cast<int32_t>(filterB.word0 & 0xFF));
    const bool pairIgnored = IsCollisionPairIgnored(filterA, filterB);
    return !layersIgnored && !pairIgnored;
}
