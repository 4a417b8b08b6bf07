// The game's scripts as a player module: at shutdown the class-wide tables and the persistent
// objects' registrations are let go, so a player that starts again reads and makes them afresh.
#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/LoadingOverlay.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Game/Scripts/Flow/TextFileStore.h"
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
    AppSettings::set_Instance(nullptr);
    LevelCatalog::ClearInstance();
    LoadingOverlay::ClearInstance();
    SceneFlow::ClearInstance();
    TextFileStore::ClearInstance();
    ChapterTransition::enteringChapter() = nullptr;
    ChapterTransition::leavingChapter() = nullptr;
}
} // namespace

void RegisterGameScriptsModule(ModuleRegistrar& registrar)
{
    registrar.AddShutdownStep(&ClearGameClassValues);
}
