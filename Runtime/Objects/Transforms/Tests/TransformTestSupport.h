#pragma once
// The transform tests' fixture: a fresh object registry with the game object
// classes, the transform and a listener component numbered, the message
// table built, both change dispatchers created and a scene double installed.
// Fixture variants and suites add their own classes through the hooks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformSceneAccess.h"

// Records the transform messages its game object receives.
class TransformListener : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(TransformListener)
public:
    TransformListener(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
    void Deactivate(int32_t mode) override;

    std::string m_Label;
    std::vector<int32_t> m_ChangedFlags;
    int32_t m_BeforeParentChanged = 0;
    int32_t m_ParentChanged = 0;
    int32_t m_ChildrenChanged = 0;
    std::function<void(TransformListener&)> m_OnDeactivate;
};

// Scenes as the player layer keeps them: a list of root transforms each.
struct TestScene
{
    TestScene() : m_Roots() { m_Roots.MakeEmptyHead(); }
    ~TestScene() { m_Roots.DetachAll(); }
    RuntimeScene* AsRuntimeScene() { return reinterpret_cast<RuntimeScene*>(this); }
    std::vector<Transform*> Roots();

    TransformSceneNode m_Roots;
    int32_t m_Handle = 0;
};

class TestSceneAccess : public TransformSceneAccess
{
public:
    RuntimeScene* GetLoadingScene() override { return m_Loading != nullptr ? m_Loading->AsRuntimeScene() : nullptr; }
    RuntimeScene* GetActiveScene() override { return m_Active != nullptr ? m_Active->AsRuntimeScene() : nullptr; }
    void AddRootTransform(RuntimeScene& scene, Transform& transform) override;
    int32_t GetSceneHandle(const RuntimeScene* scene) override;

    TestScene* m_Loading = nullptr;
    TestScene* m_Active = nullptr;
};

class MessageDispatchTable;

class TransformTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A fixture variant's classes and messages, before the classes are numbered.
    virtual void RegisterFixtureClasses() {}
    // The variant's native message handlers, once the dispatch table is initialised.
    virtual void RegisterFixtureCallbacks(MessageDispatchTable& table) { (void)table; }
    // A test suite's own classes, after the variant's.
    virtual void RegisterExtraClasses() {}

public:
    // A transform without a game object, linked under `parent` keeping its local values.
    static Transform* NewTransform(Transform* parent = nullptr, const Vector3f& position = Vector3f::zero);
    // A game object with a transform under `parent`'s, awoken like an added component.
    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, bool activate = true);
    // The same with a freshly produced transform of any class.
    static GameObject* NewGameObjectWith(Transform* transform, const char* name, GameObject* parent, bool activate);
    static Transform* TransformOf(GameObject* gameObject);
    static TransformListener* AddListener(GameObject* gameObject, const char* label);

    struct ListenedObject
    {
        GameObject* gameObject;
        Transform* transform;
        TransformListener* listener;
    };
    // Game objects named and parented as given (parent: an earlier entry, or -1),
    // each with a listener added once the whole tree stands.
    static std::vector<ListenedObject> NewListenedTree(const std::vector<std::pair<const char*, int>>& nodes);

protected:
    ObjectRegistryTestScope* m_Scope = nullptr;
    MessageDescriptorListTestScope* m_Messages = nullptr;
    ObjectLogCapture* m_Log = nullptr;
    TestSceneAccess m_Scenes;
    TransformSceneAccess* m_PreviousScenes = nullptr;
    bool m_CreatedDispatchers = false;
};

// Every structural invariant of the hierarchy the transform lives in: chain
// pre-order matching the child lists, subtree sizes, parent indices, handles,
// and a free chain holding exactly the unused elements.
void ExpectHierarchyConsistent(Transform& anyMember);

// The transforms of a subtree in chain order.
std::vector<Transform*> ChainOrder(const Transform& root);
