// Script caches and script assets: classification, the checked callback slots
// with their reports, the references shared through the scripting manager's
// map, and the script assets that resolve their class into a cache.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/Scripts/ScriptCacheMap.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/SafeReadTransfer.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
// The pointers lead into the two images that Classes() defines. Tests compare them directly, so a
// class is recognised by identity and not just by name.
struct CacheClasses
{
    KestromClass* object;
    KestromClass* monoBehaviour;
    KestromClass* scriptableObject;
    KestromClass* renderTexture;
    KestromClass* coStart;
    KestromClass* plainStart;
    KestromClass* derived;
    KestromClass* badUpdate;
    KestromClass* paramUpdate;
    KestromClass* badRenderImage;
    KestromClass* badAudio;
    KestromClass* asset;
    KestromClass* abstractScript;
    KestromClass* notScript;
    // Only the two-thread test asks for caches of these, so it expects exactly eight entries in
    // the map.
    KestromClass* many[8];
    KestromClass* nestedA;
    KestromClass* nestedC;
    KestromClass* namespacedC;
};

// The type is embedded in the class, so the returned pointer is valid for as long as the class is.
KestromType* T(KestromClass* klass)
{
    return &klass->type;
}

// Adds one method per call; calling it twice with the same name creates an overload, and the order
// of the calls is the order in which the overloads are listed. Flags of 0 give an instance method.
void Method(KestromClass* klass, const char* name, KestromClass* returns, std::vector<KestromType*> parameters = {},
            uint32_t flags = 0)
{
    KestromAddMethod(klass, name, T(returns), std::move(parameters), flags, nullptr);
}

const CacheClasses& Classes()
{
    // Built on the first call and kept for the whole process, so each test sees the same class
    // pointers. Nothing here locks: SetUp makes the first call before a test starts a thread of
    // its own.
    static CacheClasses* s_Classes = nullptr;
    if (s_Classes != nullptr)
        return *s_Classes;
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromClass* v = corlib.voidClass;
    CacheClasses* c = new CacheClasses();
    KestromImage* e = KestromDefineImage("OrvixEngine.CacheTests.dll");
    KestromImage* g = KestromDefineImage("Assembly-CacheTests.dll");
    c->object = KestromDefineClass(e, "OrvixEngine", "Object", nullptr);
    c->monoBehaviour = KestromDefineClass(e, "OrvixEngine", "MonoBehaviour", c->object);
    c->scriptableObject = KestromDefineClass(e, "OrvixEngine", "ScriptableObject", c->object);
    c->renderTexture = KestromDefineClass(e, "OrvixEngine", "RenderTexture", c->object);
    // CoStart and PlainStart differ in what Start returns, an enumerator or void, and that alone
    // decides which start slots get filled.
    c->coStart = KestromDefineClass(g, "Game", "CoStart", c->monoBehaviour);
    Method(c->coStart, "Start", corlib.ienumerator);
    c->plainStart = KestromDefineClass(g, "Game", "PlainStart", c->monoBehaviour);
    Method(c->plainStart, "Start", v);
    // The overload without parameters has to be added first: the slot takes the first one listed,
    // and the test expects a parameter count of 0.
    Method(c->plainStart, "Update", v);
    Method(c->plainStart, "Update", v, {T(corlib.int32Class)});
    // A static method under a callback's name, which must leave the LateUpdate slot empty.
    Method(c->plainStart, "LateUpdate", v, {}, kKestromMethodStatic);
    c->derived = KestromDefineClass(g, "Game", "Derived", c->plainStart);
    // Derived declares Update again but not Start, so one class shows both an overridden and an
    // inherited callback.
    Method(c->derived, "Update", v);
    c->badUpdate = KestromDefineClass(g, "Game", "BadUpdate", c->monoBehaviour);
    Method(c->badUpdate, "Update", corlib.ienumerator);
    c->paramUpdate = KestromDefineClass(g, "Game", "ParamUpdate", c->monoBehaviour);
    Method(c->paramUpdate, "Update", v, {T(corlib.int32Class)});
    c->badRenderImage = KestromDefineClass(g, "Game", "BadRenderImage", c->monoBehaviour);
    // One parameter where the callback needs two, which leads to the report about the parameter
    // count.
    Method(c->badRenderImage, "OnRenderImage", v, {T(c->renderTexture)});
    c->badAudio = KestromDefineClass(g, "Game", "BadAudio", c->monoBehaviour);
    // The count of two is right but the second parameter is Single instead of Int32, so the report
    // about parameter types is reached.
    Method(c->badAudio, "OnAudioFilterRead", v,
           {T(KestromArrayClass(corlib.singleClass, 1)), T(corlib.singleClass)});
    c->asset = KestromDefineClass(g, "Game", "Asset", c->scriptableObject);
    c->abstractScript = KestromDefineClass(g, "Game", "AbstractScript", c->monoBehaviour, kKestromClassAbstract);
    // With no parent at all, this class reaches neither MonoBehaviour nor ScriptableObject.
    c->notScript = KestromDefineClass(g, "Game", "NotScript", nullptr);
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "Many" + std::to_string(i);
        c->many[i] = KestromDefineClass(g, "Game", name.c_str(), c->monoBehaviour);
    }
    c->nestedA = KestromDefineClass(g, "Game", "A", c->monoBehaviour);
    // B is nested in A and C in B, while the class below is a plain C in namespace A.B. The two
    // paths read almost alike, A/B/C and A.B.C, and the tests check that they are kept apart.
    KestromClass* b = KestromDefineNestedClass(c->nestedA, "B", c->monoBehaviour);
    c->nestedC = KestromDefineNestedClass(b, "C", c->monoBehaviour);
    c->namespacedC = KestromDefineClass(g, "A.B", "C", c->monoBehaviour);
    // The static is set only once the struct is complete, so the early return above never hands
    // out a half-filled one.
    s_Classes = c;
    return *c;
}

class MonoScriptCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CacheClasses& c = Classes();
        // The scope comes before the registrations so that they happen inside it; TearDown deletes
        // it last.
        m_Scope = new ObjectRegistryTestScope();
        RegisterGameManagerClasses();
        RegisterMonoManagerClass();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextAssetClass();
        RegisterMonoScriptClass();
        // Indices are assigned after the last registration, so every class registered above has
        // one before the manager is produced.
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        manager = static_cast<MonoManager*>(Object::Produce(MonoManager::GetClassTypeRecord(),
                                                            MonoManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                            kCreateObjectDefault));
        // The assembly name has to be in the list before LoadAssemblies runs, since scripts later
        // look up their class in the assembly they name.
        manager->m_AssemblyNames.push_back(core::string("Assembly-CacheTests.dll"));
        manager->LoadAssemblies();
        // Both structs are process-wide and are overwritten just below, so copies are taken first
        // and put back in TearDown.
        m_SavedClasses = GetManagedSerializationClasses();
        m_SavedCommon = GetCommonScriptingClasses();
        ManagedSerializationClasses& classes = GetManagedSerializationClasses();
        // Classification goes by base class, so these bases must be the very classes the test
        // scripts derive from. With other pointers here, PlainStart would not count as a
        // MonoBehaviour.
        classes.engineObject = c.object;
        classes.monoBehaviour = c.monoBehaviour;
        classes.scriptableObject = c.scriptableObject;
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        // These are the types the callback checks need: the enumerator marks a coroutine, and the
        // float array and int32 are the expected parameters of OnAudioFilterRead.
        common.iEnumerator = KestromCorlib().ienumerator;
        common.int32 = KestromCorlib().int32Class;
        common.floatSingleArray = KestromArrayClass(KestromCorlib().singleClass, 1);
        GetCoreScriptingClasses().renderTexture = c.renderTexture;
    }
    void TearDown() override
    {
        // Restoring the saved values keeps this fixture's class pointers out of tests that run
        // later in the same process.
        GetManagedSerializationClasses() = m_SavedClasses;
        GetCommonScriptingClasses() = m_SavedCommon;
        // The core list was built here without the engine's images; the next
        // user builds it again from its own.
        FreeCoreScriptingClasses();
        delete m_Scope;
    }

    // The script only gets its names here and is not awakened, so its class stays unresolved until
    // the test calls AwakeAfterLoad. The last argument to Init is the editor flag, false for each
    // script made this way.
    MonoScript* NewScript(const char* className, const char* nameSpace, const char* assembly = "Assembly-CacheTests.dll")
    {
        MonoScript* script = static_cast<MonoScript*>(Object::Produce(MonoScript::GetClassTypeRecord(),
                                                                      MonoScript::GetClassTypeRecord(), 0,
                                                                      kMemBaseObject, kCreateObjectDefault));
        script->Init(core::string(), core::string(className), core::string(nameSpace), core::string(assembly), false);
        return script;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    MonoManager* manager = nullptr;
    ManagedSerializationClasses m_SavedClasses;
    CommonScriptingClasses m_SavedCommon = {};
};

