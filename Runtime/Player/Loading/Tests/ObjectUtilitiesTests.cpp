// The object utilities: the destroy check, tags and the main camera, components
// in a hierarchy, an object's text form and its scene hierarchy path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Loading/ObjectUtilities.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

class UtilityCamera : public Behaviour
{
    DECLARE_OBJECT_CLASS(UtilityCamera)
public:
    UtilityCamera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

protected:
    // Both hooks are empty because no camera manager exists here; enabling the component changes
    // just its own state.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}
};
ObjectTypeInfo UtilityCamera::s_TypeRecord;

class UtilityRenderer : public Orvix::Component
{
    DECLARE_OBJECT_CLASS(UtilityRenderer)
public:
    UtilityRenderer(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}
};
ObjectTypeInfo UtilityRenderer::s_TypeRecord;

// Derives from NamedObject and is no component, so it serves as the object without a game object,
// transform or hierarchy path.
class UtilityAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(UtilityAsset)
public:
    UtilityAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
ObjectTypeInfo UtilityAsset::s_TypeRecord;

namespace
{
// Collects log messages for as long as it lives. The handler is registered with this object's
// address and removed with the same pair, so an instance must stay where it was created.
struct ErrorCapture
{
    ErrorCapture() { GetLogHandlerCallbacks().Register(nullptr, &Record, this); }
    ~ErrorCapture() { GetLogHandlerCallbacks().Unregister(&Record, this); }
    // The log type is ignored, so warnings and plain messages would be collected as well as
    // errors. The text is copied into a std::string, so an entry does not depend on the record
    // afterwards.
    static void Record(void* self, const LogRecord& record, LogType, bool)
    {
        static_cast<ErrorCapture*>(self)->entries.push_back({record.message, record.instanceID});
    }
    std::vector<std::pair<std::string, int32_t>> entries;
};

class ObjectUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registrations run in the order given, and base classes come first: Behaviour and
        // NamedObject must be known before the lambda registers classes derived from them.
        m_World = std::make_unique<GameObjectWorld>(
            std::initializer_list<MessageDescriptor*>{}, nullptr, &RegisterNamedObjectClass, &RegisterBehaviourClass,
            &RegisterTagManagerClass,
            []
            {
                RegisterTestObjectClass<UtilityCamera>("Camera", Behaviour::GetClassTypeRecord(), 20);
                // The registered name differs from the C++ name, and it is the registered one that
                // ObjectToString shows later.
                RegisterTestObjectClass<UtilityRenderer>("SpriteRenderer", Orvix::Component::GetClassTypeRecord(), 212);
                RegisterTestObjectClass<UtilityAsset>("UtilityAsset", NamedObject::GetClassTypeRecord(), 91201);
            });
        TagManager* tags = ProduceManager<TagManager>();
        tags->SetDefaultValues();
        // The utilities reach tags through this slot, so the manager is given its defaults before
        // it is installed.
        SetManagerInTable(kTagManagerSlot, tags);
    }
    void TearDown() override
    {
        // The slot is cleared before the world takes its objects down, so it does not keep
        // pointing to a destroyed manager.
        SetManagerInTable(kTagManagerSlot, nullptr);
        m_World.reset();
    }

    static GameObject* NewGameObject(const char* name, GameObject* parent = nullptr, uint32_t tag = 0)
    {
        return GameObjectWorld::NewGameObject(name, parent, tag);
    }
    template <typename T> static T* Add(GameObject* gameObject)
    {
        T* component = NewObject<T>();
        gameObject->AddComponentInternal(component);
        return component;
    }

    std::unique_ptr<GameObjectWorld> m_World;
};
} // namespace

// Null and an unflagged object are both allowed. After the flag is set, the refusal must log one
// message that carries the asset's name and instance ID.
TEST_F(ObjectUtilitiesTest, DestroyIsRefusedForObjectsWithHideFlag64)
{
    UtilityAsset* asset = NewObject<UtilityAsset>();
    asset->SetName("Locked");
    EXPECT_TRUE(CheckDestroyAllowed(nullptr));
    EXPECT_TRUE(CheckDestroyAllowed(asset));

    asset->SetHideFlags(64);
    // Created after the permitted calls, so the single expected entry can come only from the
    // refusal.
    ErrorCapture log;
    EXPECT_FALSE(CheckDestroyAllowed(asset));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, "Destroying object \"Locked\" is not allowed at this time.");
    EXPECT_EQ(log.entries[0].second, asset->GetInstanceID());
}

