#include "Runtime/Mono/ManagedApi/CoreModule/Cursor.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<int32_t()> s_GetLockState("OrvixEngine.Cursor::get_lockState");
const int32_t kLocked = 1;
} // namespace

KestromClass* Cursor::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Cursor>(CoreModuleImage(), "OrvixEngine", "Cursor", nullptr, 0, 0x100181)
            .Method<&Cursor::get_lockState>("get_lockState")
            .Done();
    return s_Class;
}

int32_t Cursor::get_lockState()
{
    return s_GetLockState();
}

bool Cursor::IsLocked()
{
    return s_GetLockState.Resolves() && s_GetLockState() == kLocked;
}

namespace
{
const KestromImageRegistrar s_CursorRegistrar([] { Cursor::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