TEST_F(MonoScriptCacheTest, ClassesAreClassifiedByBaseAndShape)
{
    const CacheClasses& c = Classes();
    // Derived reaches MonoBehaviour through PlainStart, so the base is searched beyond the direct
    // parent. AbstractScript also derives from MonoBehaviour, yet being abstract decides its type.
    // The null class covers a script whose class cannot be found.
    const struct
    {
        KestromClass* klass;
        int32_t type;
    } cases[] = {
        {nullptr, kScriptTypeMissing},
        {c.plainStart, kScriptTypeMonoBehaviour},
        {c.derived, kScriptTypeMonoBehaviour},
        {c.asset, kScriptTypeScriptableObject},
        {c.abstractScript, kScriptTypeClassIsAbstract},
        {c.notScript, kScriptTypeNotDerived},
        {KestromInflateClass(KestromCorlib().genericList, {KestromCorlib().int32Class}), kScriptTypeClassIsGeneric},
    };
    for (const auto& k : cases)
    {
        // This cache is created directly and not through GetOrCreateScriptCache, so the test
        // destroys it itself instead of releasing a reference.
        MonoScriptCache* cache = CreateScriptCache(k.klass, nullptr, 0);
        EXPECT_EQ(cache->scriptType, k.type) << (k.klass != nullptr ? k.klass->name : "null");
        // A class that cannot serve as a script must end up with no methods at all, not just with
        // empty fixed slots.
        if (!ScriptTypeIsValid(k.type))
        {
            EXPECT_TRUE(cache->methods.empty());
        }
        DestroyScriptCache(cache);
    }
    EXPECT_EQ(GetScriptTypeMessage(kScriptTypeMissing, "X"), "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(GetScriptTypeMessage(kScriptTypeClassIsGeneric, ""),
              "The class named 'Unknown' is generic. Generic MonoBehaviours are not supported!");
}

