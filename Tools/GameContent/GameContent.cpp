// Authoring of the game's bundle over the demo data's engine files.
#include "Tools/GameContent/GameContent.h"

#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Geometry/ProfileTable.h"
#include "Game/Scripts/Geometry/ShapeCatalog.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/GameContent/GameShapes.h"
#include "Tools/GameContent/GameTables.h"

const char kGameFirstScenePath[] = "Assets/Scenes/L01.orvix";

using namespace DemoAuthoring;

namespace
{
const char* const kScripts[] = {"TablePreloader"};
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
    return file.Write(path);
}

// "L01": the camera, 10 units in front of the plane z = 0 showing 5 units above and below its
// centre, with the table preloader beside it.
bool WriteFirstScene(const std::string& path)
{
    DemoFile file;
    AddSceneSettings(file, "level0");
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.93f, 0.9f, 0.82f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f), Quaternionf::identity,
                                             Vector3f::one, *camera, transform);
    MonoBehaviour* preloader = Produce<MonoBehaviour>();
    preloader->SetDefaultValues();
    preloader->SetScript(s_FileReferences->Add(file.AddExternal(kGlobalManagerAssets), GameScriptLocalID(0)), nullptr);
    s_FileReferences->AddMade(*gameObject, 10);
    AttachDetached(file, *gameObject, {{preloader, 13}});
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
    return file.Write(path);
}

bool WriteGameFiles(const std::string& data)
{
    DemoFile shared;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName("sharedassets0.assets");
    shared.Add(preload, 1);
    return WriteFirstScene(data + "/level0") && shared.Write(data + "/sharedassets0.assets") &&
           WriteResources(data + "/resources.assets");
}
} // namespace

bool WriteGameContentBundle(const std::string& bundleFolder)
{
    GameBundleDescription game;
    game.identifier = "com.orvix.game";
    game.displayName = "Orvix Game";
    game.scenes = {kGameFirstScenePath};
    game.gameImage = kGameImage;
    game.scriptClasses.assign(std::begin(kScripts), std::end(kScripts));
    game.resources = {{FractionTable::kResourcePath, kFractionsLocalID},
                      {ProfileTable::kResourcePath, kProfilesLocalID},
                      {ShapeCatalog::kResourcePath, kShapesLocalID}};
    game.writeGameFiles = &WriteGameFiles;
    return WriteGameBundle(bundleFolder, game);
}
