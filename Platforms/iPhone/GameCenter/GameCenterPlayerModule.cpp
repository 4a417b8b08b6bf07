// Game Center as a player module: its engine module and the managed API's internal calls, registered
// when the engine registers its modules (they matter once the managed runtime runs scripts).
#include "Platforms/iPhone/GameCenter/GameCenterInternalCalls.h"
#include "Runtime/Core/Modules/EngineModule.h"

void RegisterGameCenterPlayerModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep(&RegisterGameCenterModule);
    registrar.AddRegistrationStep(&RegisterGameCenterInternalCalls);
}