TEST_F(MonoScriptCacheTest, FixedSlotsFollowTheCallbackRules)
{
    const CacheClasses& c = Classes();
    ScopedLogCapture log;
    MonoScriptCache* coStart = CreateScriptCache(c.coStart, nullptr, 0);
    // A Start that returns an enumerator fills only the coroutine slot, so code that calls the
    // plain slot never starts it as an ordinary method.
    EXPECT_EQ(coStart->GetMethod(kSlotStart), nullptr);
    EXPECT_NE(coStart->GetMethod(kSlotCoroutineStart), nullptr);
    MonoScriptCache* plain = CreateScriptCache(c.plainStart, nullptr, 0);
    // A void Start sits in both slots, so a reader of the coroutine slot finds the start method in
    // either case.
    EXPECT_EQ(plain->GetMethod(kSlotStart), plain->GetMethod(kSlotCoroutineStart));
    ASSERT_NE(plain->GetMethod(kSlotUpdate), nullptr);
    // Of the overloads the first listed wins; static methods never count.
    EXPECT_EQ(GetScriptingMethodParameterCount(plain->GetMethod(kSlotUpdate)), 0);
    EXPECT_EQ(plain->GetMethod(kSlotLateUpdate), nullptr);
    MonoScriptCache* derived = CreateScriptCache(c.derived, nullptr, 0);
    // The declaring class shows which method was picked: Update comes from Derived itself, Start
    // from its base PlainStart.
    EXPECT_EQ(GetScriptingMethodClass(derived->GetMethod(kSlotUpdate)), c.derived);
    EXPECT_EQ(GetScriptingMethodClass(derived->GetMethod(kSlotStart)), c.plainStart);
    // The static LateUpdate and the second Update overload are passed over without a report; only
    // the classes below cause one.
    EXPECT_TRUE(log.entries.empty());

    // Each class breaks a single rule, so each is expected to give exactly one report and an empty
    // slot. The texts are compared whole, down to line breaks and spacing.
    const struct
    {
        KestromClass* klass;
        int32_t slot;
        const char* report;
    } bad[] = {
        {c.badUpdate, kSlotUpdate, "Script error (BadUpdate): Update() can not be a coroutine."},
        {c.paramUpdate, kSlotUpdate, "Script error (ParamUpdate): Update() can not take parameters."},
        {c.badRenderImage, kSlotRenderImage,
         "Script error (BadRenderImage): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
         "The function will be ignored."},
        {c.badAudio, kSlotAudioFilterRead,
         "Script error(BadAudio): OnAudioFilterRead.\nThe function parameters have to be of type: Single[] and "
         "Int32.\nThe function will be ignored."},
    };
    for (const auto& b : bad)
    {
        // The capture spans the whole test, so it is emptied for each case; otherwise the second
        // case would already count two entries.
        log.entries.clear();
        MonoScriptCache* cache = CreateScriptCache(b.klass, nullptr, 0);
        EXPECT_EQ(cache->GetMethod(b.slot), nullptr) << b.report;
        ASSERT_EQ(log.entries.size(), 1u) << b.report;
        EXPECT_EQ(log.entries[0].message, b.report);
        EXPECT_EQ(log.entries[0].mode, 0x804);
        EXPECT_EQ(log.entries[0].file, "Runtime/Mono/MonoScriptCache");
        DestroyScriptCache(cache);
    }
    DestroyScriptCache(coStart);
    DestroyScriptCache(plain);
    DestroyScriptCache(derived);
}

TEST_F(MonoScriptCacheTest, HoldersShareOneCacheAndTheLastReleaseErasesIt)
{
    const CacheClasses& c = Classes();
    // GetOrCreateScriptCache does not count the caller as a holder, so each call is paired with a
    // RetainScriptCache. The references then go from 1 for the map to 2, and to 3 after the second
    // pair.
    MonoScriptCache* first = GetOrCreateScriptCache(c.plainStart, false, nullptr, 0);
    RetainScriptCache(first);
    // Asking again for a known class returns the same cache but takes over the new execution
    // order, so first now reads 7 instead of 0.
    MonoScriptCache* second = GetOrCreateScriptCache(c.plainStart, false, nullptr, 7);
    RetainScriptCache(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->executionOrder, 7);
    EXPECT_EQ(first->refCount.load(), 3); // the map and two holders
    EXPECT_EQ(manager->FindScriptCache(ScriptCacheKey(c.plainStart)), first);
    // The count falls from 3 to 2: the map and one holder remain, so the entry stays.
    ReleaseScriptCache(first);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 1u);
    // Now only the map's reference is left, so the entry is erased and the cache destroyed with
    // it. Both pointers are dangling from here on, and the last check goes by class key alone.
    ReleaseScriptCache(second);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 0u);
    EXPECT_EQ(manager->FindScriptCache(ScriptCacheKey(c.plainStart)), nullptr);
}

TEST_F(MonoScriptCacheTest, TwoThreadsAskingForTheSameClassesGetOneCacheEach)
{
    const CacheClasses& c = Classes();
    // Each thread appends only to its own vector, so these need no lock; the main thread reads the
    // other one only after the join.
    std::vector<MonoScriptCache*> seen[2];
    auto work = [&](int thread)
    {
        // No thread releases anything during the rounds, so the counts only rise and no cache can
        // vanish between the lookup and the retain. Each class ends with 2 x 50 = 100 holders
        // besides the map.
        for (int round = 0; round < 50; ++round)
            for (KestromClass* klass : c.many)
            {
                MonoScriptCache* cache = GetOrCreateScriptCache(klass, false, nullptr, 0);
                RetainScriptCache(cache);
                seen[thread].push_back(cache);
            }
    };
    std::thread other(work, 1);
    work(0);
    other.join();
    // Both threads walk the classes in the same order, so position i stands for the same class in
    // both vectors: position 8 is many[0] in round two. Differing pointers would mean that one
    // class got two caches.
    for (size_t i = 0; i < seen[0].size(); ++i)
        EXPECT_EQ(seen[0][i], seen[1][i]);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 8u);
    // Every retain is matched by one release, 400 for each thread. The hundredth release of a
    // class leaves the map alone with its cache and so removes the entry.
    for (int thread = 0; thread < 2; ++thread)
        for (MonoScriptCache* cache : seen[thread])
            ReleaseScriptCache(cache);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 0u);
}

