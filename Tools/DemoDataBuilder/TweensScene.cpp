// Authoring of the tweens scene: everything placed by the constants below.
#include "Tools/DemoDataBuilder/TweensScene.h"

#include "Game/Plugins/Json/JsonSelfCheckRunner.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Game/Plugins/Tween/TweenEventComponent.h"
#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenParameterTypes.h"
#include "Game/Plugins/Tween/TweenPath.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoImageEffects.h"
#include "Tools/DemoDataBuilder/DemoSounds.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

const char kDemoTweensScenePath[] = "Assets/Scenes/Tweens.orvix";

using namespace DemoAuthoring;

namespace
{
// The scene's scripts in the global managers' assets, past the scripts scene's and the event system's; the path and the
// event component are the game plugins'.
const int64_t kTweenShowcaseScript = 50, kTweenPathScript = 51, kTweenEventScript = 52, kAntialiasingScript = 53,
              kJsonCheckScript = 54;

// Local IDs in the scene file.
const int64_t kCameraObject = 10, kTextureID = 30, kSpriteID = 31, kMaterialID = 32, kRunnerObject = 40,
              kGhostObject = 50, kShowcaseObject = 60, kFollowerObject = 70, kLoopObject = 80, kAntialiasingIDs = 90,
              kDisplayObject = 100;

// The JSON self-check's display: the built-in font's small lines low in the middle of the view, below
// Ghost and right of the loop.
const Vector3f kDisplayPosition(1.5f, -4.3f, 0.0f);
const float kDisplayCharacterSize = 0.2f;

// The loop the follower travels, down left: four corners of a square of side 2.
const OrvixEngine::Vector3 kLoopPoints[] = {
    {-4.0f, -4.0f, 0.0f}, {-2.0f, -4.0f, 0.0f}, {-2.0f, -2.0f, 0.0f}, {-4.0f, -2.0f, 0.0f}};

// The camera 10 units in front of the plane z = 0, showing 5 units above and below its centre (6.4
// pixels a unit on a 64-pixel screen), with a GUI layer for the scene's screen-wide GUI elements, the
// listener and the edge-blending antialiasing over the finished image.
bool AddCamera(DemoFile& file)
{
    Camera* camera = MakeOrthographicCamera(ColorRGBA(0.15f, 0.2f, 0.25f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f), Quaternionf::identity,
                                             Vector3f::one, *camera, transform);
    GUILayer* layer = Produce<GUILayer>();
    layer->SetDefaultValues();
    s_FileReferences->AddMade(*gameObject, kCameraObject);
    AttachDetached(file, *gameObject, {{layer, kCameraObject + 3}});
    AddDemoListener(*gameObject, kCameraObject + 4, file);
    const bool antialiased = AddCameraAntialiasing(file, *gameObject, kAntialiasingScript, kAntialiasingIDs);
    AddMadeObjects(file, {{camera, kCameraObject + 2}, {transform, kCameraObject + 1}, {gameObject, kCameraObject}});
    return antialiased;
}

// "JSON Checks": a text mesh in the built-in font and the self-check runner that shows on it.
bool AddJsonChecks(DemoFile& file)
{
    const int32_t builtinFile = file.AddExternal(kDefaultResourcesReference);
    MeshRenderer* renderer = Produce<MeshRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, s_FileReferences->Add(builtinFile, kBuiltinFontMaterialLocalID));
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("JSON Checks", kDisplayPosition, Vector3f::one, *renderer, transform);
    TextMesh* text = Produce<TextMesh>();
    text->SetDefaultValues();
    text->SetFont(s_FileReferences->Add(builtinFile, kBuiltinFontLocalID));
    text->m_CharacterSize = kDisplayCharacterSize;
    text->m_Anchor = 4;
    text->m_Alignment = 1;
    s_FileReferences->AddMade(*gameObject, kDisplayObject);
    s_FileReferences->AddMade(*transform, kDisplayObject + 1);
    s_FileReferences->AddMade(*renderer, kDisplayObject + 2);
    AttachDetached(file, *gameObject, {{text, kDisplayObject + 3}});
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kJsonCheckScript);
    JsonSelfCheckRunner* runner = MakeStoredInstance<JsonSelfCheckRunner>(*behaviour);
    if (runner == nullptr)
        return false;
    runner->display = static_cast<OrvixEngine::GameObject*>(GetOrCreateScriptingWrapper(gameObject));
    AttachDetached(file, *gameObject, {{behaviour, kDisplayObject + 4}});
    AddMadeObjects(file,
                   {{renderer, kDisplayObject + 2}, {transform, kDisplayObject + 1}, {gameObject, kDisplayObject}});
    return true;
}