TEST_F(ObjectUtilitiesTest, TagsFindActiveGameObjectsAndTheFirstEnabledMainCamera)
{
    struct Case
    {
        const char* name;
        ScriptTagLookup::Failure failure;
        int32_t tag;
        const char* message;
    };
    // A null and an empty name share one failure, while an unknown name gets its own message; all
    // three give tag -1. MainCamera resolves to 5 with an empty message, and the objects below use
    // that number.
    const Case cases[] = {
        {nullptr, ScriptTagLookup::kNameNullOrEmpty, -1, "Tag: tag name is null or empty."},
        {"", ScriptTagLookup::kNameNullOrEmpty, -1, "Tag: tag name is null or empty."},
        {"Enemy", ScriptTagLookup::kNotDefined, -1, "Tag: Enemy is not defined."},
        {"MainCamera", ScriptTagLookup::kFound, 5, ""},
    };
    for (const Case& test : cases)
    {
        const ScriptTagLookup lookup = LookUpTagForScript(test.name);
        EXPECT_EQ(lookup.failure, test.failure) << test.message;
        EXPECT_EQ(lookup.tag, test.tag) << test.message;
        EXPECT_EQ(std::string(lookup.message.c_str()), test.message);
    }

    EXPECT_EQ(FindMainCamera(), nullptr);
    // Each decoy misses one condition: this one has the tag but a disabled camera, the next has an
    // enabled camera but no tag, and the third has the tag but is inactive.
    GameObject* disabledCamera = NewGameObject("Disabled", nullptr, 5);
    Add<UtilityCamera>(disabledCamera)->SetEnabled(false);
    GameObject* untagged = NewGameObject("Untagged");
    Add<UtilityCamera>(untagged)->SetEnabled(true);
    GameObject* inactive = NewGameObject("Inactive", nullptr, 5);
    inactive->SetActive(false);
    GameObject* main = NewGameObject("Main", nullptr, 5);
    UtilityCamera* mainCamera = Add<UtilityCamera>(main);
    mainCamera->SetEnabled(true);

    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindGameObjectsWithTag(5, tagged);
    // The tag search looks at the game object's active state and not at its components, so the
    // object with the disabled camera is listed and the inactive one is not. The comparison also
    // fixes the order, here that of creation.
    EXPECT_EQ(std::vector<GameObject*>(tagged.begin(), tagged.end()), (std::vector<GameObject*>{disabledCamera, main}));
    // The disabled camera comes earlier under the same tag, so this shows that the search passes
    // over it and goes on.
    EXPECT_EQ(FindMainCamera(), mainCamera);
}

TEST_F(ObjectUtilitiesTest, HierarchyWalksPathsAndTextForms)
{
    GameObject* root = NewGameObject("Root");
    GameObject* hidden = NewGameObject("Hidden", root);
    GameObject* leaf = NewGameObject("Leaf", root);
    UtilityRenderer* rootRenderer = Add<UtilityRenderer>(root);
    UtilityRenderer* hiddenRenderer = Add<UtilityRenderer>(hidden);
    UtilityRenderer* leafRenderer = Add<UtilityRenderer>(leaf);
    // Deactivated after its renderer was added, so the two searches below differ only in whether
    // they include inactive objects.
    hidden->SetActive(false);

    dynamic_array<Orvix::Component*> active(kMemTempAlloc);
    // The search starts with the root's own components and then follows the children in order,
    // leaving out the hidden one.
    GetComponentsInChildren(*root, false, UtilityRenderer::GetClassTypeRecord(), active);
    EXPECT_EQ(std::vector<Orvix::Component*>(active.begin(), active.end()),
              (std::vector<Orvix::Component*>{rootRenderer, leafRenderer}));
    dynamic_array<Orvix::Component*> all(kMemTempAlloc);
    GetComponentsInChildren(*root, true, UtilityRenderer::GetClassTypeRecord(), all);
    EXPECT_EQ(std::vector<Orvix::Component*>(all.begin(), all.end()),
              (std::vector<Orvix::Component*>{rootRenderer, hiddenRenderer, leafRenderer}));

    // Names are joined from the root down, and a component gives the path of its game object.
    EXPECT_EQ(std::string(GetSceneHierarchyPath(leafRenderer).c_str()), "Root/Leaf");
    EXPECT_EQ(std::string(GetSceneHierarchyPathText(leaf).c_str()), "Scene hierarchy path \"Root/Leaf\"");
    UtilityAsset* asset = NewObject<UtilityAsset>();
    // An object outside any hierarchy gives an empty string, without even the leading words.
    EXPECT_EQ(std::string(GetSceneHierarchyPathText(asset).c_str()), "");
    EXPECT_EQ(GetTransformOfObject(asset), nullptr);
    // A component leads to the transform of the game object it sits on.
    EXPECT_EQ(GetTransformOfObject(leafRenderer), leaf->GetTransformComponent());

    GameObject* hero = NewGameObject("Hero");
    UtilityRenderer* sprite = Add<UtilityRenderer>(hero);
    // A component shows its game object's name, followed by the registered class name in
    // parentheses.
    EXPECT_EQ(std::string(ObjectToString(sprite).c_str()), "Hero (OrvixEngine.SpriteRenderer)");
    EXPECT_EQ(std::string(ObjectToString(nullptr).c_str()), "null");
}