// The layout of script assets of version 1: the assembly by identifier.
struct OldMonoScript
{
    core::string m_Name;
    core::string m_ClassName;
    core::string m_Namespace;
    core::string m_AssemblyIdentifier;
    // The type name given is that of the real asset, not of this struct.
    static const char* GetTypeString() { return "MonoScript"; }
    template <class V> void Transfer(V& transfer)
    {
        // The version and the field names end up in the type tree built from this struct, and they
        // are what tells the reader that it has the old layout.
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Transfer(m_Namespace, "m_Namespace");
        transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier");
    }
};

TEST_F(MonoScriptCacheTest, ScriptAssetsRoundTripAndEndWithTheEditorFlag)
{
    // The flag byte checked below comes from NewScript, which passes false for it.
    MonoScript* script = NewScript("PlainStart", "Game");
    ByteArray bytes = WriteToBytes(*script);
    // m_Name "", order, hash, three strings; the flag byte ends the data unaligned.
    const size_t expected = 4 + 4 + 16 + (4 + 12) + (4 + 4) + (4 + 24) + 1;
    // Strings have a 4-byte length and are padded to 4: PlainStart takes 10 bytes and fills 12,
    // Game fills 4 exactly, and the assembly name takes 23 and fills 24. The sum is 24 + 16 + 8 +
    // 28 + 1 = 77, and the odd total shows that no padding follows the flag.
    ASSERT_EQ(bytes.size(), expected);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    // Class name and namespace start empty here, so the values checked for them can only come from
    // the bytes.
    MonoScript* read = NewScript("", "");
    ReadFromBytes(bytes, *read);
    EXPECT_EQ(read->GetScriptClassName(), "PlainStart");
    EXPECT_EQ(read->GetScriptFullClassName(), "Game.PlainStart");
    EXPECT_EQ(read->GetAssemblyName(), "Assembly-CacheTests.dll");
}

TEST_F(MonoScriptCacheTest, OldAssemblyIdentifiersBecomeAssemblyNames)
{
    // The two special identifiers map to fixed assemblies and also supply the namespace, which
    // those rows store as empty. Another identifier is placed into the assembly name pattern, and
    // the stored namespace is kept.
    const struct
    {
        const char* identifier;
        const char* nameSpace;
        const char* assembly;
        const char* expectedNamespace;
    } cases[] = {
        {"Orvix Engine Special", "", "OrvixEngine.dll", "OrvixEngine"},
        {"Orvix Editor Special", "", "OrvixEditor.dll", "OrvixEditor"},
        {"Scripts", "Stored", "Assembly - Scripts.dll", "Stored"},
    };
    for (const auto& c : cases)
    {
        OldMonoScript old;
        old.m_ClassName = "Thing";
        old.m_Namespace = c.nameSpace;
        old.m_AssemblyIdentifier = c.identifier;
        ByteArray bytes = WriteToBytes(old);
        TypeTree tree;
        // The tree describes the layout of the bytes just written. The safe read goes by it, which
        // lets the current class read data whose fields differ from its own.
        BuildTypeTree(old, tree);
        // NewScript gives this script the test assembly's name, which no row expects, so a match
        // below shows that the conversion replaced it.
        MonoScript* script = NewScript("", "");
        MemoryCacheReader source(bytes);
        SafeReadTransfer transfer(tree.Root());
        transfer.InitReader(&source, 0, bytes.size());
        script->TransferSafeRead(transfer);
        EXPECT_EQ(script->GetScriptClassName(), "Thing") << c.identifier;
        EXPECT_EQ(script->GetAssemblyName(), c.assembly) << c.identifier;
        EXPECT_EQ(script->GetNamespace(), c.expectedNamespace) << c.identifier;
    }
}

