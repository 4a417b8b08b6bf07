#pragma once
// OrvixEngine.AsyncOperation (a background operation scripts can wait for and be told about),
// OrvixEngine.SceneManagement.Scene (a loaded scene's handle), and
// OrvixEngine.SceneManagement.SceneManager: loading scenes by name or build index, and the scene
// events the engine raises.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
struct AsyncOperation : YieldInstruction
{
    void* m_Ptr;
    KestromObject* m_completeCallback;

    static KestromClass* ManagedClass();

    // OrvixEngine.AsyncOperation/CompletedHandler: (operation).
    struct CompletedHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    bool get_isDone();
    void add_completed(CompletedHandler* handler);
    void remove_completed(CompletedHandler* handler);
    // Called by the engine when the operation has finished: the callback runs at most once.
    void InvokeCompletionEvent();
    void InternalDestroy();
    static void Finalize(KestromObject* operation);
};
static_assert(sizeof(AsyncOperation) == 32, "the native operation, then the callback");

namespace SceneManagement
{
enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};
KestromClass* LoadSceneModeClass();

struct Scene
{
    int32_t m_Handle;

    static KestromClass* ManagedClass();

    int32_t GetHandle() const { return m_Handle; }
    KestromString* GetName() const;
    int32_t GetBuildIndex() const;
    int32_t GetHashCode() const { return m_Handle; }
    // True for a boxed scene (exactly) with the same handle.
    bool Equals(KestromObject* other) const;
    static KestromString* GetNameInternal(int32_t sceneHandle);
    static int32_t GetBuildIndexInternal(int32_t sceneHandle);
};
static_assert(sizeof(Scene) == 4, "one handle");
} // namespace SceneManagement
} // namespace OrvixEngine

template <> struct ManagedTypeOf<OrvixEngine::SceneManagement::LoadSceneMode>
{
    static KestromClass* Class() { return OrvixEngine::SceneManagement::LoadSceneModeClass(); }
    static std::string Name() { return "OrvixEngine.SceneManagement.LoadSceneMode"; }
};

namespace OrvixEngine
{
namespace SceneManagement
{
struct SceneManager
{
    static KestromClass* ManagedClass();

    struct SceneLoadedHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };
    struct SceneUnloadedHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };
    struct ActiveSceneChangedHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    static Scene GetActiveScene();
    static void INTERNAL_CALL_GetActiveScene(Scene* scene);
    static void LoadScene(KestromString* sceneName);
    static void LoadScene(KestromString* sceneName, LoadSceneMode mode);
    static void LoadScene(int32_t sceneBuildIndex);
    static void LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsync(KestromString* sceneName, LoadSceneMode mode);
    // The load by name, or by build index when no name is given; null when the scene is not found.
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(KestromString* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
    // Safe from any thread: the list is swapped with a compare-and-exchange.
    static void AddSceneLoadedHandler(SceneLoadedHandler* handler);
    static void RemoveSceneLoadedHandler(SceneLoadedHandler* handler);
    static KestromObject* SceneLoadedHandlers();

    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene);
};
} // namespace SceneManagement
} // namespace OrvixEngine
