// Authoring of the game's bundle over the demo data's engine files.
#include "Tools/GameContent/GameContent.h"

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Game/Scripts/Screens/PauseController.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/BusyLevel.h"
#include "Tools/GameContent/GameChapterContent.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameLoadingContent.h"
#include "Tools/GameContent/GameMenuContent.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameShapes.h"
#include "Tools/GameContent/GameStartOverlay.h"
#include "Tools/GameContent/GameTables.h"
#include "Tools/GameContent/GameTexts.h"
#include "Tools/GameContent/GameTitleCanvas.h"
#include "Tools/GameContent/LevelL01.h"

const char kGameFirstScenePath[] = "Assets/Scenes/L01.orvix";

using namespace DemoAuthoring;

namespace
{
const int64_t kFractionsLocalID = 2, kProfilesLocalID = 3, kShapesLocalID = 4;

TextAsset* MakeTextAsset(const char* name, const std::string& text)
{
    TextAsset* asset = Produce<TextAsset>();
    asset->SetName(name);
    asset->SetScriptString(core::string(text.c_str()));
    return asset;
}

bool WriteResources(const std::string& path)
{
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName("resources.assets");
    file.Add(preload, 1);
    file.Add(MakeTextAsset("fractions", GameFractionsDocument()), kFractionsLocalID);
    file.Add(MakeTextAsset("profiles", GameProfilesDocument()), kProfilesLocalID);
    file.Add(MakeTextAsset("shapes", GameShapesDocument(GameShapes())), kShapesLocalID);
    file.Add(MakeTextAsset("levels", GameLevelsDocument()), kLevelsLocalID);
    file.Add(MakeTextAsset("chapter-texts", GameChapterTextsDocument()), kChapterTextsLocalID);
    return AddTextAndRecordResources(file) && AddStartOverlayResource(file) && file.Write(path);
}

// Set while a bundle with the busy level is written: the writer's callback takes no argument.
bool s_WithBusyLevel = false;

bool WriteGameFiles(const std::string& data)
{
    // The levels' and prefabs' scripts keep their stored fields, written through live instances.
    StoredFieldSession session(data + "/Managed", kGameImage);
    if (!session.Started())
    {
        PrintConsole("GameContentBuilder: no managed runtime for the stored fields\n");
        return false;
    }
    // The build list's order: the loading scene, L01, the four flow levels, the main menu and the
    // exit scene, the four staying scenes, the chapter map and screen, and the busy level last. Each
    // level's own preload list holds the action assets its listeners name.
    return WriteLoadingScenes(data) && WriteLevelL01(data + "/level1") && WriteGameSharedAssets(data) &&
           WriteResources(data + "/resources.assets") && WriteFlowLevels(data) &&
           WriteLevelPreloads(data, 1, 1 + kFlowLevelCount) && WriteMenuScenes(data) && WriteChapterScenes(data) &&
           (!s_WithBusyLevel || WriteBusyLevel(data + "/level14", "level14"));
}
} // namespace

bool WriteGameContentBundle(const std::string& bundleFolder, bool withBusyLevel)
{
    s_WithBusyLevel = withBusyLevel;
    GameBundleDescription game;
    game.identifier = "com.orvix.game";
    game.displayName = "Orvix Game";
    AppendLoadingScene(game.scenes);
    game.scenes.push_back(kGameFirstScenePath);
    AppendFlowScenes(game.scenes);
    AppendMenuScenes(game.scenes);
    AppendStayingScenes(game.scenes);
    AppendChapterScenes(game.scenes);
    if (withBusyLevel)
        game.scenes.push_back(kBusyScenePath);
    game.gameImage = kGameImage;
    game.scriptClasses = GameScriptClasses();
    game.uiScriptClasses = GameUIScriptClasses();
    game.resources = {{FractionTable::kResourcePath, kFractionsLocalID},
                      {ProfileTable::kResourcePath, kProfilesLocalID},
                      {ShapeCatalog::kResourcePath, kShapesLocalID},
                      {"game/levels", kLevelsLocalID}};
    AppendTextAndRecordPaths(game.resources);
    AppendChapterTextsPath(game.resources);
    AppendStartOverlayPath(game.resources);
    game.writeGameFiles = &WriteGameFiles;
    // The cut's pointer relay hears presses and releases through them.
    game.usesOnMouseEvents = true;
    AppendTitleSortingLayers(game.sortingLayers);
    // The pause screen's Close takes down what carries its tag.
    game.tags = {PauseController::kScreenTag};
    return WriteGameBundle(bundleFolder, game);
}