TEST_F(MonoScriptCacheTest, ScriptsResolveTheirClassAndAreFoundByClassOrName)
{
    const CacheClasses& c = Classes();
    MonoScript* plain = NewScript("PlainStart", "Game");
    MonoScript* inNamespace = NewScript("C", "A.B");
    MonoScript* missing = NewScript("Gone", "Game");
    // Awakening resolves each script's class and enters the script in the manager's list,
    // including the one whose class does not exist.
    for (MonoScript* script : {plain, inNamespace, missing})
        script->AwakeAfterLoad(0);
    EXPECT_EQ(plain->GetClass(), c.plainStart);
    EXPECT_EQ(plain->GetScriptType(), kScriptTypeMonoBehaviour);
    EXPECT_EQ(inNamespace->GetClass(), c.namespacedC);
    EXPECT_EQ(missing->GetClass(), nullptr);
    EXPECT_EQ(missing->GetScriptType(), kScriptTypeMissing);
    // The manager's list holds each script once, in ID order.
    EXPECT_EQ(manager->m_Scripts.size(), 3u);
    EXPECT_TRUE(std::is_sorted(manager->m_Scripts.begin(), manager->m_Scripts.end()));

    EXPECT_EQ(FindMonoScriptForClass(c.plainStart), plain);
    // Derived has no script asset of its own, and the script of its base PlainStart is not
    // accepted in its place.
    EXPECT_EQ(FindMonoScriptForClass(c.derived), nullptr);
    // A name matches either as the bare class name or with its complete namespace. B.C carries
    // only the tail of A.B and finds nothing.
    EXPECT_EQ(FindMonoScriptByClassName(core::string("C")), inNamespace);
    EXPECT_EQ(FindMonoScriptByClassName(core::string("A.B.C")), inNamespace);
    EXPECT_EQ(FindMonoScriptByClassName(core::string("B.C")), nullptr);
    EXPECT_EQ(FindMonoScriptByClassName(core::string("Game.PlainStart")), plain);
    EXPECT_EQ(FindMonoScriptByClassName(core::string("Nothing")), nullptr);

    // Activation mode 2 does not resolve again.
    MonoScriptCache* before = plain->GetScriptCache();
    plain->AwakeAfterLoad(2);
    EXPECT_EQ(plain->GetScriptCache(), before);
    // Script and behaviour share the class's one cache; destroying the
    // script lets the map go.
    EXPECT_EQ(manager->FindScriptCache(ScriptCacheKey(c.plainStart)), before);
    // Of the script's and the map's references only the map's is left after this, so the entry
    // goes. The pointer in before must not be followed any more.
    plain->CleanupBeforeDestroy();
    EXPECT_EQ(manager->FindScriptCache(ScriptCacheKey(c.plainStart)), nullptr);
}

TEST_F(MonoScriptCacheTest, NestedClassesAreNamedByTheirPath)
{
    const CacheClasses& c = Classes();
    // The path lists the enclosing classes from the outside in, joined by slashes. Namespaces are
    // not part of it, so the C in A.B gives just its own name.
    EXPECT_EQ(GetNestedClassPath(c.nestedC), "A/B/C");
    EXPECT_EQ(GetNestedClassPath(c.namespacedC), "C");
    // Going from class to script is the reverse of the test above: the names are derived from the
    // class, and the path becomes the script's class name.
    MonoScript* created = CreateMonoScriptForClass(c.nestedC);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetScriptClassName(), "A/B/C");
    // A nested class has no namespace of its own; the runtime names the
    // assembly without its file extension.
    EXPECT_EQ(created->GetNamespace(), "");
    EXPECT_EQ(created->GetAssemblyName(), "Assembly-CacheTests");
    // The new script is already in the manager's list, by instance ID, without the test calling
    // AwakeAfterLoad.
    EXPECT_NE(std::find(manager->m_Scripts.begin(), manager->m_Scripts.end(), created->GetInstanceID()),
              manager->m_Scripts.end());
}
} // namespace
