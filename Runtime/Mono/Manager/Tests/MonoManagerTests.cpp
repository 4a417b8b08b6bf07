// The scripting manager: class lookup across assemblies and module images,
// image loading, the native-type tables, its serialized form and the runtime
// start-up result.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Native classes: a renderer base with a managed twin, and two renderers
// without one.
class ManagerTestRenderer : public Object
{
    DECLARE_OBJECT_CLASS(ManagerTestRenderer)
public:
    ManagerTestRenderer(MemoryLabel label, ObjectCreationMode) : Object(label) {}
};
class ManagerTestLineRenderer : public ManagerTestRenderer
{
    // Has a managed namesake that does not derive from the engine's Object, so the tables must
    // pass over it and use the base's class.
    DECLARE_OBJECT_CLASS(ManagerTestLineRenderer)
public:
    ManagerTestLineRenderer(MemoryLabel label, ObjectCreationMode mode) : ManagerTestRenderer(label, mode) {}
};
class ManagerTestTrailRenderer : public ManagerTestRenderer
{
    // Has no managed namesake at all, so its class can come only from the base.
    DECLARE_OBJECT_CLASS(ManagerTestTrailRenderer)
public:
    ManagerTestTrailRenderer(MemoryLabel label, ObjectCreationMode mode) : ManagerTestRenderer(label, mode) {}
};

// The managed side of the fixture: three images and the classes the tests expect back from
// lookups.
struct ManagerImages
{
    KestromImage* engine;
    KestromImage* module;
    KestromImage* game;
    KestromClass* object;
    KestromClass* renderer;
    KestromClass* moduleThing;
    KestromClass* script;
};

// Defined once per process and kept, because SetUp calls this for each test and the images must
// not be defined again. Expected pointers therefore stay the same across tests.
const ManagerImages& Images()
{
    static ManagerImages* s_Images = nullptr;
    if (s_Images == nullptr)
    {
        ManagerImages* m = new ManagerImages();
        m->engine = KestromDefineImage("OrvixEngine.dll");
        m->module = KestromDefineImage("OrvixEngine.ManagerTestModule.dll");
        m->game = KestromDefineImage("Assembly-ManagerTests.dll");
        m->object = KestromDefineClass(m->engine, "OrvixEngine", "Object", nullptr);
        // Placed in a namespace other than "OrvixEngine", so it is found only if the search goes
        // on past the first namespace.
        m->renderer = KestromDefineClass(m->engine, "OrvixEngine.Rendering", "ManagerTestRenderer", m->object);
        // A managed class named like a native one but not an engine object is not its twin.
        KestromDefineClass(m->engine, "OrvixEngine", "ManagerTestLineRenderer", nullptr);
        // Exists only in the module image; a lookup under "OrvixEngine.dll" reaches it through the
        // module scan alone.
        m->moduleThing = KestromDefineClass(m->module, "OrvixEngine", "ModuleThing", nullptr);
        // Has no parent and no native type, which makes it the negative case for the reverse
        // lookup.
        m->script = KestromDefineClass(m->game, "Game", "Script", nullptr);
        s_Images = m;
    }
    return *s_Images;
}

