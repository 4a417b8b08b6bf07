// Authoring of the scripts' scene: everything placed by the constants below.
#include "Tools/DemoDataBuilder/ScriptsScene.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

const char kDemoScriptsScenePath[] = "Assets/Scenes/Scripts.orvix";

using namespace DemoAuthoring;

namespace
{
// The camera 10 units in front of the plane z = 0, showing 5 units above and below its centre; the
// disc in the middle, the ground strip below it.
const Vector3f kCameraPosition(0.0f, 0.0f, -10.0f);
const Vector3f kDiscPosition(0.0f, 1.0f, 0.0f), kGroundPosition(0.0f, -1.7f, 0.0f);

void AddCamera(DemoFile& file)
{
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.15f, 0.2f, 0.25f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject =
        MakeSceneObject("Main Camera", kCameraPosition, Quaternionf::identity, Vector3f::one, *camera, transform);
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
}

// A game object running one of the demo's scripts, which live in the global managers' assets: the
// behaviour keeps the script's reference although the tool, running no scripts, cannot load it.
void AddScriptObject(DemoFile& file, const char* name, int64_t scriptLocalID, int64_t firstLocalID)
{
    MonoBehaviour* behaviour = Produce<MonoBehaviour>();
    behaviour->SetDefaultValues();
    behaviour->SetScript(s_FileReferences->Add(file.AddExternal(kGlobalManagerAssets), scriptLocalID), nullptr);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject(name, Vector3f::zero, Vector3f::one, *behaviour, transform);
    AddMadeObjects(file, {{behaviour, firstLocalID + 2}, {transform, firstLocalID + 1}, {gameObject, firstLocalID}});
}
} // namespace

bool WriteScriptsScene(const std::string& path, int buildIndex)
{
    DemoFile file;
    AddSceneSettings(file, "level" + std::to_string(buildIndex));
    AddCamera(file);
    Shader* unlit = MakeExtraResourcesShader(file, "Unlit/Color", "the scripts scene");
    if (unlit == nullptr)
        return false;
    file.KeepUntilWritten(unlit);
    Mesh* ground = MakeGroundMesh();
    s_FileReferences->AddMade(*ground, 30);
    file.Add(ground, 30);
    Mesh* disc = MakeDiscMesh();
    s_FileReferences->AddMade(*disc, 31);
    file.Add(disc, 31);
    AddMeshObject(file, "Ground", *ground, *unlit, ColorRGBA(0.35f, 0.6f, 0.3f, 1.0f), kGroundPosition, Vector3f::one,
                  40);
    AddMeshObject(file, "Disc", *disc, *unlit, ColorRGBA(0.95f, 0.75f, 0.2f, 1.0f), kDiscPosition, Vector3f::one, 50);
    AddScriptObject(file, "Spawner", kSpawnerScriptLocalID, 60);
    AddScriptObject(file, "Clock", kClockScriptLocalID, 70);
    AddScriptObject(file, "Orbit", kOrbitScriptLocalID, 80);
    AddScriptObject(file, "TouchLogger", kTouchLoggerScriptLocalID, 90);
    return file.Write(path);
}
