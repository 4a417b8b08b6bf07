/*
 * Builds the world the action tests run in, adding the tween engine, a moving clock, a scene host
 * and a main camera to what CutWorld sets up. Engine calls for the camera, animator and screen are
 * bound to plain functions here, which answer from static members or fixed numbers. A test then
 * drives time through Frames, where each Tick moves the engine's clock before it runs a Step.
 */
#include "Game/Scripts/Tests/ActionWorld.h"

#include "Game/Plugins/Tween/PluginsImage.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Scripts/Flow/SceneHost.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Graphics/GUI/Bindings/GUIBindings.h"
#include "Runtime/Graphics/GUI/GUIElement.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/Animator.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace oe = OrvixEngine;

// Static because the bound functions are free functions that get no fixture pointer.
oe::Camera* ActionWorld::s_MainCamera = nullptr;
oe::AnimatorStateInfo ActionWorld::s_AnimatorState{};
float ActionWorld::s_AnimatorSpeed = 1.0f;

namespace
{
oe::Camera* MainCameraStandIn()
{
    return ActionWorld::s_MainCamera;
}

// The input and time managers, and the GUI texture of the screen fade.
void RegisterActionWorldClasses()
{
    RegisterInputManagerClass();
    RegisterTimeManagerClass();
    RegisterTextureClass();
    RegisterTexture2DClass();
    RegisterGUIElementClass();
    RegisterGUITextureClass();
}

// The animator and layer are ignored, so all animators report the one state a test has set.
oe::AnimatorStateInfo CurrentState(oe::Animator*, int32_t)
{
    return ActionWorld::s_AnimatorState;
}
// One value is shared by all animators, so the last write wins.
void SetAnimatorSpeed(oe::Animator*, float speed)
{
    ActionWorld::s_AnimatorSpeed = speed;
}
// The fade's full-screen texture asks for the screen's size.
int32_t ScreenWidth()
{
    return 128;
}
int32_t ScreenHeight()
{
    return 96;
}
} // namespace

void ActionWorld::SetUp()
{
    // Set ahead of the base SetUp so the extra classes are known by the time it runs.
    m_MoreClasses = &RegisterActionWorldClasses;
    CutWorld::SetUp();
    // The tween engine's behaviours live in the plugins' image, the fade's GUI texture and the
    // caption's text in theirs.
    for (const char* image : {kGamePluginsImage, kIMGUIModuleImage, kUIImage})
        m_Manager->m_AssemblyNames.push_back(core::string(image));
    // The names must be in the list before this call, and the type tables come after it because
    // they draw on the loaded assemblies.
    m_Manager->LoadAssemblies();
    m_Manager->BuildNativeTypeTables();
    RegisterGUIInternalCalls();
    // The running list outlives a single test, so tweens left in it would go on in this one.
    TweenEngine::RunningList()->Clear();
    // The engine's clocks (scaled, unscaled and real time) move with the frames.
    m_Clock.Start(kFrameTime);
    SceneHost::ResetRunForTests();
    m_Host = NewObject("host")->AddComponent<SceneHost>();
    m_CameraObject = NewObject("Main Camera");
    s_MainCamera = m_Fakes->Add<oe::Camera>(m_CameraObject);
    const InternalCallEntry calls[] = {
        InternalCallOf("OrvixEngine.Camera::get_main", &MainCameraStandIn),
        InternalCallOf("OrvixEngine.Animator::GetCurrentAnimatorStateInfo", &CurrentState),
        InternalCallOf("OrvixEngine.Animator::set_speed", &SetAnimatorSpeed),
        InternalCallOf("OrvixEngine.Screen::get_width", &ScreenWidth),
        InternalCallOf("OrvixEngine.Screen::get_height", &ScreenHeight),
    };
    RegisterInternalCallTable(calls);
    // A slot that has already resolved its call would keep the earlier target, so all are made to
    // look up the new table.
    InternalCallSlot::ForgetAllResolved();
}

void ActionWorld::TearDown()
{
    // Tweens end and the time scale returns to 1 before the base takes the world down.
    TweenEngine::StopAll();
    oe::Time::set_timeScale(1.0f);
    s_MainCamera = nullptr;
    m_Clock.Stop();
    CutWorld::TearDown();
    SceneHost::ResetRunForTests();
}

void ActionWorld::Tick()
{
    m_Clock.Advance(kFrameTime);
    // The fixture's clock runs one frame behind the engine's: when the engine reads three frames,
    // Step sees two.
    clock.time = m_Clock.Time()->GetCurTime() - kFrameTime;
    Step();
}

// A count of zero or less runs no frame.
void ActionWorld::Frames(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Tick();
}
