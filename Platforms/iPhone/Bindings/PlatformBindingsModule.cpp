// The managed API's internal calls into the platform layer (preferences, URL opening, the managed
// exception hand-over) as a player module, registered by name when the engine registers its modules.
#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Runtime/Core/Modules/EngineModule.h"

void RegisterPlatformBindingsModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterPlatformBindings);
}
