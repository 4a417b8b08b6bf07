// The start scene and the scenes its loader keeps, their scripts' stored fields filled through live
// instances.
#include "Tools/GameContent/GameLoadingContent.h"

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameMusic.h"
#include "Tools/GameContent/GamePopupsContent.h"
#include "Tools/GameContent/GameScriptList.h"

using namespace DemoAuthoring;

const char kLoadingScenePath[] = "Assets/Scenes/Loading.orvix";

namespace
{
// Their files follow the levels ("level1" to "level5") and the two menu screens.
const char* const kStayingScenes[] = {"Services", "Popups", "Music", "Backdrop"};
const int kFirstStayingFile = 8;

bool WriteStartScene(const std::string& dataFolder)
{
    DemoFile file;
    AddSceneSettings(file, "level0");
    const int64_t script = GameScriptLocalIDOf("LoadingScene");
    if (script < 0)
        return false;
    MonoBehaviour* loader = MakeScriptBehaviour(file, script);
    // The loader is on the camera: once every staying scene has loaded it removes its object, and
    // the backdrop's camera and the chapter map's are left.
    Camera* camera = MakeOrthographicCamera(ColorRGBA(0.93f, 0.9f, 0.82f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject =
        MakeSceneObject("Loading Camera", Vector3f(0.0f, 0.0f, -10.0f), Vector3f::one, *camera, transform);
    // Under the staying scenes' cameras, which arrive while it waits.
    camera->SetDepth(-2.0f);
    s_FileReferences->AddMade(*gameObject, 10);
    AttachDetached(file, *gameObject, {{loader, 13}});
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
    return file.Write(dataFolder + "/level0");
}

// What a staying scene holds besides the bootstrap, which lets each start on its own.
bool AddStayingContent(DemoFile& file, int32_t sharedFile, const std::string& scene)
{
    if (scene == "Popups")
        return AddPopupsContent(file, sharedFile);
    if (scene == "Music")
        return AddMusicObject(file, 100);
    if (scene == "Backdrop")
        return AddBackdropCamera(file, sharedFile, "L01");
    return true;
}
} // namespace

void AppendLoadingScene(std::vector<std::string>& scenes)
{
    scenes.push_back(kLoadingScenePath);
}

void AppendStayingScenes(std::vector<std::string>& scenes)
{
    for (const char* scene : kStayingScenes)
        scenes.push_back(std::string("Assets/Scenes/") + scene + ".orvix");
}

bool WriteLoadingScenes(const std::string& dataFolder)
{
    if (!WriteStartScene(dataFolder))
    {
        PrintConsole("GameContentBuilder: the loading scene could not be written\n");
        return false;
    }
    for (size_t i = 0; i < std::size(kStayingScenes); ++i)
    {
        const std::string levelName = "level" + std::to_string(kFirstStayingFile + int(i));
        DemoFile file;
        AddSceneSettings(file, levelName);
        const int32_t sharedFile = file.AddExternal(kGameSharedAssets);
        if (!AddServicesObject(file, sharedFile, 20) || !AddStayingContent(file, sharedFile, kStayingScenes[i]) ||
            !file.Write(dataFolder + "/" + levelName))
        {
            PrintConsole("GameContentBuilder: %s could not be written\n", kStayingScenes[i]);
            return false;
        }
    }
    return true;
}
