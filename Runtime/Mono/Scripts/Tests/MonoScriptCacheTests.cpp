// Script caches: classification, the checked callback slots with their
// reports, and the references shared through the scripting manager's map.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Mono/Scripts/ScriptCacheMap.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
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
    KestromClass* many[8];
};

KestromType* T(KestromClass* klass)
{
    return &klass->type;
}

void Method(KestromClass* klass, const char* name, KestromClass* returns, std::vector<KestromType*> parameters = {},
            uint32_t flags = 0)
{
    KestromAddMethod(klass, name, T(returns), std::move(parameters), flags, nullptr);
}

const CacheClasses& Classes()
{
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
    c->coStart = KestromDefineClass(g, "Game", "CoStart", c->monoBehaviour);
    Method(c->coStart, "Start", corlib.ienumerator);
    c->plainStart = KestromDefineClass(g, "Game", "PlainStart", c->monoBehaviour);
    Method(c->plainStart, "Start", v);
    Method(c->plainStart, "Update", v);
    Method(c->plainStart, "Update", v, {T(corlib.int32Class)});
    Method(c->plainStart, "LateUpdate", v, {}, kKestromMethodStatic);
    c->derived = KestromDefineClass(g, "Game", "Derived", c->plainStart);
    Method(c->derived, "Update", v);
    c->badUpdate = KestromDefineClass(g, "Game", "BadUpdate", c->monoBehaviour);
    Method(c->badUpdate, "Update", corlib.ienumerator);
    c->paramUpdate = KestromDefineClass(g, "Game", "ParamUpdate", c->monoBehaviour);
    Method(c->paramUpdate, "Update", v, {T(corlib.int32Class)});
    c->badRenderImage = KestromDefineClass(g, "Game", "BadRenderImage", c->monoBehaviour);
    Method(c->badRenderImage, "OnRenderImage", v, {T(c->renderTexture)});
    c->badAudio = KestromDefineClass(g, "Game", "BadAudio", c->monoBehaviour);
    Method(c->badAudio, "OnAudioFilterRead", v,
           {T(KestromArrayClass(corlib.singleClass, 1)), T(corlib.singleClass)});
    c->asset = KestromDefineClass(g, "Game", "Asset", c->scriptableObject);
    c->abstractScript = KestromDefineClass(g, "Game", "AbstractScript", c->monoBehaviour, kKestromClassAbstract);
    c->notScript = KestromDefineClass(g, "Game", "NotScript", nullptr);
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "Many" + std::to_string(i);
        c->many[i] = KestromDefineClass(g, "Game", name.c_str(), c->monoBehaviour);
    }
    s_Classes = c;
    return *c;
}

class MonoScriptCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const CacheClasses& c = Classes();
        m_Scope = new ObjectRegistryTestScope();
        RegisterGameManagerClasses();
        RegisterMonoManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        manager = static_cast<MonoManager*>(Object::Produce(MonoManager::GetClassTypeRecord(),
                                                            MonoManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                            kCreateObjectDefault));
        m_SavedClasses = GetManagedSerializationClasses();
        m_SavedCommon = GetCommonScriptingClasses();
        ManagedSerializationClasses& classes = GetManagedSerializationClasses();
        classes.engineObject = c.object;
        classes.monoBehaviour = c.monoBehaviour;
        classes.scriptableObject = c.scriptableObject;
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        common.iEnumerator = KestromCorlib().ienumerator;
        common.int32 = KestromCorlib().int32Class;
        common.floatSingleArray = KestromArrayClass(KestromCorlib().singleClass, 1);
        GetCoreScriptingClasses().renderTexture = c.renderTexture;
    }
    void TearDown() override
    {
        GetManagedSerializationClasses() = m_SavedClasses;
        GetCommonScriptingClasses() = m_SavedCommon;
        // The core list was built here without the engine's images; the next
        // user builds it again from its own.
        FreeCoreScriptingClasses();
        delete m_Scope;
    }

    ObjectRegistryTestScope* m_Scope = nullptr;
    MonoManager* manager = nullptr;
    ManagedSerializationClasses m_SavedClasses;
    CommonScriptingClasses m_SavedCommon = {};
};

TEST_F(MonoScriptCacheTest, ClassesAreClassifiedByBaseAndShape)
{
    const CacheClasses& c = Classes();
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
        MonoScriptCache* cache = CreateScriptCache(k.klass, nullptr, 0);
        EXPECT_EQ(cache->scriptType, k.type) << (k.klass != nullptr ? k.klass->name : "null");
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
    EXPECT_EQ(coStart->GetMethod(kSlotStart), nullptr);
    EXPECT_NE(coStart->GetMethod(kSlotCoroutineStart), nullptr);
    MonoScriptCache* plain = CreateScriptCache(c.plainStart, nullptr, 0);
    EXPECT_EQ(plain->GetMethod(kSlotStart), plain->GetMethod(kSlotCoroutineStart));
    ASSERT_NE(plain->GetMethod(kSlotUpdate), nullptr);
    // Of the overloads the first listed wins; static methods never count.
    EXPECT_EQ(GetScriptingMethodParameterCount(plain->GetMethod(kSlotUpdate)), 0);
    EXPECT_EQ(plain->GetMethod(kSlotLateUpdate), nullptr);
    MonoScriptCache* derived = CreateScriptCache(c.derived, nullptr, 0);
    EXPECT_EQ(GetScriptingMethodClass(derived->GetMethod(kSlotUpdate)), c.derived);
    EXPECT_EQ(GetScriptingMethodClass(derived->GetMethod(kSlotStart)), c.plainStart);
    EXPECT_TRUE(log.entries.empty());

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
    MonoScriptCache* first = GetOrCreateScriptCache(c.plainStart, false, nullptr, 0);
    RetainScriptCache(first);
    MonoScriptCache* second = GetOrCreateScriptCache(c.plainStart, false, nullptr, 7);
    RetainScriptCache(second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->executionOrder, 7);
    EXPECT_EQ(first->refCount.load(), 3); // the map and two holders
    EXPECT_EQ(manager->FindScriptCache(ScriptCacheKey(c.plainStart)), first);
    ReleaseScriptCache(first);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 1u);
    ReleaseScriptCache(second);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 0u);
    EXPECT_EQ(manager->FindScriptCache(ScriptCacheKey(c.plainStart)), nullptr);
}

TEST_F(MonoScriptCacheTest, TwoThreadsAskingForTheSameClassesGetOneCacheEach)
{
    const CacheClasses& c = Classes();
    std::vector<MonoScriptCache*> seen[2];
    auto work = [&](int thread)
    {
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
    for (size_t i = 0; i < seen[0].size(); ++i)
        EXPECT_EQ(seen[0][i], seen[1][i]);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 8u);
    for (int thread = 0; thread < 2; ++thread)
        for (MonoScriptCache* cache : seen[thread])
            ReleaseScriptCache(cache);
    EXPECT_EQ(manager->GetScriptCacheMap().GetCount(), 0u);
}
} // namespace
