// A scene with a script behaviour, written by the serialized-file writer, loaded
// through the runtime scene manager as the first scene, run through frames the
// way the player loop runs them, then torn down as a single-mode load does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/Coroutine.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/InstanceIDMap.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Runtime/Player/Loading/PreloadManager.h"
#include "Runtime/Player/Loading/RuntimeScene.h"
#include "Runtime/Player/Loading/RuntimeSceneManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/Persistence/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"

namespace
{
// Errors, warnings and exceptions logged while alive.
struct ScriptedSceneLog
{
    ScriptedSceneLog() { GetLogHandlerCallbacks().Register(nullptr, &Record, this); }
    ~ScriptedSceneLog() { GetLogHandlerCallbacks().Unregister(&Record, this); }
    static void Record(void* self, const LogRecord& record, LogType type, bool)
    {
        if (type != kLogTypeLog)
            static_cast<ScriptedSceneLog*>(self)->problems.push_back(record.message);
    }
    std::vector<std::string> problems;
};

void RegisterSceneClasses()
{
    RegisterBuildSettingsClass();
    RegisterPreloadDataClass();
}

class ScriptedSceneTest : public ::testing::Test, protected ScriptLifecycle::ScriptLifecycleWorld
{
protected:
    void SetUp() override
    {
        {
            // The core class list misses the engine's images here.
            ScriptedSceneLog quiet;
            Start(&RegisterSceneClasses);
        }
        char pattern[] = "/tmp/orvix-scripted-scene-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        m_CreatedFileSystem = GetFileSystemPtr() == nullptr;
        if (m_CreatedFileSystem)
            CreateFileSystem();
        SetManagerInTable(kMonoManagerSlot, m_Manager);
    }

    void TearDown() override
    {
        SetManagerInTable(kMonoManagerSlot, nullptr);
        if (m_CreatedFileSystem)
            DestroyFileSystem();
        Stop();
        if (!m_Root.empty())
        {
            EXPECT_EQ(system(("rm -rf '" + m_Root + "'").c_str()), 0);
        }
    }

    // globalgamemanagers.assets holds the script, level0 the scene and
    // sharedassets0.assets nothing.
    bool WriteScene()
    {
        SerializedFileWriter empty;
        return empty.WriteToFile(core::string((m_Root + "/sharedassets0.assets").c_str())) &&
               WriteRecorderScene(core::string((m_Root + "/globalgamemanagers.assets").c_str()),
                                  "globalgamemanagers.assets", core::string((m_Root + "/level0").c_str()));
    }

    std::string m_Root;
    bool m_CreatedFileSystem = false;
};

// The persistent manager and the scene manager, new for each run as for each
// start of the player.
struct ScriptedSceneRun
{
    explicit ScriptedSceneRun(const std::string& root)
    {
        InitPersistentManager();
        for (const char* name : {"level0", "sharedassets0.assets", "globalgamemanagers.assets"})
            GetPersistentManager().SetPathRemap(core::string(name), core::string((root + "/" + name).c_str()));
        CreateRuntimeSceneManager();
    }
    ~ScriptedSceneRun()
    {
        ReleasePreloadManager();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
    }
};

TEST_F(ScriptedSceneTest, FirstSceneWithAScriptRunsItsLifeCycleThroughTheSceneManager)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& run : runs)
    {
        ScriptedSceneRun player(m_Root);
        ASSERT_TRUE(WriteScene());
        ScriptLifecycle::s_Events.clear();
        ScriptLifecycle::s_Steps = 0;

        ScriptedSceneLog log;
        // Scripts are loaded with the global managers, before any scene: a
        // behaviour read on the loading thread finds its script live.
        PathNamePersistentManager& persistent = static_cast<PathNamePersistentManager&>(GetPersistentManager());
        ASSERT_EQ(persistent.LoadFileCompletely("globalgamemanagers.assets"), 0);
        // The scripting manager's list keeps the script from the scene load's collection of unused assets.
        const int32_t scriptID = persistent.GetInstanceIDFromPathAndFileID(core::string("globalgamemanagers.assets"), 1);
        ASSERT_NE(PPtrResolveInstanceID(scriptID), nullptr);
        m_Manager->m_Scripts.clear();
        m_Manager->m_Scripts.push_back(scriptID);
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        RuntimeScene* scene =
            scenes.LoadSceneBlocking(core::string("Assets/Scripted.orvix"), core::string("level0"),
                                     core::string("sharedassets0.assets"), 0, kSceneLoadFirstScene, false);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetLoadState(), RuntimeScene::kLoaded);
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene->GetRoots(roots);
        ASSERT_EQ(roots.size(), 1u);
        GameObject* root = roots[0]->GetGameObjectPtr();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->IsActive());
        MonoBehaviour* behaviour = nullptr;
        for (int32_t i = 0; i < root->GetComponentCount(); ++i)
            if (root->GetComponentAt(i)->Is<MonoBehaviour>())
                behaviour = static_cast<MonoBehaviour*>(root->GetComponentAt(i));
        ASSERT_NE(behaviour, nullptr);
        ASSERT_NE(behaviour->GetInstance(), nullptr);
        EXPECT_EQ(behaviour->GetClass(), ScriptLifecycle::Classes().recorder);
        EXPECT_EQ(ScriptLifecycle::ManagedFieldOf<int32_t>(behaviour->GetInstance(), "count"), 7);
        EXPECT_EQ(behaviour->GetScriptInstanceID(), scriptID);

        for (int i = 1; i <= 3; ++i)
            Frame(i);
        // The player's teardown before a single-mode load destroys the scene's game objects.
        PlayerSceneTeardown();
        EXPECT_TRUE(scenes.GetScenes().empty());
        // The script is a global asset and outlives the scene.
        ASSERT_NE(PPtrResolveInstanceID(scriptID), nullptr);
        m_Manager->m_Scripts.clear();
        DestroyObjectImmediate(PPtrResolveInstanceID(scriptID), false);
        EXPECT_EQ(GetLiveCoroutineCount(), 0);
        EXPECT_EQ(log.problems, std::vector<std::string>{});
        run = ScriptLifecycle::s_Events;
    }
    EXPECT_EQ(runs[0], ScriptLifecycle::RecorderThreeFrameEvents());
    EXPECT_EQ(runs[1], runs[0]);
}
} // namespace
