#pragma once
// Tests of the 2D physics front end: a game object world with every 2D class registered, the
// module's manager made before the classes initialise (so the world exists), and the settings
// installed in their manager slot with their defaults applied. Game objects with bodies are made
// through the same component addition the player uses.
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Fixture.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Runtime/Graphics/Sprite/SpriteTilingProperty.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/ComponentRequirements.h"
#include "Runtime/Objects/GameObjects/GameObjectMessages.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

class Physics2DTestWorld
{
public:
    // Extra registrations (a collider class, say) join the 2D classes before numbering.
    template <class... Registrations>
    explicit Physics2DTestWorld(Registrations... registrations)
        : m_World({&kLayersChangedMessage, &kSpriteTilingPropertyChangeMessage, &kSetPolygon2DMessage,
                   &kAnimatorMoveBuiltinMessage, &kCollisionEnter2DMessage, &kCollisionExit2DMessage,
                   &kCollisionStay2DMessage, &kTriggerEnter2DMessage, &kTriggerExit2DMessage, &kTriggerStay2DMessage,
                   &kJointBreak2DMessage},
                  &Physics2DModule::Initialize, &RegisterNamedObjectClass, &RegisterBehaviourClass,
                  &RegisterPhysicsMaterial2DClass, &RegisterCollider2DClass, &RegisterBoxCollider2DClass,
                  &RegisterCircleCollider2DClass, &RegisterPolygonCollider2DClass, &RegisterPhysics2DSettingsClass,
                  &RegisterRigidbody2DClass, &RegisterJoint2DClass, &RegisterAnchoredJoint2DClass,
                  &RegisterHingeJoint2DClass, &RegisterSpringJoint2DClass, registrations...)
    {
        // The requirement map is indexed by runtime type index: one built for another world's classes
        // would give this world's classes the requirements of others (a recorder requiring a body).
        ClearComponentRequirementMap();
        m_Settings = ProduceManager<Physics2DSettings>();
        m_Settings->SetDefaultValues();
        SetManagerInTable(kPhysics2DSettingsSlot, m_Settings);
        m_Settings->AwakeAfterLoad(0);
    }
    // The game object world's end runs the class cleanup, which takes the 2D world (bodies still
    // alive forget theirs), then frees the objects; the module goes after it.
    ~Physics2DTestWorld()
    {
        SetManagerInTable(kPhysics2DSettingsSlot, nullptr);
        ClearComponentRequirementMap();
    }
    Physics2DTestWorld(const Physics2DTestWorld&) = delete;
    Physics2DTestWorld& operator=(const Physics2DTestWorld&) = delete;

    Physics2DSettings& Settings() { return *m_Settings; }
    PhysicsManager2D& Manager() { return *GetPhysicsManager2D(); }

    static Transform* TransformOf(GameObject* gameObject) { return GameObjectWorld::TransformOf(gameObject); }
    // Named, with a transform under the parent's at the local position, activated.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr,
                                     const Vector3f& position = Vector3f::zero)
    {
        GameObject* gameObject = GameObjectWorld::NewGameObject(name, parent);
        TransformOf(gameObject)->SetLocalPosition(position);
        return gameObject;
    }
    // A game object with a body of the given type at the position.
    static Rigidbody2D* NewBody(const char* name, const Vector3f& position, int32_t type = kRigidbodyTypeDynamic,
                                GameObject* parent = nullptr)
    {
        GameObject* gameObject = NewGameObject(name, parent, position);
        Rigidbody2D* body =
            static_cast<Rigidbody2D*>(AddComponent(*gameObject, Rigidbody2D::GetClassTypeRecord(), nullptr, nullptr));
        if (body != nullptr)
            body->SetBodyType(type);
        return body;
    }

    // A box shape straight on the body's solver body, where a test needs contacts without colliders.
    static void AddBoxShape(Rigidbody2D& body, float halfWidth, float halfHeight, float density = 1.0f)
    {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        b2FixtureDef def;
        def.shape = &box;
        def.density = density;
        body.GetBody()->CreateFixture(&def);
    }

private:
    struct ModuleEnd
    {
        ~ModuleEnd()
        {
            Physics2DModule::Cleanup();
            b2ResetTuning();
        }
    };
    ModuleEnd m_ModuleEnd;
    GameObjectWorld m_World;
    Physics2DSettings* m_Settings = nullptr;
};
