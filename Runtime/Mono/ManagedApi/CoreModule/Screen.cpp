// The screen's size calls into the engine.
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
// The size and the density come back as plain return values, so no storage is passed to these
// calls. The strings are the engine's names and must match them exactly.
const InternalCall<int32_t()> s_Width("OrvixEngine.Screen::get_width");
const InternalCall<int32_t()> s_Height("OrvixEngine.Screen::get_height");
const InternalCall<float()> s_Dpi("OrvixEngine.Screen::get_dpi");
const InternalCall<void(int32_t)> s_SetSleepTimeout("OrvixEngine.Screen::set_sleepTimeout");
} // namespace

int32_t Screen::get_width()
{
    return s_Width();
}

int32_t Screen::get_height()
{
    return s_Height();
}

float Screen::get_dpi()
{
    return s_Dpi();
}

// The number goes to the engine as it is, negative values included; no range is checked here.
void Screen::set_sleepTimeout(int32_t timeout)
{
    s_SetSleepTimeout(timeout);
}

// Screen has no fields and its methods are all static, so no parent is named and no instance
// layout is described. The class is built on the first call and kept.
KestromClass* Screen::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<Screen>(CoreModuleImage(), "OrvixEngine", "Screen", nullptr)
                                       .Method<&Screen::get_width>("get_width")
                                       .Method<&Screen::get_height>("get_height")
                                       .Method<&Screen::get_dpi>("get_dpi")
                                       .Method<&Screen::set_sleepTimeout>("set_sleepTimeout")
                                       .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_ScreenRegistrar([] { Screen::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
