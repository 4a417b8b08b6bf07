// The overlay's record, registration and scene-loaded handler.
#include "Game/Scripts/Flow/LoadingOverlay.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Common/SingleInstance.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;
using namespace OrvixEngine::SceneManagement;

KestromClass* LoadingOverlay::ManagedClass()
{
    // The static local runs the lambda on the first call only; later calls return the same class,
    // so the methods are bound and the single instance declared once.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<LoadingOverlay>(GameImage(), "", "LoadingOverlay", ManagedClassOf<MonoBehaviour>())
                .Method<&LoadingOverlay::Awake>("Awake")
                .Method<&LoadingOverlay::Show>("Show")
                .Method<&LoadingOverlay::OnSceneLoaded>("OnSceneLoaded")
                .Method<&LoadingOverlay::OnDestroy>("OnDestroy")
                .Done();
        SingleInstance<LoadingOverlay>::Declare(klass);
        return klass;
    }();
    return s_Class;
}

LoadingOverlay* LoadingOverlay::get_Instance()
{
    return SingleInstance<LoadingOverlay>::Live();
}

void LoadingOverlay::ClearInstance()
{
    SingleInstance<LoadingOverlay>::Clear();
}

void LoadingOverlay::Awake()
{
    SingleInstance<LoadingOverlay>::WakePersistentHidden(this,
                                                         "A second loading overlay was loaded; it removes itself");
}

SceneManager::SceneLoadedHandler* LoadingOverlay::Handler()
{
    // Removal has to match what was added, so both go through this one helper, with the same
    // target and the same method.
    return ManagedDelegateTo<SceneManager::SceneLoadedHandler, &LoadingOverlay::OnSceneLoaded>(this);
}

void LoadingOverlay::Show()
{
    get_gameObject()->SetActive(true);
    // Removing first keeps at most one subscription when Show is called twice before a scene
    // arrives; the handler would otherwise be added a second time.
    SceneManager::RemoveSceneLoadedHandler(Handler());
    SceneManager::AddSceneLoadedHandler(Handler());
}

void LoadingOverlay::OnSceneLoaded(Scene, LoadSceneMode)
{
    // Neither argument is looked at, so the first scene to finish loading hides the cover,
    // whichever scene it is and whatever its load mode.
    get_gameObject()->SetActive(false);
    SceneManager::RemoveSceneLoadedHandler(Handler());
}

void LoadingOverlay::OnDestroy()
{
    // An overlay destroyed while still shown would otherwise leave its handler in the scene
    // manager's event, to be called on a dead object.
    SceneManager::RemoveSceneLoadedHandler(Handler());
}

namespace
{
const KestromImageRegistrar s_LoadingOverlayRegistrar([] { LoadingOverlay::ManagedClass(); });
} // namespace