// "Loop": the named path the follower's event component travels by name.
void AddLoop(DemoFile& file)
{
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kTweenPathScript);
    if (TweenPath* path = MakeStoredInstance<TweenPath>(*behaviour))
    {
        path->pathName = KestromStringFromUTF8("Loop");
        path->points->Clear();
        for (const OrvixEngine::Vector3& point : kLoopPoints)
            path->points->Add(point);
    }
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Loop", Vector3f::zero, Vector3f::one, *behaviour, transform);
    AddMadeObjects(file, {{behaviour, kLoopObject + 2}, {transform, kLoopObject + 1}, {gameObject, kLoopObject}});
}

// "Follower", at the loop's first corner: its event component travels the route named "loop"
// (kind 17, TravelToEnd) in 2 s and back, over and over, as soon as it starts.
bool AddFollower(DemoFile& file, Sprite& sprite, Material& material)
{
    const SceneSprite follower = {"Follower",
                                  &sprite,
                                  Vector3f(kLoopPoints[0].x, kLoopPoints[0].y, 0.0f),
                                  0,
                                  Vector2f(1, 1),
                                  false,
                                  ColorRGBA(0.6f, 0.9f, 0.4f, 1)};
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kTweenEventScript);
    TweenEventComponent* event = MakeStoredInstance<TweenEventComponent>(*behaviour);
    if (event == nullptr)
        return false;
    event->kind = int32_t(TweenEventKind::TravelToEnd);
    event->set_Arguments(TweenHash("route", "loop", "duration", 2.0f, "repeat", TweenRepeat::Reverse));
    AddSceneSprite(file, follower, material, kFollowerObject, {{behaviour, kFollowerObject + 3}});
    return true;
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
    return AddFollower(file, *sprite, *material);
}

// The showcase's object carries the loop its sound tween fades out: the first scene's tick, flat
// (2D), looped and playing on awake.
void AddShowcase(DemoFile& file)
{
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kTweenShowcaseScript);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("TweenShowcase", Vector3f::zero, Vector3f::one, *behaviour, transform);
    AudioSource* loop = Produce<AudioSource>();
    loop->SetDefaultValues();
    loop->SetLoop(true);
    const int32_t sharedAssets = file.AddExternal(kFirstSceneSharedAssets);
    loop->SetClipReference(PPtr<AudioClip>(s_FileReferences->Add(sharedAssets, kTickClipLocalID)));
    s_FileReferences->AddMade(*gameObject, kShowcaseObject);
    AttachDetached(file, *gameObject, {{loop, kShowcaseObject + 3}});
    AddMadeObjects(file,
                   {{behaviour, kShowcaseObject + 2}, {transform, kShowcaseObject + 1}, {gameObject, kShowcaseObject}});
}
} // namespace

void AddTweenScriptAssets(DemoFile& file)
{
    AddDemoScriptAsset(file, "TweenShowcase", kTweenShowcaseScript);
    AddDemoScriptAsset(file, "TweenPath", kTweenPathScript, kGamePluginsImage);
    AddDemoScriptAsset(file, "TweenEventComponent", kTweenEventScript, kGamePluginsImage);
    AddDemoScriptAsset(file, "Antialiasing", kAntialiasingScript, kGamePluginsImage);
    AddDemoScriptAsset(file, "JsonSelfCheckRunner", kJsonCheckScript, kGamePluginsImage);
}

void ListTweenScripts(MonoManager& manager, int32_t assetsFile)
{
    for (int64_t script :
         {kTweenShowcaseScript, kTweenPathScript, kTweenEventScript, kAntialiasingScript, kJsonCheckScript})
        manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, script));
}

bool WriteTweensScene(const std::string& path, int buildIndex)
{
    DemoFile file;
    AddSceneSettings(file, "level" + std::to_string(buildIndex));
    if (!AddCamera(file) || !AddJsonChecks(file))
    {
        PrintConsole("DemoDataBuilder: the tweens scene's camera effect or JSON checks could not be made\n");
        return false;
    }
    if (!AddSprites(file))
    {
        PrintConsole("DemoDataBuilder: the tweens scene's sprites could not be made\n");
        return false;
    }
    AddShowcase(file);
    AddLoop(file);
    return file.Write(path);
}
