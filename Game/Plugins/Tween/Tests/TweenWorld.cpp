/*
 * Builds, drives and takes down the small engine world in which the tween tests run.
 * StartTweenWorld defines the managed classes, starts the engine with the native ones, loads the
 * images and starts a fixed-step clock; objects and tweens can be made after that. RunFrame then
 * moves the clock before it runs the frame, so tweens see the new time. Messages from listener
 * scripts collect in one list shared by all tests, which is emptied at both ends of a test.
 * Teardown depends on its order: tweens, pending destructions and wrappers go while the engine
 * still runs.
 */
#include <gtest/gtest.h>

#include "Game/Plugins/Tween/Tests/TweenWorld.h"

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Graphics/GUI/Bindings/GUIBindings.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/WaitInstructions.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Transforms/TransformHierarchyChangeDispatch.h"
#include "Runtime/Player/Platform/PlatformTime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
// The registration callback takes no arguments, so a test's extra registration function reaches it
// through this variable, which is set just for the duration of the engine start.
void (*s_MoreClasses)() = nullptr;

// Beside the clock, GUI textures: a colour holder the tints reach through the managed API.
void RegisterTweenWorldClasses()
{
    // Base classes come before the classes derived from them: Texture before Texture2D, GUIElement
    // before GUITexture.
    RegisterTimeManagerClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterGUIElementClass();
    RegisterGUITextureClass();
    if (s_MoreClasses != nullptr)
        s_MoreClasses();
}

void Hear(const char* name, KestromObject* value)
{
    TweenWorld::Heard().push_back({name, value});
}
} // namespace

KestromObject* Text(const char* text)
{
    return ManagedStringObject(KestromStringFromUTF8(text));
}

KestromClass* TweenListener::ManagedClass()
{
    // Built on the first call and kept for the whole process. The strings are the names under
    // which managed code finds these methods, so a tween's message has to use the same spelling.
    static KestromClass* s_Class = ManagedClassDefinition<TweenListener>(GamePluginsImage(), "", "TweenListener",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Method<&TweenListener::Begun>("Begun")
                                       .Method<&TweenListener::Stepped>("Stepped")
                                       .Method<&TweenListener::Ended>("Ended")
                                       .Done();
    return s_Class;
}

void TweenListener::Begun()
{
    Hear("Begun", nullptr);
}
void TweenListener::Stepped(KestromObject* value)
{
    Hear("Stepped", value);
}
void TweenListener::Ended()
{
    Hear("Ended", nullptr);
}

std::vector<HeardMessage>& TweenWorld::Heard()
{
    // Static because the listener's methods have no pointer to the running fixture. It therefore
    // outlives a test and has to be cleared by hand.
    static std::vector<HeardMessage> s_Heard;
    return s_Heard;
}

void TweenWorld::SetUp()
{
    StartTweenWorld(nullptr, {});
}

void TweenWorld::StartTweenWorld(void (*moreClasses)(), std::initializer_list<const char*> moreImages)
{
    // Asking for the classes here defines them in the game's image before the assemblies are
    // loaded and the type tables built from them.
    TweenEngine::ManagedClass();
    TweenListener::ManagedClass();
    s_MoreClasses = moreClasses;
    StartWithEngineClasses(kGamePluginsImage, &RegisterTweenWorldClasses);
    s_MoreClasses = nullptr;
    // The GUI texture's managed class lives in the immediate-mode GUI's image: listed after the
    // game's, its wrappers are of that class.
    m_Manager->m_AssemblyNames.push_back(core::string(kIMGUIModuleImage));
    for (const char* image : moreImages)
        m_Manager->m_AssemblyNames.push_back(core::string(image));
    // Loading comes after the last name is appended, and the type tables come after loading, since
    // they are built from the loaded classes.
    m_Manager->LoadAssemblies();
    m_Manager->BuildNativeTypeTables();
    RegisterGUIInternalCalls();
    // The coroutines wait on the engine's own WaitForSeconds.
    GetCoreScriptingClasses().waitForSeconds = OrvixEngine::WaitForSeconds::ManagedClass();
    m_Clock.Start(m_FrameTime);
    // The running list is static and survives from test to test; an entry left by an earlier one
    // would upset the counts and the newest-tween lookup.
    TweenEngine::RunningList()->Clear();
    Heard().clear();
}

void TweenWorld::UseTransformDispatchers()
{
    // True when no dispatcher existed before this call, so that TearDown leaves alone one that
    // somebody else made.
    m_MadeDispatchers = GetTransformChangeDispatch() == nullptr;
    CreateTransformChangeDispatch();
    CreateTransformHierarchyChangeDispatch();
}

void TweenWorld::TearDown()
{
    // The tweens go, and the destructions a test left pending are carried out by a frame, not by the
    // registry's sweep; a collection then finalises the coroutine wrappers the tweens started by
    // name, which give their native records back.
    TweenEngine::StopAll();
    RunFrame();
    KestromCollect();
    TweenEngine::RunningList()->Clear();
    Heard().clear();
    m_Clock.Stop();
    StopWithEngineClasses();
    // The dispatchers go after the engine has stopped, so transforms changed or destroyed during
    // the stop still have them.
    if (m_MadeDispatchers)
    {
        DestroyTransformChangeDispatch();
        DestroyTransformHierarchyChangeDispatch();
    }
}

void TweenWorld::RunFrame()
{
    m_Clock.Advance(m_FrameTime);
    // The delayed calls (waits, deferred destruction) read the world's clock: game time.
    clock.time = m_Clock.Time()->GetCurTime() - 0.02;
    // Incremented before use, so the first frame of a test has number 1.
    Frame(++m_Frame);
}

void TweenWorld::RunFrames(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        RunFrame();
}

OrvixEngine::GameObject* TweenWorld::NewObject(const char* name, OrvixEngine::GameObject* parent)
{
    ::GameObject* native =
        NewGameObject(name, parent != nullptr ? static_cast<::GameObject*>(parent->GetNativePointer()) : nullptr);
    // The native object is made first and the wrapper is then looked up for it, so the test and
    // the engine share one managed object.
    return static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(native));
}

ManagedHashtable* TweenWorld::Table(std::initializer_list<std::pair<const char*, KestromObject*>> pairs)
{
    // Pairs are flattened to key, value, key, value: two pairs give four elements. The array then
    // goes through the engine's own table builder, so test tables get the same key handling as
    // real ones.
    ManagedArray<KestromObject*>* arguments = ManagedArray<KestromObject*>::New(pairs.size() * 2);
    size_t at = 0;
    for (const auto& [key, value] : pairs)
    {
        arguments->Elements()[at++] = Text(key);
        arguments->Elements()[at++] = value;
    }
    return TweenEngine::BuildArgumentTable(arguments);
}

TweenEngine* TweenWorld::TweenOn(OrvixEngine::GameObject* gameObject)
{
    return gameObject->GetComponent<TweenEngine>();
}