class MonoManagerTest : public ::testing::Test
{
protected:
    // The images must exist before LoadAssemblies opens them by name. Types are registered base
    // first, and the indices are assigned once all of them are known, before the manager is
    // produced. AwakeAfterLoad is not run, so the common classes and native-type tables stay empty
    // until a test fills them.
    void SetUp() override
    {
        Images();
        m_Scope = new ObjectRegistryTestScope();
        ObjectTypeRegistry* registry = GetObjectTypeRegistry();
        RegisterGameManagerClasses();
        RegisterMonoManagerClass();
        // The factory is null for the three renderers because the tests use only their type
        // records and create no instances.
        registry->RegisterType(MakeClassRegistrationDesc(ManagerTestRenderer::s_TypeRecord,
                                                         Object::GetClassTypeRecord(), "ManagerTestRenderer", "", 9401,
                                                         sizeof(ManagerTestRenderer), nullptr, true));
        registry->RegisterType(MakeClassRegistrationDesc(
            ManagerTestLineRenderer::s_TypeRecord, ManagerTestRenderer::GetClassTypeRecord(), "ManagerTestLineRenderer",
            "", 9402, sizeof(ManagerTestLineRenderer), nullptr, false));
        registry->RegisterType(MakeClassRegistrationDesc(
            ManagerTestTrailRenderer::s_TypeRecord, ManagerTestRenderer::GetClassTypeRecord(),
            "ManagerTestTrailRenderer", "", 9403, sizeof(ManagerTestTrailRenderer), nullptr, false));
        registry->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        // The constructor puts the new object in the manager slot, which is how the free lookup
        // functions find it.
        manager = static_cast<MonoManager*>(Object::Produce(MonoManager::GetClassTypeRecord(),
                                                            MonoManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                            kCreateObjectDefault));
        // Covers a name with extension, a module, an empty name and a name without extension. The
        // engine assembly must be at position 0, since the module scan starts only from a match
        // there.
        for (const char* name : {"OrvixEngine.dll", "OrvixEngine.ManagerTestModule.dll", "", "Assembly-ManagerTests"})
            manager->m_AssemblyNames.push_back(core::string(name));
        manager->LoadAssemblies();
        manager->InstallSeam();
    }
    void TearDown() override
    {
        // Cleared before the scope goes, as the seam points into the manager. The manager pointer
        // is not used here, because one test destroys the object itself.
        SetScriptingManagerSeam(nullptr);
        delete m_Scope;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    MonoManager* manager = nullptr;
};

TEST_F(MonoManagerTest, SitsInItsSlotAndLoadsTheImagesOfItsAssemblies)
{
    EXPECT_EQ(GetMonoManager(), manager);
    EXPECT_EQ(GetMonoManagerPtr(), manager);
    ASSERT_EQ(manager->m_Images.size(), 4u);
    EXPECT_EQ(manager->m_Images[0], Images().engine);
    EXPECT_EQ(manager->m_Images[1], Images().module);
    // An empty name leaves its entry null and the following names still load.
    EXPECT_EQ(manager->m_Images[2], nullptr);
    EXPECT_EQ(manager->m_Images[3], Images().game);
    EXPECT_EQ(manager->GetAssemblyIndex(Images().game), 3);
    // The null image matches the empty entry at position 2 and does not give -1.
    EXPECT_EQ(manager->GetAssemblyIndex(nullptr), 2);
    EXPECT_EQ(manager->CreateObjectOfClass(nullptr), nullptr);
}

// The manager's command tables are freed with it; a transfer after it finds none.
TEST_F(MonoManagerTest, TheCommandTablesGoWithTheManager)
{
    // The fixture skips AwakeAfterLoad, so the tables have to be created here before their release
    // can be seen.
    InitSerializationCommandTables();
    ASSERT_NE(GetSerializationCommandTable(kTransferKindBinaryRead), nullptr);
    DestroyAndFreeObject(manager);
    // The object is gone; the fixture's pointer must not be left dangling.
    manager = nullptr;
    // Started only now, so the single message counted below comes from the lookup after
    // destruction.
    ScopedLogCapture log;
    EXPECT_EQ(GetSerializationCommandTable(kTransferKindBinaryRead), nullptr);
    EXPECT_EQ(log.CountContaining("no command table for this transfer kind"), 1u);
}

// Each row is one lookup with the class it must give. The "Missing" row passes through the whole
// module scan and still ends in null, while "Nowhere.dll" matches no image and never starts the
// scan.
TEST_F(MonoManagerTest, FindClassByAssemblyNamespaceAndName)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    const struct
    {
        const char* assembly;
        const char* nameSpace;
        const char* name;
        KestromClass* expected;
    } cases[] = {
        {"mscorlib", "System", "Int32", corlib.int32Class},
        {"mscorlib.dll", "System", "Int32", corlib.int32Class},
        {"OrvixEngine.dll", "OrvixEngine", "Object", Images().object},
        {"OrvixEngine", "OrvixEngine", "Object", Images().object},
        // Only the first assembly matches and lacks the class: the modules after it are searched.
        {"OrvixEngine.dll", "OrvixEngine", "ModuleThing", Images().moduleThing},
        {"Assembly-ManagerTests.dll", "Game", "Script", Images().script},
        {"Assembly-ManagerTests", "Game", "Script", Images().script},
        // A match after the first position is not followed by the scan.
        {"Assembly-ManagerTests.dll", "OrvixEngine", "ModuleThing", nullptr},
        {"Nowhere.dll", "OrvixEngine", "Object", nullptr},
        {"OrvixEngine.dll", "OrvixEngine", "Missing", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager->FindClass(c.assembly, c.nameSpace, c.name), c.expected)
            << c.assembly << " " << c.nameSpace << "." << c.name;
    // Only the names are cleared and the images stay in place. This shows that the name list alone
    // turns ordinary lookups off, while the core library still answers.
    manager->m_AssemblyNames.clear();
    EXPECT_EQ(manager->FindClass("OrvixEngine.dll", "OrvixEngine", "Object"), nullptr);
    EXPECT_EQ(manager->FindClass("mscorlib", "System", "Int32"), corlib.int32Class);
}

TEST_F(MonoManagerTest, AssemblyNamesMatchImageFilesWithoutDirectoryAndExtension)
{
    EXPECT_TRUE(AssemblyNameMatchesImage("a.dll", "a.dll"));
    EXPECT_TRUE(AssemblyNameMatchesImage("a", "Managed/a.dll"));
    // Only the last extension is dropped, so "a.b.dll" leaves "a.b"; the next line checks that it
    // does not shrink to "a".
    EXPECT_TRUE(AssemblyNameMatchesImage("a.b", "a.b.dll"));
    EXPECT_FALSE(AssemblyNameMatchesImage("a", "a.b.dll"));
    EXPECT_FALSE(AssemblyNameMatchesImage("b.dll", "a.dll"));
}

TEST_F(MonoManagerTest, NativeTypeTablesHoldTheNearestManagedClassAndOnePairPerClass)
{
    // Set by hand because InitCommonScriptingClasses does not run in this fixture. The values must
    // be in place before BuildNativeTypeTables, which reads them for the pseudo types.
    manager->m_CommonClasses.boolean = KestromCorlib().booleanClass;
    manager->m_CommonClasses.int32 = KestromCorlib().int32Class;
    // The same class twice: only the first pair stays.
    manager->m_CommonClasses.floatSingle = KestromCorlib().int32Class;
    manager->BuildNativeTypeTables();
    EXPECT_EQ(GetScriptingClassForNativeType(Object::GetClassTypeRecord()), Images().object);
    EXPECT_EQ(GetScriptingClassForNativeType(ManagerTestRenderer::GetClassTypeRecord()), Images().renderer);
    // Neither renderer has a class of its own (one's namesake is no engine object).
    EXPECT_EQ(GetScriptingClassForNativeType(ManagerTestLineRenderer::GetClassTypeRecord()), Images().renderer);
    EXPECT_EQ(GetScriptingClassForNativeType(ManagerTestTrailRenderer::GetClassTypeRecord()), Images().renderer);
    // Three native types lead to this class, but only the one it was found for directly comes
    // back; the two derived renderers merely inherit it.
    EXPECT_EQ(FindNativeTypeForScriptingClass(Images().renderer), ManagerTestRenderer::GetClassTypeRecord());
    EXPECT_EQ(FindNativeTypeForScriptingClass(Images().object), Object::GetClassTypeRecord());
    EXPECT_EQ(FindNativeTypeForScriptingClass(KestromCorlib().booleanClass), &PseudoTypes::Bool);
    // The int pair is appended before the float pair for the same class, so Int is the one that
    // stays.
    EXPECT_EQ(FindNativeTypeForScriptingClass(KestromCorlib().int32Class), &PseudoTypes::Int);
    EXPECT_EQ(FindNativeTypeForScriptingClass(Images().script), nullptr);
    // Strictly less, not less or equal: this proves the order and the absence of duplicates at
    // once.
    for (size_t i = 1; i < manager->m_ClassToType.size(); ++i)
        EXPECT_LT(manager->m_ClassToType[i - 1].first, manager->m_ClassToType[i].first);
    // The bridge asks through the seam.
    EXPECT_EQ(GetScriptingManagerSeam().getClassForNativeType(ManagerTestTrailRenderer::GetClassTypeRecord()),
              Images().renderer);
}

// Pins the exact layout, 48 bytes in all: 4 for the script count, 12 for each of two references,
// 12 for the names and 8 for the types. The base class adds no bytes in front.
TEST_F(MonoManagerTest, SerializedFormGoldenBytes)
{
    // Pushed in ascending order, the order m_Scripts must keep, so the sort after reading leaves
    // the sequence as written. As a little-endian 32-bit value, -20 starts with 0xEC, since 256 -
    // 20 = 236.
    manager->m_Scripts.push_back(-20);
    manager->m_Scripts.push_back(6);
    // Drops the fixture's four names to keep the expected bytes short.
    manager->m_AssemblyNames.clear();
    manager->m_AssemblyNames.push_back(core::string("ab"));
    manager->m_AssemblyTypes.push_back(2);
    ByteArray bytes = WriteToBytes(*manager);
    // Outside files a reference is its instance ID and a zero path ID.
    const std::vector<uint8_t> expected = {
        2,    0,    0,    0,                                // two scripts
        0xEC, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,   0,   0, 0, // -20, path 0
        6,    0,    0,    0,    0, 0, 0, 0, 0,   0,   0, 0, // 6, path 0
        1,    0,    0,    0,    2, 0, 0, 0, 'a', 'b', 0, 0, // one name "ab", aligned
        1,    0,    0,    0,    2, 0, 0, 0,                 // one type
    };
    EXPECT_EQ(ToVector(bytes), expected);

    // Reads back into the same object. The lists are emptied first, so the values checked below
    // can only come from the bytes.
    MonoManager* read = manager;
    read->m_Scripts.clear();
    read->m_AssemblyNames.clear();
    read->m_AssemblyTypes.clear();
    ReadFromBytes(bytes, *read);
    ASSERT_EQ(read->m_Scripts.size(), 2u);
    EXPECT_EQ(read->m_Scripts[0], -20);
    EXPECT_EQ(read->m_AssemblyNames[0], "ab");
    EXPECT_EQ(read->m_AssemblyTypes[0], 2);
}

// Goes through a failed start, a good start, a refused second start and a shutdown in one test,
// because the runtime's state is shared by the whole process and the steps depend on their order.
TEST(ScriptingRuntimeStartup, ReportsTheRuntimesOwnResult)
{
    const char* argv[] = {"player"};
    // With a runtime already up, the first call would be refused for that reason and not for its
    // missing folder, so the test would prove nothing.
    if (RuntimeIsInitialized())
        GTEST_SKIP() << "another test started the runtime";
    {
        ScopedLogCapture log;
        // The failed start must leave the runtime uninitialized; otherwise the good start further
        // down would be refused as a second one.
        EXPECT_FALSE(InitializeScriptingRuntime("/nonexistent/Managed", "/nonexistent/Managed", 1, argv));
        EXPECT_EQ(log.CountContaining("Kestrom cannot start"), 1u);
    }
    // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
    // characters in place.
    char folder[] = "/tmp/managedXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string metadata = std::string(folder) + "/" + kKestromGlobalMetadataFileName;
    std::string error;
    // The start succeeds only with a matching metadata file in the folder, so one is written under
    // the name the runtime looks for.
    ASSERT_TRUE(KestromWriteGlobalMetadata(metadata.c_str(), error)) << error;
    EXPECT_TRUE(InitializeScriptingRuntime(folder, folder, 1, argv));
    {
        ScopedLogCapture log;
        // The same arguments that just worked are refused now, solely because the runtime is
        // running.
        EXPECT_FALSE(InitializeScriptingRuntime(folder, folder, 1, argv));
    }
    ShutdownScriptingRuntime();
    EXPECT_FALSE(RuntimeIsInitialized());
    // The file goes first, as rmdir removes only an empty directory.
    std::remove(metadata.c_str());
    rmdir(folder);
    EXPECT_EQ(GetEngineVersionText().substr(0, 12), "3016.4.1f5 (");
    // 25 characters: the 12 checked above, 12 revision digits and the closing parenthesis.
    EXPECT_EQ(GetEngineVersionText().size(), 12u + 12u + 1u);
}
} // namespace

// Static members of classes in an unnamed namespace may be defined here, in the enclosing scope of
// the same source file. SetUp fills these records again for each test.
ObjectTypeInfo ManagerTestRenderer::s_TypeRecord;
ObjectTypeInfo ManagerTestLineRenderer::s_TypeRecord;
ObjectTypeInfo ManagerTestTrailRenderer::s_TypeRecord;
