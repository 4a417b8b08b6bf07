#pragma once
// Tests, fuzzers and benchmarks of 2D physics: a fresh object world with the 2D physics classes
// (game objects and transforms working), the manager published as the module interface and its
// world with gravity (0, -10), all undone in reverse when the scope ends.
#include <memory>

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

class Physics2DWorldScope
{
public:
    Physics2DWorldScope()
    {
        Physics2DModule::Initialize();
        m_World = std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{&kLayersChangedMessage, &kSpriteTilingPropertyChangeMessage,
                                                      &kSetPolygon2DMessage},
            nullptr, &RegisterNamedObjectClass, &RegisterBehaviourClass, &RegisterPhysicsMaterial2DClass,
            &RegisterCollider2DClass, &RegisterBoxCollider2DClass, &RegisterCircleCollider2DClass,
            &RegisterPolygonCollider2DClass, &RegisterRigidbody2DClass, &RegisterPhysics2DSettingsClass);
        GetPhysicsManager2D()->CreateWorld(b2Vec2(0.0f, -10.0f));
    }
    // Objects with fixtures must be gone before this ends: the world goes first.
    ~Physics2DWorldScope()
    {
        GetPhysicsManager2D()->DestroyWorld();
        m_World.reset();
        Physics2DModule::Cleanup();
    }
    Physics2DWorldScope(const Physics2DWorldScope&) = delete;
    Physics2DWorldScope& operator=(const Physics2DWorldScope&) = delete;

private:
    std::unique_ptr<GameObjectWorld> m_World;
};
