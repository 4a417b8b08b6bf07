// The loader's record, its routine and its scene loads.
#include "Game/Scripts/Flow/LoadingScene.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/GameText.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Flow/SettingsStore.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

using namespace OrvixEngine;
using OrvixEngine::SceneManagement::SceneManager;

namespace
{
const int32_t kFrameRate = 60;
// The bootstrap's scene first, so the others find the application root when they wake.
const char* const kPermanentScenes[] = {"Services", "Popups", "Music"};
} // namespace

KestromClass* LoadingScene::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<LoadingScene>(GameImage(), "", "LoadingScene", ManagedClassOf<MonoBehaviour>())
            .Field<&LoadingScene::operations>("operations", kKestromFieldPrivate)
            .Method<&LoadingScene::Construct>(".ctor")
            .Method<&LoadingScene::Start>("Start")
            .Method<&LoadingScene::StartLoads>("StartLoads")
            .Method<&LoadingScene::AllDone>("AllDone")
            .Done();
    return s_Class;
}

void LoadingScene::Construct()
{
    // StartLoads adds to this list and AllDone reads it without a null check, so it has to exist
    // before the routine runs.
    operations = ManagedList<AsyncOperation>::New();
}

void LoadingScene::Start()
{
    Application::set_targetFrameRate(kFrameRate);
    auto* routine = static_cast<LoadingRoutine*>(KestromAllocateObject(LoadingRoutine::ManagedClass()));
    // The routine reaches StartLoads, AllDone and the loader's object through owner, so it is set
    // before StartCoroutine can make the first step.
    routine->owner = this;
    StartCoroutine(routine);
}

// Starts five loads and keeps each operation for AllDone: the three permanent scenes in array
// order, then the loading scene, then the chapter map. The scene is picked by name, with -1 passed
// as the index.
void LoadingScene::StartLoads()
{
    for (const char* scene : kPermanentScenes)
        operations->Add(SceneManager::LoadSceneAsyncNameIndexInternal(GameText::Of(scene), -1, true, false));
    operations->Add(SceneManager::LoadSceneAsyncNameIndexInternal(SceneNames::LoadingSceneName(), -1, true, false));
    operations->Add(
        SceneManager::LoadSceneAsyncNameIndexInternal(GameText::Of(SceneFlow::kChapterMapScene), -1, true, false));
}

bool LoadingScene::AllDone()
{
    // A null operation counts as done, since waiting on it would keep the loader alive for good.
    // An empty list also gives true, so the answer means something only after StartLoads has run.
    for (int32_t i = 0; i < operations->Count(); ++i)
    {
        AsyncOperation* operation = (*operations)[i];
        if (operation != nullptr && !operation->get_isDone())
            return false;
    }
    return true;
}

KestromClass* LoadingRoutine::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<LoadingRoutine>(GameImage(), "", "LoadingRoutine", nullptr)
                                       .Field<&LoadingRoutine::owner>("owner", kKestromFieldPrivate)
                                       .Field<&LoadingRoutine::step>("step", kKestromFieldPrivate)
                                       .Field<&LoadingRoutine::current>("current", kKestromFieldPrivate)
                                       .Method<&LoadingRoutine::MoveNext>("MoveNext")
                                       .Method<&LoadingRoutine::get_Current>("get_Current")
                                       .Method<&LoadingRoutine::Reset>("Reset")
                                       .Implementing(KestromCorlib().ienumerator)
                                       .Done();
    return s_Class;
}

// Each call makes one step: it stores in current what to wait for and returns true to be called
// again, or false to end. With waits of 0.01, 2 and 1.5 seconds, the first look at the loads comes
// after about 3.51 seconds, even if they finished sooner.
bool LoadingRoutine::MoveNext()
{
    // The step is raised before its case runs, so the next call goes on one further: 0, 1, 2, and
    // from 3 upwards the default case repeats.
    switch (step++)
    {
    case 0:
        current = WaitForSeconds::New(0.01f);
        return true;
    case 1:
        owner->StartLoads();
        current = WaitForSeconds::New(2.0f);
        return true;
    case 2:
        current = WaitForSeconds::New(1.5f);
        return true;
    default:
        // A null current waits for the next frame only; the old 1.5 second wait must not be left
        // here, or it would be handed out again.
        current = nullptr;
        if (!owner->AllDone())
            return true;
        // The loader's object goes only after the last load is done, because the routine runs on
        // it and would stop with it.
        OrvixEngine::Object::Destroy(owner->get_gameObject());
        return false;
    }
}

namespace
{
const KestromImageRegistrar s_LoadingSceneRegistrar(
    []
    {
        LoadingScene::ManagedClass();
        LoadingRoutine::ManagedClass();
    });
} // namespace
