// The game's scripts as a player module: at shutdown the class-wide tables are let go, so a player
// that starts again reads them afresh.
#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Runtime/Core/Modules/EngineModule.h"

namespace
{
void ClearGameClassValues()
{
    FractionTable::ClearInstance();
    ProfileTable::ClearInstance();
    ShapeCatalog::ClearInstance();
}
} // namespace

void RegisterGameScriptsModule(ModuleRegistrar& registrar)
{
    registrar.AddShutdownStep(&ClearGameClassValues);
}
