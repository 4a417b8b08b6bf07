// The engine exception's record.
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
KestromClass* OrvixException::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<OrvixException>(CoreModuleImage(), "OrvixEngine", "OrvixException",
                                               KestromCorlib().exceptionClass)
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_Registrar([] { OrvixException::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
