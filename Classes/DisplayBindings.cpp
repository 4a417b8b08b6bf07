// The display size calls over the display manager's screens.
#include "Classes/DisplayBindings.h"

#include "Classes/Orvix/DisplayManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"

namespace
{
// Connects the managed display calls to native functions in two steps. Installing the module puts
// the registering function on the runtime's internal call list, and that function then binds each
// managed name to its native address. The size calls treat their handle as a screen pointer, so
// callers must pass nothing else but null.
const DisplayScreen* ScreenOf(void* display)
{
    return static_cast<const DisplayScreen*>(display);
}

void UninstallDisplayBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (registrations.IsRegistered(&RegisterDisplayInternalCalls))
        registrations.Unregister(&RegisterDisplayInternalCalls);
}
} // namespace

void Display_CUSTOM_GetSystemExtImpl(void* display, int32_t* width, int32_t* height)
{
    // One null pointer of the three leaves both outputs untouched, so a caller should set them
    // beforehand.
    if (display == nullptr || width == nullptr || height == nullptr)
        return;
    GetDisplaySystemSize(ScreenOf(display), *width, *height);
}

void Display_CUSTOM_GetRenderingExtImpl(void* display, int32_t* width, int32_t* height)
{
    if (display == nullptr || width == nullptr || height == nullptr)
        return;
    GetDisplayRenderingSize(ScreenOf(display), *width, *height);
}

int32_t Display_CUSTOM_RelativeMouseAtImpl(int32_t, int32_t, int32_t* rx, int32_t* ry)
{
    // Each output is checked on its own, so passing null for one still zeroes the other.
    if (rx != nullptr)
        *rx = 0;
    if (ry != nullptr)
        *ry = 0;
    return 0;
}

void RegisterDisplayInternalCalls()
{
    // The cast erases the signature, so the compiler cannot catch a mismatch with the managed
    // declaration; change both together.
    RegisterInternalCall("OrvixEngine.Display::GetSystemExtImpl",
                         reinterpret_cast<const void*>(&Display_CUSTOM_GetSystemExtImpl));
    RegisterInternalCall("OrvixEngine.Display::GetRenderingExtImpl",
                         reinterpret_cast<const void*>(&Display_CUSTOM_GetRenderingExtImpl));
    RegisterInternalCall("OrvixEngine.Display::RelativeMouseAtImpl",
                         reinterpret_cast<const void*>(&Display_CUSTOM_RelativeMouseAtImpl));
}

void RegisterDisplayBindingsModule(ModuleRegistrar& registrar)
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterDisplayInternalCalls))
        registrations.Register(&RegisterDisplayInternalCalls);
    // Removal takes the function off the list again, so a later install starts from a clean state.
    registrar.AtRemoval(&UninstallDisplayBindings);
}
