// The realtime GI module's registration. Without the GI kit (the player's case) it makes nothing.
#include "Runtime/Core/Modules/EngineModule.h"

void RegisterGIModule(ModuleRegistrar&)
{
}
