#include "Game/Scripts/Tests/GameWorld.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "StandIns/Kestrom/KestromHeap.h"

void GameWorld::SetUp()
{
    GameImage();
    StartWithEngineClasses(kGameImage, m_MoreClasses);
}

void GameWorld::TearDown()
{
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
    Frame(++m_Frame);
}
