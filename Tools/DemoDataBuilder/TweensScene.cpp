// Authoring of the tweens scene: everything placed by the constants below.
#include "Tools/DemoDataBuilder/TweensScene.h"

#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"

const char kDemoTweensScenePath[] = "Assets/Scenes/Tweens.orvix";

using namespace DemoAuthoring;

namespace
{
// The scene's scripts in the global managers' assets, past the scripts scene's.
const int64_t kTweenShowcaseScript = 40;

// Local IDs in the scene file.
const int64_t kCameraObject = 10, kTextureID = 30, kSpriteID = 31, kMaterialID = 32, kRunnerObject = 40,
              kGhostObject = 50, kShowcaseObject = 60;

// The camera 10 units in front of the plane z = 0, showing 5 units above and below its centre (6.4
// pixels a unit on a 64-pixel screen), with a GUI layer for the scene's screen-wide GUI elements.
void AddCamera(DemoFile& file)
{
    Camera* camera = MakeOrthographicCamera(ColorRGBA(0.15f, 0.2f, 0.25f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f), Quaternionf::identity,
                                             Vector3f::one, *camera, transform);
    GUILayer* layer = Produce<GUILayer>();
    layer->SetDefaultValues();
    s_FileReferences->AddMade(*gameObject, kCameraObject);
    AttachDetached(file, *gameObject, {{layer, kCameraObject + 3}});
    AddMadeObjects(file, {{camera, kCameraObject + 2}, {transform, kCameraObject + 1}, {gameObject, kCameraObject}});
}

// The sprites: a plain white 4 x 4 texture at 4 pixels a unit, one unit square, drawn with the
// "Sprites/Default" material in each sprite's own colour. Runner starts up left at (-3, 2), Ghost
// below the middle at (0, -1.5).
bool AddSprites(DemoFile& file)
{
    Shader* shader = MakeExtraResourcesShader(file, "Sprites/Default", "the tweens scene's sprites");
    Texture2D* texture = MakeWhiteTexture();
    if (shader == nullptr || texture == nullptr)
        return false;
    file.KeepUntilWritten(shader);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Tween Sprites");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, texture);
    Sprite* sprite = MakeTextureSprite("Square", PPtr<Texture2D>(texture->GetInstanceID()), Rectf(0, 0, 4, 4), 4.0f);
    AddMadeObjects(file, {{texture, kTextureID}, {sprite, kSpriteID}, {material, kMaterialID}});
    const SceneSprite sprites[] = {
        {"Runner", sprite, Vector3f(-3.0f, 2.0f, 0.0f), 0, Vector2f(1, 1), false, ColorRGBA(0.95f, 0.6f, 0.2f, 1)},
        {"Ghost", sprite, Vector3f(0.0f, -1.5f, 0.0f), 0, Vector2f(1, 1), false, ColorRGBA(0.4f, 0.8f, 1.0f, 1)},
    };
    AddSceneSprite(file, sprites[0], *material, kRunnerObject);
    AddSceneSprite(file, sprites[1], *material, kGhostObject);
    return true;
}

void AddShowcase(DemoFile& file)
{
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kTweenShowcaseScript);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("TweenShowcase", Vector3f::zero, Vector3f::one, *behaviour, transform);
    AddMadeObjects(file,
                   {{behaviour, kShowcaseObject + 2}, {transform, kShowcaseObject + 1}, {gameObject, kShowcaseObject}});
}
} // namespace

void AddTweenScriptAssets(DemoFile& file)
{
    AddDemoScriptAsset(file, "TweenShowcase", kTweenShowcaseScript);
}

void ListTweenScripts(MonoManager& manager, int32_t assetsFile)
{
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kTweenShowcaseScript));
}

bool WriteTweensScene(const std::string& path, int buildIndex)
{
    DemoFile file;
    AddSceneSettings(file, "level" + std::to_string(buildIndex));
    AddCamera(file);
    if (!AddSprites(file))
    {
        PrintConsole("DemoDataBuilder: the tweens scene's sprites could not be made\n");
        return false;
    }
    AddShowcase(file);
    return file.Write(path);
}
