// The immediate-mode GUI module's registration: the managed calls, the frame's input step (every
// queued event to the GUI), the render step's repaint hook per display, and the module made at
// start-up (with the styles' device drawing) and destroyed at shutdown.
#include "Modules/IMGUI/IMGUIModuleRegistration.h"

#include "Modules/IMGUI/EventBindings.h"
#include "Modules/IMGUI/GUIStyleBindings.h"
#include "Modules/IMGUI/GUIStyleDrawing.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopSteps.h"

namespace
{
void ProcessGUIInputEvents()
{
    IMGUIModule* module = GetIMGUIModule();
    GUIEventManager* queue = GetGUIEventManager();
    if (module != nullptr && queue != nullptr)
        module->ProcessInputEvents(*queue);
}

void RepaintGUIDisplay(int32_t display)
{
    if (IMGUIModule* module = GetIMGUIModule())
        module->RepaintDisplay(display);
}

// Styles draw on the device once the module runs; without it they decide and draw nothing.
void CreateIMGUI()
{
    SetGUIStyleDrawHooks(GetGUIStyleDeviceDrawHooks());
    CreateIMGUIModule();
}

void DestroyIMGUI()
{
    DestroyIMGUIModule();
    SetGUIStyleDrawHooks(GUIStyleDrawHooks());
}

void RegisterCalls()
{
    RegisterIMGUIInternalCalls();
    RegisterGUIStyleInternalCalls();
}
} // namespace

void RegisterIMGUIModule(ModuleRegistrar& registrar)
{
    InstallLoopStep(registrar, kPlayerLoopStepImmediateModeGUIUpdate, &ProcessGUIInputEvents);
    registrar.Set(GetPlayerLoopCallbacks().drawImmediateGUI, &RepaintGUIDisplay);
    registrar.AddRegistrationStep(&RegisterCalls);
    registrar.AddStartupStep(&CreateIMGUI);
    registrar.AddShutdownStep(&DestroyIMGUI);
}
