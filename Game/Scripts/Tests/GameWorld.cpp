/*
 * Starts and stops the engine world around each test and makes live objects in it. Both object
 * makers build a native game object and hand back its managed wrapper, so they need the world that
 * SetUp starts. Fixtures that override SetUp call it first.
 */
#include "Game/Scripts/Tests/GameWorld.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromHeap.h"

void GameWorld::SetUp()
{
    GameImage();
    StartWithEngineClasses(kGameImage, m_MoreClasses);
    // The game's coroutines wait on the engine's own WaitForSeconds.
    GetCoreScriptingClasses().waitForSeconds = OrvixEngine::WaitForSeconds::ManagedClass();
}

void GameWorld::TearDown()
{
    // One last frame and then a collection run while the engine classes are still up; stopping
    // them comes last.
    RunFrame();
    KestromCollect();
    StopWithEngineClasses();
}

OrvixEngine::GameObject* GameWorld::NewObject(const char* name, OrvixEngine::GameObject* parent)
{
    ::GameObject* native =
        NewGameObject(name, parent != nullptr ? static_cast<::GameObject*>(parent->GetNativePointer()) : nullptr);
    return static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
}

void GameWorld::RunFrame()
{
    // Counts before use, so the first frame of a test is number 1.
    Frame(++m_Frame);
}

OrvixEngine::GameObject* GameWorld::NewUiObject(const char* name)
{
    ::GameObject* native = static_cast<::GameObject*>(::Object::Produce(::GameObject::GetClassTypeRecord(),
                                                                        ::GameObject::GetClassTypeRecord(), 0,
                                                                        kMemBaseObject, kCreateObjectDefault));
    native->SetDefaultValues();
    native->SetName(name);
    native->AddComponentInternal(static_cast<UI::RectTransform*>(
        ::Object::Produce(UI::RectTransform::GetClassTypeRecord(), UI::RectTransform::GetClassTypeRecord(), 0,
                          kMemBaseObject, kCreateObjectDefault)));
    // Activated only once the defaults, name and rect transform are in place, so the object never
    // goes live without its transform.
    native->Activate();
    return static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
}
