#pragma once
// The player's scene load: the loading thread reads the scene's preload list,
// its shared-assets file and its level file; the main thread integrates the
// assets within its frame budget and keeps the scene's own objects back until
// the scene is activated (RuntimeSceneManager::ActivateScene).
#include <atomic>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/GameObjects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/LoadOperations/LoadSceneOperation.h"

class Object;
class RuntimeScene;

class SceneLoadOperation : public LoadSceneOperation
{
public:
    // Holds one reference on the scene.
    SceneLoadOperation(RuntimeScene& scene, const core::string& levelFile, int32_t loadMode,
                       bool mustCompleteNextFrame);
    ~SceneLoadOperation() override;

    RuntimeScene& GetScene() const { return *m_Scene; }
    const core::string& GetLevelFile() const { return m_LevelFile; }
    int32_t GetLoadMode() const { return m_LoadMode; }
    // The scene's own objects, kept back for activation.
    AwakeFromLoadQueue& GetAwakeQueue() { return m_AwakeQueue; }
    // The level file and the object's local ID in it, for the reference check's errors (the user
    // data is the operation); the scene's objects leave their file once it is read.
    static bool NameSceneObject(const Object& object, void* operation, core::string& file, int64_t& localID);

    float GetProgress() const override;
    void PerformOnLoadingThread() override;
    bool IntegrateWithBudget(int32_t budgetMilliseconds) override;
    void IntegrateFinal() override;

private:
    void FindPreloadList(dynamic_array<int32_t>& preload);
    static void PublishReadProgress(Object* object, void* operation);

    RuntimeScene* m_Scene;
    core::string m_LevelFile;
    AwakeFromLoadQueue m_AwakeQueue;
    // The scene objects' instance IDs (ascending) with their local IDs in the level file.
    dynamic_array<std::pair<int32_t, int64_t>> m_LocalIDs;
    int32_t m_LoadMode;
    bool m_ActivationDelayed;
    // The loading thread's own record of its reads, and the copy of it the main
    // thread may read at any time.
    float m_ReadProgress;
    std::atomic<float> m_PublishedReadProgress;
};
