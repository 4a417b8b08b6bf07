// Loading from the player's resource table through OrvixEngine.Resources: the path as scripts
// write it, class matches and components of game objects, folder membership, and the documented
// argument failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::Resources;

// Fills the ResourceManager's path table by hand and loads from it through the managed Resources
// calls. SetUp produces the manager and puts it in its slot, and Register adds game objects to its
// container. The load tests then ask by path, folder and type and compare the native pointers or
// names behind the wrappers they get. The built-in lookup is tested on its argument checks and on
// names it does not find, without any registered object.
const char kResourcesAssembly[] = "Assembly-ResourcesApiTests.dll";

KestromString* Managed(const char* text)
{
    return KestromStringFromUTF8(text);
}

class ResourcesApiTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override
    {
        // The manager's class has to be registered while the world starts, before Produce below
        // can make an object of it.
        StartWithEngineClasses(kResourcesAssembly, &RegisterResourceManagerClass);
        m_Resources = static_cast<ResourceManager*>(Object::Produce(ResourceManager::GetClassTypeRecord(),
                                                                    ResourceManager::GetClassTypeRecord(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        SetManagerInTable(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // Emptied before the manager is destroyed, so that no lookup can reach it through the
        // table.
        SetManagerInTable(kResourceManagerSlot, nullptr);
        DestroyObjectImmediate(m_Resources, false);
        StopWithEngineClasses();
    }

    // A game object registered under the lower-case path.
    ::GameObject* Register(const char* path, const char* name)
    {
        ::GameObject* gameObject = NewGameObject(name);
        // The path is stored as given. Only lookups are turned to lower case and forward slashes,
        // so an entry with a capital would not be found.
        m_Resources->m_Container.insert(std::make_pair(core::string(path), PPtr<Object>(gameObject)));
        return gameObject;
    }

    // Keeps the order of the array, so comparing the result checks the order as well as the
    // content. The array must not be null.
    static std::vector<std::string> Names(ManagedArray<OrvixEngine::Object*>* objects)
    {
        std::vector<std::string> names;
        for (uint64_t i = 0; i < objects->Length(); ++i)
            names.push_back(ScriptingStringToUTF8(objects->Elements()[i]->get_name()).c_str());
        return names;
    }

    ResourceManager* m_Resources = nullptr;
};

TEST_F(ResourcesApiTest, PathsWithBackslashesAndCapitalsFindTheLowerCaseSlashPath)
{
    ::GameObject* ship = Register("levels/ships/cutter", "Cutter");
    // All three spellings become the one stored key "levels/ships/cutter".
    for (const char* path : {"levels/ships/cutter", "Levels\\Ships\\Cutter", "LEVELS/ships\\CUTTER"})
    {
        OrvixEngine::Object* found = Resources::Load(Managed(path));
        // Ends the test on null, because the next line reads through the pointer.
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(found->m_CachedPointer, ship) << path;
    }
    // Load wants a whole path: the folder part of an entry is not an entry itself.
    EXPECT_EQ(Resources::Load(Managed("levels/ships")), nullptr);
    // A type the object is not: the game object's component of that type.
    OrvixEngine::Transform* transform = Resources::Load<OrvixEngine::Transform>(Managed("Levels/Ships/Cutter"));
    ASSERT_NE(transform, nullptr);
    // Component 0 of the game object is its transform, and the wrapper must stand for that same
    // native object.
    EXPECT_EQ(transform->m_CachedPointer, ship->GetComponentAt(0));
    // Neither the game object nor one of its components is of this type, so the result is null and
    // nothing is raised.
    EXPECT_EQ(Resources::Load<OrvixEngine::MonoBehaviour>(Managed("levels/ships/cutter")), nullptr);
    EXPECT_EQ(CatchRaised([] { Resources::Load(Managed("levels/ships/cutter"), nullptr); }).message, "(null)");
}

TEST_F(ResourcesApiTest, LoadAllTakesTheFolderAndWhatLiesBelowItButNotLongerNames)
{
    // The entries surround the folder "abc": the folder's own path, two below it at different
    // depths, one that merely begins with the same letters, and one that is shorter.
    Register("abc", "Folder");
    Register("abc/one", "One");
    Register("abc/deeper/two", "Two");
    Register("abcd/three", "Three");
    Register("ab", "Shorter");
    ManagedSystemType* gameObjects = OrvixEngine::TypeOf<OrvixEngine::GameObject>();
    struct Case
    {
        const char* folder;
        std::vector<std::string> names;
    };
    // A slash sorts before letters, so the table runs ab, abc, abc/deeper/two, abc/one,
    // abcd/three. "abc" takes its own entry and those that go on with a slash, which leaves out
    // "abcd/three". "ABC\" becomes "abc/", and the entry "abc" does not begin with that, so only
    // Two and One remain.
    const Case cases[] = {
        // In table order: paths sort byte-wise.
        {"abc", {"Folder", "Two", "One"}},
        {"ABC\\", {"Two", "One"}},
        {"abc/deeper", {"Two"}},
        {"abcd", {"Three"}},
        {"", {"Shorter", "Folder", "Two", "One", "Three"}},
        {"nothing", {}},
    };
    // An unknown folder gives an empty array, not null; Names reads its length without a check.
    for (const Case& c : cases)
        EXPECT_EQ(Names(Resources::LoadAll(Managed(c.folder), gameObjects)), c.names) << c.folder;
    const RaisedException nullPath = CatchRaised([&] { Resources::LoadAll(nullptr, gameObjects); });
    EXPECT_EQ(nullPath.className, "ArgumentException");
    EXPECT_EQ(nullPath.message, "Input path is null.");
    EXPECT_EQ(CatchRaised([] { Resources::LoadAll(Managed("abc"), nullptr); }).message, "(null)");
}

// The built-in lookup's argument rules come first; a name the built-in table does not give (here no
// table is filled) is null, for an engine class as for one without a native class.
TEST_F(ResourcesApiTest, BuiltinResourcesRefuseAnEmptyNameAndANullTypeAndGiveNullForWhatIsNotShipped)
{
    // The last row fixes the order of the checks: with a null type and an empty name, the
    // exception is the one for the type.
    const struct
    {
        const char* what;
        ManagedSystemType* type;
        const char* name;
        const char* className;
        const char* message;
    } refusals[] = {
        {"empty name", OrvixEngine::TypeOf<OrvixEngine::Object>(), "", "ArgumentException", "Invalid path"},
        {"null name", OrvixEngine::TypeOf<OrvixEngine::Object>(), nullptr, "ArgumentException", "Invalid path"},
        {"null type", nullptr, "Arial.ttf", "NullReferenceException", "(null)"},
        {"null type and empty name", nullptr, "", "NullReferenceException", "(null)"},
    };
    for (const auto& refusal : refusals)
    {
        const RaisedException raised = CatchRaised(
            [&] {
                // A null name is passed on as a null string, so the lookup's own check answers it,
                // with the same message as for an empty name.
                Resources::GetBuiltinResource(refusal.type, refusal.name != nullptr ? Managed(refusal.name) : nullptr);
            });
        EXPECT_EQ(raised.className, refusal.className) << refusal.what;
        EXPECT_EQ(raised.message, refusal.message) << refusal.what;
    }
    // With valid arguments a missing name is an ordinary result: null, with nothing raised, from
    // the typed form as from the one that takes the type.
    EXPECT_EQ(Resources::GetBuiltinResource<OrvixEngine::GameObject>(Managed("Missing.fbx")), nullptr);
    EXPECT_EQ(Resources::GetBuiltinResource(OrvixEngine::TypeOf<OrvixEngine::Object>(), Managed("Missing.fbx")),
              nullptr);
}
} // namespace
