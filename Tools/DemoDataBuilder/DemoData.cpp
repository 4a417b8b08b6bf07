// Authoring of the demo bundle.
#include "Tools/DemoDataBuilder/DemoData.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoBlink.h"
#include "Tools/DemoDataBuilder/DemoCanvasUI.h"
#include "Tools/DemoDataBuilder/DemoControls.h"
#include "Tools/DemoDataBuilder/DemoEventSystem.h"
#include "Tools/DemoDataBuilder/DemoMotes.h"
#include "Tools/DemoDataBuilder/DemoScrollList.h"
#include "Tools/DemoDataBuilder/DemoShowcase.h"
#include "Tools/DemoDataBuilder/DemoSounds.h"
#include "Tools/DemoDataBuilder/DemoSparks.h"
#include "Tools/DemoDataBuilder/DemoSpinner.h"
#include "Tools/DemoDataBuilder/DemoUIParts.h"
#include "Tools/DemoDataBuilder/ScriptsScene.h"
#include "Tools/DemoDataBuilder/ShadowsScene.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/DemoDataBuilder/StressScene.h"
#include "Tools/DemoDataBuilder/TweensScene.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "Game/Demo/DemoImage.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Managed/UI/UIImage.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/RenderLoops/LightVolumeGeometry.h"
#include "Runtime/Graphics/GUI/DrawGUITexture.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Graphics/GUI/GUITexture.h"
#include "Runtime/Graphics/Lighting/Lightmaps/LightmapSettings.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Graphics/Mesh/VertexChannelAccess.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Settings/GraphicsSettings.h"
#include "Runtime/Graphics/Settings/QualitySettings.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/ManagedApi/AnalyticsModule/Analytics.h"
#include "Runtime/Mono/ManagedApi/AnimationModule/AnimationEvent.h"
#include "Runtime/Mono/ManagedApi/AudioModule/AudioModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/ListedRecords.h"
#include "Runtime/Mono/ManagedApi/GameCenterModule/SocialTypes.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2DModuleImage.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"
#include "Runtime/Mono/ManagedApi/ScreenCaptureModule/ScreenCapture.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"
#include "Runtime/Mono/ManagedApi/UIModule/UIModuleImage.h"
#include "Runtime/Mono/ManagedApi/WebRequestModule/OrvixWebRequest.h"
#include "Runtime/Mono/ManagedApi/WebRequestWWWModule/WWW.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Services/ObjectPersistence.h"
#include "Runtime/Objects/Tags/TagManager.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistence/SerializedFileFormat.h"
#include "Runtime/Serialize/Persistence/SerializedFileWriter.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

const char kDemoFirstScenePath[] = "Assets/Scenes/Demo.orvix";

namespace DemoAuthoring
{
FileObjectReferences* s_FileReferences = nullptr;

std::vector<BuiltinShaderAsset>& BuiltinShaders()
{
    static std::vector<BuiltinShaderAsset> s_Assets;
    return s_Assets;
}

void AddBuiltinShaderNames(ScriptMapper& mapper, DemoFile& file)
{
    const int32_t defaultFile = file.AddExternal(kDefaultResourcesReference);
    const int32_t extraFile = file.AddExternal(kExtraResourcesReference);
    for (const BuiltinShaderAsset& asset : BuiltinShaders())
    {
        const int32_t fileIndex = asset.file == kBuiltinShaderDefaultResources ? defaultFile : extraFile;
        mapper.AddShader(PPtr<Shader>(s_FileReferences->Add(fileIndex, asset.localID)),
                         core::string(asset.shader.name.c_str()));
    }
}

Shader* MakeBuiltinShader(const BuiltinShaderAsset& asset)
{
    Shader* shader = Produce<Shader>();
    if (!AuthorShader(asset.shader, *shader))
    {
        DestroyAndFreeObject(shader);
        return nullptr;
    }
    return shader;
}

// made, when given, receives the shaders by local ID, for objects of the same file to refer to.
bool AddBuiltinShaders(DemoFile& file, BuiltinShaderFile which, std::map<int64_t, Shader*>* made = nullptr)
{
    for (const BuiltinShaderAsset& asset : BuiltinShaders())
    {
        if (asset.file != which)
            continue;
        Shader* shader = MakeBuiltinShader(asset);
        if (shader == nullptr)
            return false;
        file.Add(shader, asset.localID);
        if (made != nullptr)
            (*made)[asset.localID] = shader;
    }
    return true;
}

// The built-in shaders that are not among the default resources.
bool WriteBuiltinExtraResources(const std::string& path)
{
    DemoFile file;
    return AddBuiltinShaders(file, kBuiltinShaderExtraResources) && file.Write(path);
}

// The global managers' assets file, beside the global managers; the splash background lives there.
const int64_t kSplashBackgroundLocalID = 2;
const int kSplashBackgroundSize = 64;

void ApplyDemoSettings(int32_t slot, Object& manager, int32_t splashBackgroundID, bool withStressScene,
                       bool withShadowsScene)
{
    if (slot == kPlayerSettingsSlot)
    {
        PlayerSettings& settings = static_cast<PlayerSettings&>(manager);
        settings.companyName = "Orvix";
        settings.productName = "Orvix Demo";
        // The screen keeps its depth and stencil: the lit scene tests depth, and the first scene's
        // dropdown list clips its items through a stencil mask.
        settings.disableDepthAndStencilBuffers = false;
        // The splash runs its logo and fade phases while the first scene loads, over a square
        // background shown whole (aspect 1, the full UV rectangle).
        settings.m_ShowOrvixSplashScreen = true;
        settings.m_ShowOrvixSplashLogo = true;
        settings.m_SplashScreenLogos.clear();
        settings.m_SplashScreenBackgroundLandscape = PPtr<Object>(splashBackgroundID);
        settings.m_SplashScreenBackgroundLandscapeAspect = 1.0f;
        settings.m_SplashScreenBackgroundLandscapeUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    }
    else if (slot == kQualitySettingsSlot)
    {
        // "Medium": one pixel light, no multisampling.
        static_cast<QualitySettings&>(manager).m_CurrentQuality = 2;
    }
    else if (slot == kBuildSettingsSlot)
    {
        BuildSettings& build = static_cast<BuildSettings&>(manager);
        build.scenes.clear();
        build.scenes.push_back(core::string(kDemoFirstScenePath));
        if (withStressScene)
            build.scenes.push_back(core::string(kDemoStressScenePath));
        if (withShadowsScene)
            build.scenes.push_back(core::string(kDemoShadowsScenePath));
        build.scenes.push_back(core::string(kDemoScriptsScenePath));
        build.scenes.push_back(core::string(kDemoTweensScenePath));
        build.m_Version = kEngineVersionString;
        // The scripts scene's tappable disc hears the pointer through the mouse messages.
        build.usesOnMouseEvents = true;
        // A device build's order: OpenGL ES 3 where it can be made, else OpenGL ES 2, else Metal.
        // A list holding only OpenGL ES 2 keeps the player on it.
        build.m_GraphicsAPIs.clear();
        for (int32_t renderer : {kGfxRendererOpenGLES3x, kGfxRendererOpenGLES20, kGfxRendererMetal})
            build.m_GraphicsAPIs.push_back(renderer);
    }
    else if (slot == kTagManagerSlot && withStressScene)
    {
        SetStressSortingLayers(static_cast<TagManager&>(manager));
    }
}

// The graphics settings' built-in shaders, all in the extra resources: the light halos, the two
// deferred passes and the screen-space shadow collector.
void SetBuiltinShaders(GraphicsSettings& settings, DemoFile& file)
{
    const int32_t extraFile = file.AddExternal(kExtraResourcesReference);
    const std::pair<const char*, BuiltinShaderSettings*> named[] = {
        {"Hidden/Internal-Halo", &settings.m_LightHalo},
        {"Hidden/Internal-DeferredShading", &settings.m_Deferred},
        {"Hidden/Internal-DeferredReflections", &settings.m_DeferredReflections},
        {"Hidden/Internal-ScreenSpaceShadows", &settings.m_ScreenSpaceShadows}};
    for (const auto& [name, setting] : named)
        for (const BuiltinShaderAsset& asset : BuiltinShaders())
            if (asset.shader.name == name)
                setting->m_Shader = PPtr<Shader>(s_FileReferences->Add(extraFile, asset.localID));
}

// The scripting manager's assemblies: the engine's, whose lookups fall through to the modules that
// follow (core, animation, 2D and 3D physics, canvases, text, immediate-mode GUI, audio, screen capture,
// tiles, web requests, WWW, connect, Game Center), the UI package, and the demo's own scripts.
void SetDemoAssemblyNames(MonoManager& manager)
{
    manager.m_AssemblyNames.clear();
    manager.m_AssemblyTypes.clear();
    for (const char* name :
         {kEngineImage, kCoreModuleImage, kAnimationModuleImage, kPhysics2DModuleImage, kPhysicsModuleImage,
          kUIModuleImage, kTextRenderingModuleImage, kIMGUIModuleImage, kAudioModuleImage, kScreenCaptureModuleImage,
          kTilemapModuleImage, kWebRequestModuleImage, kWebRequestWWWModuleImage, kConnectModuleImage,
          kGameCenterModuleImage, kUIImage, kGamePluginsImage, kDemoImage})
    {
        manager.m_AssemblyNames.push_back(core::string(name));
        // 2: an engine assembly, 1: the game's (its plugins too).
        manager.m_AssemblyTypes.push_back(name == kDemoImage || name == kGamePluginsImage ? 1 : 2);
    }
}

// The assemblies and the scripts, which live in the global managers' assets file.
void SetDemoAssemblies(MonoManager& manager, int32_t assetsFile)
{
    SetDemoAssemblyNames(manager);
    manager.m_Scripts.clear();
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kSpawnerScriptLocalID));
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kClockScriptLocalID));
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kOrbitScriptLocalID));
    manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, kTouchLoggerScriptLocalID));
    ListInteractionScripts(manager, assetsFile);
    ListEventSystemScripts(manager, assetsFile);
    ListCanvasScripts(manager, assetsFile);
    ListUIPartScripts(manager, assetsFile);
    ListControlScripts(manager, assetsFile);
    ListLayoutScripts(manager, assetsFile);
    ListTweenScripts(manager, assetsFile);
    ListShowcaseScript(manager, assetsFile);
}

// Every project-wide manager this player has a class for, at local ID slot + 1. The shader list
// names the built-in shaders in their resource files.
void ApplyGameSettings(int32_t slot, Object& manager, const GameBundleDescription& game, DemoFile& file,
                       int32_t assetsFile);

// With a game description, its settings take the demo's place.
bool WriteGlobalManagers(const std::string& path, bool withStressScene, bool withShadowsScene,
                         const GameBundleDescription* game = nullptr)
{
    DemoFile file;
    const int32_t assetsFile = file.AddExternal(kGlobalManagerAssets);
    const int32_t splashBackgroundID = s_FileReferences->Add(assetsFile, kSplashBackgroundLocalID);
    for (int32_t slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        const ObjectTypeInfo* type = GetManagerTypeFromTable(slot);
        if (type == nullptr)
            continue;
        Object* manager = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        manager->SetDefaultValues();
        if (game != nullptr)
            ApplyGameSettings(slot, *manager, *game, file, assetsFile);
        else
            ApplyDemoSettings(slot, *manager, splashBackgroundID, withStressScene, withShadowsScene);
        if (slot == kScriptMapperSlot)
            AddBuiltinShaderNames(static_cast<ScriptMapper&>(*manager), file);
        if (slot == kGraphicsSettingsSlot)
            SetBuiltinShaders(static_cast<GraphicsSettings&>(*manager), file);
        if (slot == kMonoManagerSlot && game == nullptr)
            SetDemoAssemblies(static_cast<MonoManager&>(*manager), assetsFile);
        file.Add(manager, slot + 1);
    }
    return file.Write(path);
}

// A file whose first object is its (empty) preload list.
bool WritePreloadOnlyFile(const std::string& path, const char* name)
{
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName(name);
    file.Add(preload, 1);
    return file.Write(path);
}

// An opaque RGBA texture whose red grows to the right, green upwards and blue the other way, so
// that a picture of it shows its orientation and how much of it is shown.
Texture2D* MakeGradientTexture(const char* name, int size)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName(name);
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    uint8_t* pixels = data != nullptr ? data->GetImage(0) : nullptr;
    if (pixels == nullptr)
        return texture;
    const int last = size - 1;
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            uint8_t* pixel = pixels + 4 * (y * size + x);
            pixel[0] = static_cast<uint8_t>((255 * x + last / 2) / last);
            pixel[1] = static_cast<uint8_t>((255 * y + last / 2) / last);
            pixel[2] = static_cast<uint8_t>((255 * (2 * last - x - y) + last) / (2 * last));
            pixel[3] = 255;
        }
    }
    return texture;
}

// A script of the demo's assembly, by its class name.
void AddDemoScriptAsset(DemoFile& file, const char* className, int64_t localID, const char* image)
{
    MonoScript* script = Produce<MonoScript>();
    script->SetName(className);
    script->Init(core::string(), core::string(className), core::string(),
                 core::string(image != nullptr ? image : kDemoImage), false);
    file.Add(script, localID);
}

// The global managers' assets: the preload list (listing the assets) and the splash background.
bool WriteGlobalManagerAssets(const std::string& path)
{
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName(kGlobalManagerAssets);
    // An object of the file being written is its file index 0.
    preload->m_Assets.push_back(PPtr<Object>(s_FileReferences->Add(0, kSplashBackgroundLocalID)));
    file.Add(preload, 1);
    Texture2D* background = MakeGradientTexture("SplashBackground", kSplashBackgroundSize);
    // Clamped: repeating, the filtering at one edge would blend in the opposite edge's colours.
    if (background != nullptr)
        background->SetWrapMode(kTexWrapClamp);
    file.Add(background, kSplashBackgroundLocalID);
    AddDemoScriptAsset(file, "Spawner", kSpawnerScriptLocalID);
    AddDemoScriptAsset(file, "Clock", kClockScriptLocalID);
    AddDemoScriptAsset(file, "Orbit", kOrbitScriptLocalID);
    AddDemoScriptAsset(file, "TouchLogger", kTouchLoggerScriptLocalID);
    AddInteractionScriptAssets(file);
    AddEventSystemScriptAssets(file);
    AddCanvasScriptAssets(file);
    AddUIPartScriptAssets(file);
    AddControlScriptAssets(file);
    AddLayoutScriptAssets(file);
    AddTweenScriptAssets(file);
    AddShowcaseScriptAsset(file);
    return file.Write(path);
}

Camera* MakeOrthographicCamera(const ColorRGBA& background)
{
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(background);
    return camera;
}

// The scene's camera: orthographic with a half height of 5 units, clearing to its background colour,
// 10 units in front of the plane z = 0 and looking at it, with a GUI layer that draws the scene's
// legacy GUI elements over its image, and the scene's audio listener.
void AddFirstSceneCamera(DemoFile& file)
{
    const int64_t kGameObjectLocalID = 3, kTransformLocalID = 4, kCameraLocalID = 5, kGUILayerLocalID = 7,
                  kListenerLocalID = 8;
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName("Main Camera");
    gameObject->SetSelfActiveForLoading(true);
    Transform* transform = Produce<Transform>();
    transform->SetDefaultValues();
    transform->SetStagingValues(Vector3f(0, 0, -10), Quaternionf::identity, Vector3f::one);
    gameObject->AddComponentInternal(transform);
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetForceIntoRT(true); // frames pass an intermediate target and the final blit
    gameObject->AddComponentInternal(camera);
    GUILayer* layer = Produce<GUILayer>();
    layer->SetDefaultValues();
    gameObject->AddComponentInternal(layer);
    s_FileReferences->AddMade(*gameObject, kGameObjectLocalID);
    s_FileReferences->AddMade(*transform, kTransformLocalID);
    s_FileReferences->AddMade(*camera, kCameraLocalID);
    s_FileReferences->AddMade(*layer, kGUILayerLocalID);
    // Components go first: a game object's destruction leaves its components to their own.
    file.Add(layer, kGUILayerLocalID);
    AddDemoListener(*gameObject, kListenerLocalID, file);
    AddCameraRaycaster(file, *gameObject);
    file.Add(camera, kCameraLocalID);
    file.Add(transform, kTransformLocalID);
    file.Add(gameObject, kGameObjectLocalID);
}

// A flat piece in the z = 0 plane, as a script that cuts pieces writes its mesh: vertices, then
// triangles, then bounds.
Mesh* MakePieceMesh(const char* name, const std::vector<Vector3f>& positions, const std::vector<int32_t>& triangles)
{
    Mesh* mesh = Produce<Mesh>();
    mesh->SetName(name);
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetTriangles(0, triangles.data(), triangles.size());
    mesh->RecalculateBounds();
    return mesh;
}

// A regular pentagon of radius 1.5 round its centre, one corner up, as a fan of three triangles.
// Triangles wind clockwise as a camera looking along +z sees them: their front faces.
Mesh* MakePentagonMesh()
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < 5; ++i)
    {
        const float angle = 1.5707964f + float(i) * 1.2566371f;
        positions.push_back(Vector3f(1.5f * std::cos(angle), 1.5f * std::sin(angle), 0.0f));
    }
    return MakePieceMesh("Pentagon", positions, {0, 2, 1, 0, 3, 2, 0, 4, 3});
}

// A square of side 3 round its centre with a notch of 1 x 1 cut from the middle of its top edge:
// the band below the notch and the two towers beside it, two triangles each, clockwise.
Mesh* MakeNotchedSquareMesh()
{
    const std::vector<Vector3f> positions = {
        {-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 0.5f, 0},  {-1.5f, 0.5f, 0}, // band
        {-1.5f, 0.5f, 0},  {-0.5f, 0.5f, 0}, {-0.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}, // left tower
        {0.5f, 0.5f, 0},   {1.5f, 0.5f, 0},  {1.5f, 1.5f, 0},  {0.5f, 1.5f, 0},  // right tower
    };
    return MakePieceMesh("Notched Square", positions, {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6, 8, 10, 9, 8, 11, 10});
}

// The local IDs of one piece's objects in the first scene.
struct PieceIDs
{
    int64_t gameObject, transform, filter, renderer, mesh, material;
};

// An active game object at the position with its transform, then the component.
GameObject* MakeSceneObject(const char* name, const Vector3f& position, const Vector3f& scale,
                            Orvix::Component& element, Transform*& transformOut)
{
    return MakeSceneObject(name, position, Quaternionf::identity, scale, element, transformOut);
}

GameObject* MakeSceneObject(const char* name, const Vector3f& position, const Quaternionf& rotation,
                            const Vector3f& scale, Orvix::Component& element, Transform*& transformOut)
{
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    gameObject->SetSelfActiveForLoading(true);
    Transform* transform = Produce<Transform>();
    transform->SetDefaultValues();
    transform->SetStagingValues(position, rotation, scale);
    gameObject->AddComponentInternal(transform);
    gameObject->AddComponentInternal(&element);
    transformOut = transform;
    return gameObject;
}

// A game object at the position with a mesh filter showing the mesh and a mesh renderer drawing it
// with a material of the shader, its "_Color" the colour; the parts are handed back for writing.
GameObject* MakeMeshObject(const char* name, Mesh* mesh, Shader& shader, const ColorRGBA& color,
                           const Vector3f& position, const Vector3f& scale, MeshObjectParts& parts)
{
    parts.material = Material::CreateMaterial(&shader, 0);
    parts.material->SetName(name);
    FastPropertyName colorName;
    colorName.Init("_Color");
    parts.material->SetColor(colorName, color);
    parts.filter = Produce<MeshFilter>();
    parts.filter->SetDefaultValues();
    GameObject* gameObject = MakeSceneObject(name, position, scale, *parts.filter, parts.transform);
    parts.filter->SetMeshPointer(mesh);
    parts.renderer = Produce<MeshRenderer>();
    parts.renderer->SetDefaultValues();
    parts.renderer->SetMaterialCount(1);
    parts.renderer->SetMaterialID(0, parts.material->GetInstanceID());
    gameObject->AddComponentInternal(parts.renderer);
    return gameObject;
}

void AddSceneSettings(DemoFile& file, const std::string& levelName, void (*adjust)(RenderSettings&))
{
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName(levelName.c_str());
    file.Add(preload, 1);
    LightmapSettings* lightmaps = Produce<LightmapSettings>();
    lightmaps->SetDefaultValues();
    file.Add(lightmaps, 2);
    RenderSettings* settings = Produce<RenderSettings>();
    settings->SetDefaultValues();
    settings->m_Fog = false;
    settings->m_SkyboxMaterial = PPtr<Object>();
    if (adjust != nullptr)
        adjust(*settings);
    file.Add(settings, 6);
}

void AddMadeObjects(DemoFile& file, std::initializer_list<std::pair<Object*, int64_t>> objects)
{
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}

GameObject* AddMeshObject(DemoFile& file, const char* name, Mesh& mesh, Shader& shader, const ColorRGBA& color,
                          const Vector3f& position, const Vector3f& scale, int64_t firstID,
                          std::initializer_list<std::pair<Orvix::Component*, int64_t>> detached)
{
    MeshObjectParts parts;
    GameObject* gameObject = MakeMeshObject(name, &mesh, shader, color, position, scale, parts);
    if (detached.size() != 0)
    {
        s_FileReferences->AddMade(*gameObject, firstID);
        AttachDetached(file, *gameObject, detached);
    }
    AddMadeObjects(file, {{parts.renderer, firstID + 3},
                          {parts.filter, firstID + 2},
                          {parts.transform, firstID + 1},
                          {gameObject, firstID},
                          {parts.material, firstID + 4}});
    return gameObject;
}

// A piece: a game object at the position with a mesh filter showing the mesh and a mesh renderer
// drawing it with an "Unlit/Color" material of the colour. The built-in shader is made here only to
// give the material its properties; the material names the extra resources' shader. Extra
// components, set up detached, join the game object before it is written; they are put in its list
// without the awakening an addition brings (the player awakens them as it loads the scene).
typedef std::vector<std::pair<Orvix::Component*, int64_t>> ExtraComponents;

// `later`: components listed and referenced now, written by the caller once they are complete.
// `child`: a transform, known to the file's references, listed among the new transform's children.
MeshObjectParts AddPiece(DemoFile& file, const char* name, Mesh* mesh, const ColorRGBA& color, const Vector3f& position,
                         const PieceIDs& ids, Shader& unlitColor, const ExtraComponents& extras = {},
                         const ExtraComponents& later = {}, Transform* child = nullptr)
{
    MeshObjectParts parts;
    GameObject* gameObject = MakeMeshObject(name, mesh, unlitColor, color, position, Vector3f::one, parts);
    if (child != nullptr)
        parts.transform->GetChildrenInternal().push_back(child);
    Material* material = parts.material;
    MeshFilter* filter = parts.filter;
    MeshRenderer* renderer = parts.renderer;
    Transform* transform = parts.transform;
    for (const auto& extra : extras)
        gameObject->AddComponentToList(extra.first);
    for (const auto& extra : later)
    {
        gameObject->AddComponentToList(extra.first);
        s_FileReferences->AddMade(*extra.first, extra.second);
    }

    std::vector<std::pair<Object*, int64_t>> objects = {
        {renderer, ids.renderer}, {filter, ids.filter}, {transform, ids.transform}};
    for (const auto& extra : extras)
        objects.push_back(extra);
    objects.insert(objects.end(), {{gameObject, ids.gameObject}, {mesh, ids.mesh}, {material, ids.material}});
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
    return parts;
}

// Components set up detached, then put in the game object's list without the awakening an addition
// brings (a collider or joint would try to build solver objects at once); the player awakens them
// when it loads the scene.
void AttachDetached(DemoFile& file, GameObject& gameObject,
                    std::initializer_list<std::pair<Orvix::Component*, int64_t>> components)
{
    for (const auto& component : components)
    {
        gameObject.AddComponentToList(component.first);
        s_FileReferences->AddMade(*component.first, component.second);
        file.Add(component.first, component.second);
    }
}

// The rope: three links hung one below another from a fixed point at (-2.5, 4), above the pentagon,
// 0.6 apart; each a grey quad with a small disc collider, a body and a spring to the link above (the
// first to the fixed point, without connected body), damped so that their bounce dies down. Returns
// the last link, which the pentagon hangs from.
Rigidbody2D* AddFirstSceneRope(DemoFile& file, Shader& unlitColor)
{
    // Clear of the local IDs of the scene's other objects.
    const int64_t kFirstLocalID = 100, kMeshLocalID = 140, kMaterialLocalID = 141;
    const Vector2f kFixedPoint(-2.5f, 4.0f);
    const float kSpacing = 0.6f, kHalfSide = 0.15f;
    Mesh* quad = MakePieceMesh("Rope Link",
                               {{-kHalfSide, -kHalfSide, 0},
                                {kHalfSide, -kHalfSide, 0},
                                {kHalfSide, kHalfSide, 0},
                                {-kHalfSide, kHalfSide, 0}},
                               {0, 2, 1, 0, 3, 2});
    Material* grey = Material::CreateMaterial(&unlitColor, 0);
    grey->SetName("Rope Link");
    FastPropertyName colorName;
    colorName.Init("_Color");
    grey->SetColor(colorName, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    s_FileReferences->AddMade(*quad, kMeshLocalID);
    s_FileReferences->AddMade(*grey, kMaterialLocalID);
    Rigidbody2D* previous = nullptr;
    for (int link = 0; link < 3; ++link)
    {
        const int64_t id = kFirstLocalID + 10 * link;
        const std::string name = "Rope Link " + std::to_string(link + 1);
        GameObject* gameObject = Produce<GameObject>();
        gameObject->SetDefaultValues();
        gameObject->SetName(name.c_str());
        Transform* transform = Produce<Transform>();
        transform->SetDefaultValues();
        transform->SetStagingValues(Vector3f(kFixedPoint.x, kFixedPoint.y - kSpacing * float(link + 1), 0.0f),
                                    Quaternionf::identity, Vector3f::one);
        MeshFilter* filter = Produce<MeshFilter>();
        filter->SetDefaultValues();
        filter->SetMeshPointer(quad);
        MeshRenderer* renderer = Produce<MeshRenderer>();
        renderer->SetDefaultValues();
        renderer->SetMaterialCount(1);
        renderer->SetMaterialID(0, grey->GetInstanceID());
        Rigidbody2D* body = Produce<Rigidbody2D>();
        body->SetDefaultValues();
        body->SetLinearDrag(1.5f);
        body->SetAngularDrag(0.5f);
        CircleCollider2D* disc = Produce<CircleCollider2D>();
        disc->SetDefaultValues();
        disc->SetRadius(0.2f);
        SpringJoint2D* spring = Produce<SpringJoint2D>();
        spring->SetDefaultValues();
        spring->SetFrequency(4.0f);
        spring->SetDampingRatio(0.3f);
        if (previous != nullptr)
            spring->SetConnectedBody(PPtr<Rigidbody2D>(previous));
        else
            spring->SetConnectedAnchor(kFixedPoint);
        s_FileReferences->AddMade(*gameObject, id);
        // Components go first: a game object's destruction leaves its components to their own.
        AttachDetached(file, *gameObject,
                       {{transform, id + 1},
                        {filter, id + 2},
                        {renderer, id + 3},
                        {body, id + 4},
                        {disc, id + 5},
                        {spring, id + 6}});
        gameObject->SetSelfActiveForLoading(true);
        file.Add(gameObject, id);
        previous = body;
    }
    file.Add(quad, kMeshLocalID);
    file.Add(grey, kMaterialLocalID);
    return previous;
}

// What hangs the pentagon from the rope's last link by its top corner: a body, a polygon collider of
// its outline and a spring to the link, which measures its length from where both start.
ExtraComponents MakeHangingComponents(Rigidbody2D& lastLink)
{
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    body->SetLinearDrag(1.5f);
    body->SetAngularDrag(0.5f);
    PolygonCollider2D* outline = Produce<PolygonCollider2D>();
    outline->SetDefaultValues();
    Vector2f corners[5];
    for (int i = 0; i < 5; ++i)
    {
        const float angle = 1.5707964f + float(i) * 1.2566371f;
        corners[i] = Vector2f(1.5f * std::cos(angle), 1.5f * std::sin(angle));
    }
    outline->GetPolygonForEditing().SetPath(0, corners, 5);
    SpringJoint2D* spring = Produce<SpringJoint2D>();
    spring->SetDefaultValues();
    spring->SetFrequency(4.0f);
    spring->SetDampingRatio(0.3f);
    spring->SetAnchor(Vector2f(0.0f, 1.5f));
    spring->SetConnectedBody(PPtr<Rigidbody2D>(&lastLink));
    return {{body, 26}, {outline, 27}, {spring, 28}};
}

// A built-in shader of the extra resources, made here to give materials its properties; the file
// refers to the extra resources' own. Null (reported) when the list has none of that name.
Shader* MakeExtraResourcesShader(DemoFile& file, const char* name, const char* user)
{
    const BuiltinShaderAsset* asset = nullptr;
    for (const BuiltinShaderAsset& candidate : BuiltinShaders())
        if (candidate.shader.name == name)
            asset = &candidate;
    Shader* shader = asset != nullptr ? MakeBuiltinShader(*asset) : nullptr;
    if (shader == nullptr)
    {
        PrintConsole("DemoDataBuilder: no %s shader for %s\n", name, user);
        return nullptr;
    }
    shader->AwakeAfterLoad(0);
    s_FileReferences->AddStandIn(*shader, file.AddExternal(kExtraResourcesReference), asset->localID);
    return shader;
}

// The ground the loose pieces fall onto: a strip 20 units wide (a 16:9 screen shows 17.8 of them)
// and 0.3 high, its top at y = -1.7, above the label and the score line's panel.
const float kGroundTop = -1.7f, kGroundHalfWidth = 10.0f, kGroundHalfHeight = 0.15f;

// What makes the notched square fall: a body and a polygon collider of its outline, notch and all
// (counter-clockwise from the bottom left corner), which the collider cuts into convex pieces.
ExtraComponents MakeFallingSquareComponents()
{
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    PolygonCollider2D* outline = Produce<PolygonCollider2D>();
    outline->SetDefaultValues();
    const Vector2f corners[8] = {{-1.5f, -1.5f}, {1.5f, -1.5f}, {1.5f, 1.5f},  {0.5f, 1.5f},
                                 {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, 1.5f}, {-1.5f, 1.5f}};
    outline->GetPolygonForEditing().SetPath(0, corners, 8);
    return {{body, 200}, {outline, 201}};
}

const float kDiscRadius = 0.6f;

// A disc of radius 0.6 round its centre as a fan of 24 triangles, clockwise.
Mesh* MakeDiscMesh()
{
    const int segments = 24;
    std::vector<Vector3f> positions = {Vector3f::zero};
    std::vector<int32_t> triangles;
    for (int i = 0; i < segments; ++i)
    {
        const float angle = 6.2831855f * float(i) / float(segments);
        positions.push_back(Vector3f(kDiscRadius * std::cos(angle), kDiscRadius * std::sin(angle), 0.0f));
        triangles.insert(triangles.end(), {0, 1 + (i + 1) % segments, 1 + i});
    }
    return MakePieceMesh("Disc", positions, triangles);
}

// What makes the disc fall: a body and a circle collider of its radius.
ExtraComponents MakeFallingDiscComponents()
{
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    CircleCollider2D* circle = Produce<CircleCollider2D>();
    circle->SetDefaultValues();
    circle->SetRadius(kDiscRadius);
    return {{body, 216}, {circle, 217}};
}

Mesh* MakeGroundMesh()
{
    return MakePieceMesh("Ground",
                         {{-kGroundHalfWidth, -kGroundHalfHeight, 0},
                          {kGroundHalfWidth, -kGroundHalfHeight, 0},
                          {kGroundHalfWidth, kGroundHalfHeight, 0},
                          {-kGroundHalfWidth, kGroundHalfHeight, 0}},
                         {0, 2, 1, 0, 3, 2});
}

// The ground's box collider, without a body: it joins the world's static ground body.
ExtraComponents MakeGroundComponents()
{
    BoxCollider2D* box = Produce<BoxCollider2D>();
    box->SetDefaultValues();
    box->SetSize(Vector2f(2.0f * kGroundHalfWidth, 2.0f * kGroundHalfHeight));
    return {{box, 226}};
}

// The pieces in front of the camera: a red pentagon on the left, hanging from the rope; a blue
// notched square on the right and a green disc between them, which fall onto the grey ground and
// come to rest there (the square from 0.2 above it, the disc from above the light).
void AddFirstScenePieces(DemoFile& file, const DemoSources& sources)
{
    Shader* shader = MakeExtraResourcesShader(file, "Unlit/Color", "the first scene's pieces");
    if (shader == nullptr)
        return;
    Rigidbody2D* lastLink = AddFirstSceneRope(file, *shader);
    // The motes glint along the pentagon's edges, a child of it.
    const FirstSceneMotes motes = MakeFirstSceneMotes(file);
    const MeshObjectParts pentagon =
        AddPiece(file, "Pentagon", MakePentagonMesh(), ColorRGBA(1, 0, 0, 1), Vector3f(-2.5f, 0, 0),
                 PieceIDs{20, 21, 22, 23, 24, 25}, *shader, MakeHangingComponents(*lastLink), {}, motes.transform);
    WriteFirstSceneMotes(file, motes, *pentagon.transform, *pentagon.renderer);
    // The square's click trigger (hiding it) names the square, so it is written after it.
    MonoBehaviour* squareTrigger = MakeSquareTrigger(file);
    AddPiece(file, "Notched Square", MakeNotchedSquareMesh(), ColorRGBA(0, 0, 1, 1), Vector3f(2.5f, 0, 0),
             PieceIDs{30, 31, 32, 33, 34, 35}, *shader, MakeFallingSquareComponents(),
             {{sources.tick, kTickSourceLocalID}, {squareTrigger, SquareTriggerLocalID()}});
    DescribeSquareTrigger(file, *squareTrigger);
    // Local IDs from 210, clear of the rope's and the line's.
    AddPiece(file, "Disc", MakeDiscMesh(), ColorRGBA(0, 0.8f, 0, 1), Vector3f(0, 3, 0),
             PieceIDs{210, 211, 212, 213, 214, 215}, *shader, MakeFallingDiscComponents());
    AddPiece(file, "Ground", MakeGroundMesh(), ColorRGBA(0.4f, 0.4f, 0.4f, 1),
             Vector3f(0, kGroundTop - kGroundHalfHeight, 0), PieceIDs{220, 221, 222, 223, 224, 225}, *shader,
             MakeGroundComponents(), {{sources.chime, kChimeSourceLocalID}});
    file.KeepUntilWritten(shader);
}

// A 4 x 4 opaque white texture.
Texture2D* MakeWhiteTexture()
{
    const int size = 4;
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("White");
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    texture->SetWrapMode(kTexWrapClamp);
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    if (uint8_t* pixels = data != nullptr ? data->GetImage(0) : nullptr)
        std::memset(pixels, 0xFF, size_t(4 * size * size));
    return texture;
}

// The rope drawn as a line along its links to the body it holds: a world-space line renderer
// through the fixed point at (-2.5, 4), the middle link and the last link, on to the pentagon's top
// corner where the pentagon comes to rest (1.25: the springs' stretch under its weight lowers it from
// 1.5), 0.2 wide, white at the fixed point to yellow at the pentagon, with two corner vertices at its
// joints, drawn with the "Sprites/Default" material.
void AddFirstSceneRopeLine(DemoFile& file)
{
    const int64_t kGameObjectLocalID = 150, kTransformLocalID = 151, kRendererLocalID = 152, kMaterialLocalID = 153,
                  kTextureLocalID = 154;
    Shader* shader = MakeExtraResourcesShader(file, "Sprites/Default", "the first scene's rope line");
    if (shader == nullptr)
        return;
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Rope Line");
    // The line's colours come from its vertices; the material's texture is plain white (the
    // shader's "white" default is not bound on every device).
    Texture2D* white = MakeWhiteTexture();
    if (white != nullptr)
    {
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        material->SetTexture(mainTex, white);
    }

    LineRenderer* line = Produce<LineRenderer>();
    line->SetDefaultValues();
    const Vector3f points[4] = {{-2.5f, 4.0f, 0.0f}, {-2.5f, 2.8f, 0.0f}, {-2.5f, 2.2f, 0.0f}, {-2.5f, 1.25f, 0.0f}};
    line->SetPositions(points, 4);
    LineParameters& parameters = line->EditParameters();
    parameters.widthMultiplier = 0.2f;
    parameters.numCornerVertices = 2;
    const GradientColorKey colors[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(1, 1, 0, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    parameters.colorGradient.SetColorKeys(colors, 2);
    parameters.colorGradient.SetAlphaKeys(alphas, 2);
    line->SetMaterialCount(1);
    line->SetMaterialID(0, material->GetInstanceID());
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Rope Line", Vector3f::zero, Vector3f::one, *line, transform);

    const std::pair<Object*, int64_t> objects[] = {{line, kRendererLocalID},
                                                   {transform, kTransformLocalID},
                                                   {gameObject, kGameObjectLocalID},
                                                   {material, kMaterialLocalID},
                                                   {white, kTextureLocalID}};
    for (const auto& object : objects)
        if (object.first != nullptr)
            s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        if (object.first != nullptr)
            file.Add(object.first, object.second);
    file.KeepUntilWritten(shader);
}

// A 16 x 16 panel: a 3-texel light frame round a dark, half-see-through middle.
Texture2D* MakePanelTexture()
{
    const int size = 16, frame = 3;
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName("Panel");
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    texture->SetWrapMode(kTexWrapClamp);
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    uint8_t* pixels = data != nullptr ? data->GetImage(0) : nullptr;
    for (int y = 0; pixels != nullptr && y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
            uint8_t* pixel = pixels + 4 * (y * size + x);
            pixel[0] = edge ? 230 : 20;
            pixel[1] = edge ? 200 : 20;
            pixel[2] = edge ? 60 : 40;
            pixel[3] = edge ? 255 : 160;
        }
    return texture;
}

// The score line's legacy GUI: the text "Score 0" in whole screen pixels, right-aligned at the top
// right in the built-in font at size 10, and a bordered 16 x 16 panel in the bottom right corner;
// both clear of the rope that hangs at the top left.
void AddFirstSceneGUI(DemoFile& file)
{
    Texture2D* panel = MakePanelTexture();
    if (panel == nullptr)
        return;
    GUITexture* texture = Produce<GUITexture>();
    texture->SetDefaultValues();
    texture->m_Texture = PPtr<Object>(panel->GetInstanceID());
    // No scale: the inset alone sizes it, 2 pixels in from the bottom right corner.
    texture->m_PixelInset = Rectf(-18.0f, 2.0f, 16.0f, 16.0f);
    texture->m_LeftBorder = texture->m_RightBorder = texture->m_TopBorder = texture->m_BottomBorder = 3;
    Transform* panelTransform = nullptr;
    GameObject* panelObject =
        MakeSceneObject("Panel", Vector3f(1.0f, 0.0f, 0.0f), Vector3f::zero, *texture, panelTransform);

    TextRenderingPrivate::GUIText* text = Produce<TextRenderingPrivate::GUIText>();
    text->SetDefaultValues();
    text->m_Text = "Score 0";
    text->m_FontSize = 10;
    // Upper right anchor, right-aligned: the text ends 2 pixels in from the corner; its line starts a
    // pixel above the top, the space above its capitals, so that on a screen as small as 64 x 64 the
    // capitals end above the corner camera's viewport.
    text->m_Anchor = 2;
    text->m_Alignment = 2;
    text->m_PixelOffset = Vector2f(-2.0f, 1.0f);
    Transform* textTransform = nullptr;
    GameObject* textObject = MakeSceneObject("Score", Vector3f(1.0f, 1.0f, 1.0f), Vector3f::one, *text, textTransform);

    const std::pair<Object*, int64_t> objects[] = {{texture, 42}, {panelTransform, 41}, {panelObject, 40}, {panel, 43},
                                                   {text, 52},    {textTransform, 51},  {textObject, 50}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}

// A yellow point light of range 2 above the pieces, between them and below the score line, drawing
// its halo (the pieces are unlit, so the glow is all it shows).
void AddFirstSceneLight(DemoFile& file)
{
    const int64_t kGameObjectLocalID = 80, kTransformLocalID = 81, kLightLocalID = 82;
    Light* light = Produce<Light>();
    light->SetDefaultValues();
    light->SetType(kLightPoint);
    light->SetColor(ColorRGBA(1.0f, 1.0f, 0.0f, 1.0f));
    light->SetRange(2.0f);
    light->SetDrawHalo(true);
    Transform* transform = nullptr;
    GameObject* gameObject =
        MakeSceneObject("Halo Light", Vector3f(0.0f, 2.0f, 0.0f), Vector3f::one, *light, transform);
    const std::pair<Object*, int64_t> objects[] = {
        {light, kLightLocalID}, {transform, kTransformLocalID}, {gameObject, kGameObjectLocalID}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}

// The label below the pieces: a text mesh in the built-in font, centred on its game object at
// (-1.3, -3.4), drawn by a mesh renderer with the font's material. Its line is 1.12 units high, which
// the demo's 1280 x 720 screen (72 pixels a unit) shows 80 pixels high: the glyphs are rasterised at
// that size (font size 80, 0.014 units a pixel of it), not at the font's 16 and magnified. Its bold
// word and its star (which the system's fallback faces give) are laid out when the scene loads.
void AddFirstSceneLabel(DemoFile& file)
{
    const int64_t kGameObjectLocalID = 60, kTransformLocalID = 61, kTextMeshLocalID = 62, kRendererLocalID = 63;
    const int32_t builtinFile = file.AddExternal(kDefaultResourcesReference);
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName("Level Label");
    gameObject->SetSelfActiveForLoading(true);
    Transform* transform = Produce<Transform>();
    transform->SetDefaultValues();
    transform->SetStagingValues(Vector3f(-1.3f, -3.4f, 0), Quaternionf::identity, Vector3f::one);
    gameObject->AddComponentInternal(transform);
    MeshRenderer* renderer = Produce<MeshRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, s_FileReferences->Add(builtinFile, kBuiltinFontMaterialLocalID));
    gameObject->AddComponentInternal(renderer);
    TextMesh* label = Produce<TextMesh>();
    label->SetDefaultValues();
    // The star, U+2605, in UTF-8.
    label->SetStoredText("<b>Level</b> 1 \xE2\x98\x85");
    label->SetFont(s_FileReferences->Add(builtinFile, kBuiltinFontLocalID));
    // Left of centre, clear of the score line's panel; 80 x 0.1 x 0.14 = 1.12 units a line.
    label->m_FontSize = 80;
    label->m_CharacterSize = 0.14f;
    label->m_Anchor = 4;
    label->m_Alignment = 1;
    gameObject->AddComponentInternal(label);

    const std::pair<Object*, int64_t> objects[] = {{label, kTextMeshLocalID},
                                                   {renderer, kRendererLocalID},
                                                   {transform, kTransformLocalID},
                                                   {gameObject, kGameObjectLocalID}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}

// A rectangle of a texture as a sprite of that many pixels per unit, pivot in the centre: a quad
// of two triangles whose texture coordinates the player generates.
Sprite* MakeTextureSprite(const char* name, PPtr<Texture2D> texture, const Rectf& rect, float pixelsPerUnit)
{
    Sprite* sprite = Produce<Sprite>();
    sprite->SetName(name);
    const float halfWidth = 0.5f * rect.width / pixelsPerUnit, halfHeight = 0.5f * rect.height / pixelsPerUnit;
    sprite->SetRect(rect);
    sprite->SetPixelsToUnits(pixelsPerUnit);
    sprite->SetPivot(Vector2f(0.5f, 0.5f));
    SpriteRenderData& data = sprite->GetRenderData();
    data.texture = texture;
    data.textureRect = rect;
    // Positions in units back to texture pixels: u = x * pixels per unit + the rectangle's centre.
    data.uvTransform = Vector4f(pixelsPerUnit, rect.x + 0.5f * rect.width, pixelsPerUnit, rect.y + 0.5f * rect.height);
    data.ResizeVertices(4);
    data.ResizeIndices(6);
    SharedGeometry* geometry = data.AcquireUniqueGeometry();
    StrideIterator<Vector3f> positions = GetChannelIterator<Vector3f>(geometry->m_VertexData, kShaderChannelVertex);
    const Vector3f corners[4] = {{-halfWidth, -halfHeight, 0},
                                 {halfWidth, -halfHeight, 0},
                                 {halfWidth, halfHeight, 0},
                                 {-halfWidth, halfHeight, 0}};
    for (int i = 0; i < 4; ++i)
        positions[i] = corners[i];
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(geometry->m_IndexBuffer.data(), indices, sizeof(indices));
    SubMesh quad;
    quad.indexCount = 6;
    quad.vertexCount = 4;
    quad.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(halfWidth, halfHeight, 0));
    geometry->m_SubMeshes.clear();
    geometry->m_SubMeshes.push_back(quad);
    geometry->Release();
    return sprite;
}

// The sprites' 16 x 16 texture, drawn texel for texel (no filtering): a 4-texel orange frame round
// a middle whose left half is teal, its right half purple below and yellow above, so that a
// picture of it shows its mirroring; no texel is near white.
Texture2D* MakeNearestTexture(const char* name, int size, uint8_t*& pixels)
{
    pixels = nullptr;
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName(name);
    if (!texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetFilterMode(kTexFilterNearest);
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    pixels = data != nullptr ? data->GetImage(0) : nullptr;
    return texture;
}

Texture2D* MakeSpritesTexture()
{
    const int size = 16, frame = 4;
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture("Sprites", size, pixels);
    if (texture == nullptr)
        return nullptr;
    const uint8_t orange[3] = {240, 150, 30}, teal[3] = {40, 170, 170}, purple[3] = {150, 60, 190},
                  yellow[3] = {230, 210, 40};
    for (int y = 0; pixels != nullptr && y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const bool edge = x < frame || y < frame || x >= size - frame || y >= size - frame;
            const uint8_t* colour = edge ? orange : x < size / 2 ? teal : y < size / 2 ? purple : yellow;
            uint8_t* pixel = pixels + 4 * (y * size + x);
            std::memcpy(pixel, colour, 3);
            pixel[3] = 255;
        }
    return texture;
}

// One sprite renderer of the first scene, drawing with the sprites' material. The draw mode and
// size are set before the sprite (whose first assignment sets the size to its natural one), then
// the size again: set after the sprite, a draw mode would rescale the transform to keep the
// drawn size.
void AddSceneSprite(DemoFile& file, const SceneSprite& entry, Material& material, int64_t localID,
                    std::initializer_list<std::pair<Orvix::Component*, int64_t>> detached)
{
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, material.GetInstanceID());
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject(entry.name, entry.position, Vector3f::one, *renderer, transform);
    renderer->SetDrawMode(entry.drawMode);
    renderer->SetSprite(entry.sprite->GetInstanceID());
    renderer->SetSize(entry.size);
    renderer->SetFlipX(entry.flip);
    renderer->SetFlipY(entry.flip);
    renderer->SetColor(entry.color);
    const std::pair<Object*, int64_t> objects[] = {
        {renderer, localID + 2}, {transform, localID + 1}, {gameObject, localID}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    if (detached.size() != 0)
        AttachDetached(file, *gameObject, detached);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}

// An overlay canvas scaling with the screen, with a graphic raycaster, "Panel" and "Label" children
// with their canvas renderers and the clipped raw image of DemoCanvasUI.
GameObject* MakeOverlayCanvas(UI::RectTransform*& canvasRect, UI::Canvas*& canvas)
{
    GameObject* canvasObject = Produce<GameObject>();
    canvasObject->SetDefaultValues();
    canvasObject->SetName("Canvas");
    canvasObject->SetSelfActiveForLoading(true);
    canvasRect = Produce<UI::RectTransform>();
    canvasRect->SetDefaultValues();
    canvasObject->AddComponentInternal(canvasRect);
    canvas = Produce<UI::Canvas>();
    canvas->m_RenderMode = UI::kCanvasScreenSpaceOverlay;
    canvasObject->AddComponentInternal(canvas);
    return canvasObject;
}

GameObject* MakeCanvasChild(const char* name, UI::RectTransform& canvasRect, UI::RectTransform*& rect,
                            UI::CanvasRenderer*& renderer)
{
    GameObject* child = Produce<GameObject>();
    child->SetDefaultValues();
    child->SetName(name);
    child->SetSelfActiveForLoading(true);
    rect = Produce<UI::RectTransform>();
    rect->SetDefaultValues();
    child->AddComponentInternal(rect);
    rect->SetParentInternal(&canvasRect);
    canvasRect.GetChildrenInternal().push_back(rect);
    renderer = Produce<UI::CanvasRenderer>();
    child->AddComponentInternal(renderer);
    return child;
}

void AddFirstSceneCanvas(DemoFile& file, const UISprites& sprites)
{
    const int64_t kCanvasObjectID = 7600, kCanvasRectID = 7601, kCanvasID = 7602;
    UI::RectTransform* canvasRect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* canvasObject = MakeOverlayCanvas(canvasRect, canvas);
    std::vector<std::pair<Object*, int64_t>> objects = {
        {canvas, kCanvasID}, {canvasRect, kCanvasRectID}, {canvasObject, kCanvasObjectID}};
    // The panel first: the canvas draws its children in order, and the label lies on it.
    const struct
    {
        const char* name;
        int64_t localID;
    } kChildren[] = {{"Panel", 7603}, {"Label", 7606}};
    GameObject* children[2] = {};
    UI::RectTransform* childRects[2] = {};
    for (int index = 0; index < 2; ++index)
    {
        UI::CanvasRenderer* renderer = nullptr;
        const int64_t id = kChildren[index].localID;
        children[index] = MakeCanvasChild(kChildren[index].name, *canvasRect, childRects[index], renderer);
        objects.insert(objects.begin(), {{renderer, id + 2}, {childRects[index], id + 1}});
        objects.push_back({children[index], id});
    }
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    AddCanvasScaler(file, *canvasObject);
    AddCanvasRaycaster(file, *canvasObject);
    if (sprites.panel != nullptr)
        AddPanelImage(file, *children[0], *childRects[0], sprites);
    AddClippedRawImage(file, *canvasRect);
    AddCanvasControls(file, *canvasRect, sprites, AddLabelText(file, *children[1], *childRects[1]));
    AddCanvasScrollList(file, *canvasRect, sprites);
    AddCanvasIcons(file, *canvasRect, sprites);
    // Components go first: a game object's destruction leaves its components to their own.
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}

// The sprites: a 16 x 16 texture "Sprites" at 20 pixels per unit (0.8 units, about 5 pixels of a
// 64x64 screen) cut into three sprites (the whole of it, simple; the whole of it with 4-texel
// borders; its 8 x 8 middle, to tile) and four sprite renderers of the "Sprites/Default" material in
// a row across the free band between the ground and the label, centred 2.4125 units below the middle
// (a whole number of 64x64 screen pixels, clear of the ground above), 0.8 units high: the whole
// sprite at x = -4.45; the same mirrored both ways and tinted (1, 0.5, 0.5) at x = -3.5; the
// bordered sprite as a nine-patch three sprites wide and one high (2.4 x 0.8) at x = -1.65; the
// middle tiled two by two (0.8 x 0.8) at x = 0.9.
void AddFirstSceneSprites(DemoFile& file)
{
    const int64_t kTextureLocalID = 250, kSpriteLocalID = 251, kFrameSpriteLocalID = 252, kTileSpriteLocalID = 253,
                  kMaterialLocalID = 254, kFirstRendererLocalID = 260;
    Texture2D* texture = MakeSpritesTexture();
    if (texture == nullptr)
        return;
    Shader* shader = MakeExtraResourcesShader(file, "Sprites/Default", "the first scene's sprites");
    if (shader == nullptr)
    {
        DestroyAndFreeObject(texture);
        return;
    }
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Sprites");
    // The renderers' own property blocks name their sprites' texture too, the same one.
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, texture);
    const float pixelsPerUnit = 20.0f;
    const PPtr<Texture2D> reference(texture->GetInstanceID());
    Sprite* whole = MakeTextureSprite("Sprite", reference, Rectf(0, 0, 16, 16), pixelsPerUnit);
    Sprite* frame = MakeTextureSprite("Sprite Frame", reference, Rectf(0, 0, 16, 16), pixelsPerUnit);
    frame->SetBorder(Vector4f(4, 4, 4, 4));
    Sprite* tile = MakeTextureSprite("Sprite Tile", reference, Rectf(4, 4, 8, 8), pixelsPerUnit);
    const std::pair<Object*, int64_t> assets[] = {{texture, kTextureLocalID},
                                                  {whole, kSpriteLocalID},
                                                  {frame, kFrameSpriteLocalID},
                                                  {tile, kTileSpriteLocalID},
                                                  {material, kMaterialLocalID}};
    for (const auto& asset : assets)
        s_FileReferences->AddMade(*asset.first, asset.second);

    const ColorRGBA white(1, 1, 1, 1);
    const SceneSprite sprites[] = {
        {"Sprite", whole, Vector3f(-4.45f, -2.4125f, 0), kSpriteRendererDrawSimple, Vector2f(0.8f, 0.8f), false, white},
        {"Sprite Mirrored", whole, Vector3f(-3.5f, -2.4125f, 0), kSpriteRendererDrawSimple, Vector2f(0.8f, 0.8f), true,
         ColorRGBA(1.0f, 0.5f, 0.5f, 1.0f)},
        {"Sprite Nine-Patch", frame, Vector3f(-1.65f, -2.4125f, 0), kSpriteRendererDrawNinePatch, Vector2f(2.4f, 0.8f),
         false, white},
        {"Sprite Tiled", tile, Vector3f(0.9f, -2.4125f, 0), kSpriteRendererDrawTiled, Vector2f(0.8f, 0.8f), false,
         white},
    };
    for (size_t i = 0; i < sizeof(sprites) / sizeof(sprites[0]); ++i)
        AddSceneSprite(file, sprites[i], *material, kFirstRendererLocalID + 10 * int64_t(i));
    AddFirstSceneSpinner(file, *whole, *material);
    AddFirstSceneBeacon(file, *whole, *material);
    for (const auto& asset : assets)
        file.Add(asset.first, asset.second);
    file.KeepUntilWritten(shader);
}

// A camera at the main camera's place (orthographic, half height 5, 10 units in front of z = 0)
// clearing to the colour, with its game object.
Camera* MakeViewCamera(const char* name, const ColorRGBA& background, float depth, Transform*& transformOut,
                       GameObject*& gameObjectOut)
{
    Camera* camera = MakeOrthographicCamera(background);
    camera->SetDepth(depth);
    gameObjectOut = MakeSceneObject(name, Vector3f(0, 0, -10), Vector3f::one, *camera, transformOut);
    return camera;
}

// Two more cameras: one drawing nothing after the main camera that clears a square at the right edge
// (viewport (0.75, 0.625, 0.25, 0.25): below the score line, above the notched square) to yellow, a
// part of the target that is cleared with a quad;
// and one drawing the scene before it into a 64 x 64 render texture, which a 1.5 x 1.5 quad in the
// top left corner shows with an "Unlit/Texture" material. The quad is on a layer that camera leaves out,
// so it never reads the texture it draws into.
void AddFirstSceneTargets(DemoFile& file)
{
    const int64_t kFirstLocalID = 300;
    const uint32_t kQuadLayer = 8;
    Shader* shader = MakeExtraResourcesShader(file, "Unlit/Texture", "the first scene's render texture quad");
    if (shader == nullptr)
        return;
    Transform* cornerTransform = nullptr;
    GameObject* cornerObject = nullptr;
    Camera* corner = MakeViewCamera("Corner Camera", ColorRGBA(1, 1, 0, 1), 1.0f, cornerTransform, cornerObject);
    corner->SetNormalizedViewportRect(Rectf(0.75f, 0.625f, 0.25f, 0.25f));
    corner->SetCullingMask(0);

    RenderTexture* target = Produce<RenderTexture>();
    target->SetName("Pieces Target");
    target->SetWidth(64);
    target->SetHeight(64);
    Transform* targetTransform = nullptr;
    GameObject* targetObject = nullptr;
    Camera* targetCamera =
        MakeViewCamera("Target Camera", ColorRGBA(0.2f, 0.2f, 0.2f, 1), -1.0f, targetTransform, targetObject);
    targetCamera->SetTargetTexture(target);
    targetCamera->SetCullingMask(~(1u << kQuadLayer));

    const float kHalf = 0.75f;
    Mesh* quad =
        MakePieceMesh("Target Quad", {{-kHalf, -kHalf, 0}, {kHalf, -kHalf, 0}, {kHalf, kHalf, 0}, {-kHalf, kHalf, 0}},
                      {0, 2, 1, 0, 3, 2});
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    quad->SetUVs(0, uvs, 2, 4);
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetName("Target Quad");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, target);
    MeshFilter* filter = Produce<MeshFilter>();
    filter->SetDefaultValues();
    filter->SetMeshPointer(quad);
    Transform* quadTransform = nullptr;
    GameObject* quadObject =
        MakeSceneObject("Target Quad", Vector3f(-4.25f, 4.1f, 0), Vector3f::one, *filter, quadTransform);
    quadObject->SetLayer(kQuadLayer);
    MeshRenderer* renderer = Produce<MeshRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, material->GetInstanceID());
    quadObject->AddComponentInternal(renderer);

    // Components go first: a game object's destruction leaves its components to their own.
    const Object* objects[] = {corner,       cornerTransform, cornerObject, targetCamera,  targetTransform,
                               targetObject, renderer,        filter,       quadTransform, quadObject,
                               quad,         material,        target};
    int64_t id = kFirstLocalID;
    for (const Object* object : objects)
        s_FileReferences->AddMade(*const_cast<Object*>(object), id++);
    id = kFirstLocalID;
    for (const Object* object : objects)
        file.Add(const_cast<Object*>(object), id++);
    file.KeepUntilWritten(shader);
}

// The first scene: its preload list, its lightmap settings, which hold no lightmaps yet, its
// render settings (flat ambient light, no fog and no skybox, as nothing in it is lit), the camera,
// the pieces, the rope and the ground, the score line's GUI elements, a label, a light that shows
// only its halo, a row of sprites, an overlay canvas and two more cameras, one drawing into a
// render texture that a quad shows.
bool WriteFirstScene(const std::string& path)
{
    DemoFile file;
    AddSceneSettings(file, "level0", [](RenderSettings& settings) { settings.m_AmbientMode = kAmbientFlat; });
    AddFirstSceneCamera(file);
    // The chime plays once from the ground as the scene starts; the tick loops on the square.
    const DemoSources sources = MakeFirstSceneSources();
    AddFirstScenePieces(file, sources);
    AddFirstSceneSparks(file);
    AddFirstSceneGUI(file);
    AddFirstSceneLabel(file);
    AddFirstSceneLight(file);
    AddFirstSceneRopeLine(file);
    AddFirstSceneSprites(file);
    AddFirstSceneCanvas(file, AddUISprites(file));
    AddFirstSceneTargets(file);
    AddEventSystemObject(file);
    AddControlsShowcase(file);
    SetFirstSceneSourceClips(file, sources);
    return file.Write(path);
}

Texture2D* MakeTexture(const char* name, uint8_t shade)
{
    Texture2D* texture = Produce<Texture2D>();
    texture->SetName(name);
    if (!texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        DestroyAndFreeObject(texture);
        return nullptr;
    }
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetTextureData();
    uint8_t* pixels = data != nullptr ? data->GetImage(0) : nullptr;
    for (int i = 0; pixels != nullptr && i < 4 * 4 * 4; ++i)
        pixels[i] = static_cast<uint8_t>((i % 4) == 3 ? 255 : shade ^ (i * 7));
    return texture;
}

// The built-in "Arial.ttf": a dynamic font of no bytes of its own, so its glyphs come from the
// system's faces for "Arial"; it draws with its material, whose "_MainTex" is the font texture.
void AddBuiltinFont(DemoFile& file, Shader* fontShader)
{
    Texture2D* texture = MakeTexture("Arial.ttf", 0x20);
    file.Add(texture, kBuiltinFontTextureLocalID);
    if (texture == nullptr || fontShader == nullptr)
        return;
    s_FileReferences->AddMade(*fontShader, kBuiltinFontShaderLocalID);
    s_FileReferences->AddMade(*texture, kBuiltinFontTextureLocalID);

    // The shader was written as authored; built here, it gives the material its saved properties.
    fontShader->AwakeAfterLoad(0);
    Material* material = Material::CreateMaterial(fontShader, 0);
    material->SetName("Arial.ttf");
    FastPropertyName mainTex;
    mainTex.Init("_MainTex");
    material->SetTexture(mainTex, texture);
    file.Add(material, kBuiltinFontMaterialLocalID);
    s_FileReferences->AddMade(*material, kBuiltinFontMaterialLocalID);

    TextRendering::Font* font = Produce<TextRendering::Font>();
    font->SetDefaultValues();
    font->SetName("Arial.ttf");
    font->SetFontSize(16);
    font->SetMaterialInstanceID(material->GetInstanceID());
    TextRendering::FontImpl& impl = font->GetImpl();
    impl.m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    impl.m_FontNames.push_back(core::string("Arial"));
    file.Add(font, kBuiltinFontLocalID);
}

// The closed meshes the deferred light and reflection passes draw volumes with, at their local IDs.
void AddLightVolumeMeshes(DemoFile& file)
{
    const struct
    {
        LightVolumeShape shape;
        int64_t localID;
    } meshes[] = {{kLightVolumeShapeCube, 10202},
                  {kLightVolumeShapeIcosphere, 10211},
                  {kLightVolumeShapeIcosahedron, 10212},
                  {kLightVolumeShapePyramid, 10213}};
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    for (const auto& entry : meshes)
    {
        BuildLightVolumeGeometry(entry.shape, positions, triangles);
        file.Add(MakePieceMesh(GetLightVolumeShapeName(entry.shape),
                               std::vector<Vector3f>(positions.begin(), positions.end()),
                               std::vector<int32_t>(triangles.begin(), triangles.end())),
                 entry.localID);
    }
}

// A few of the built-in textures, the built-in font, the engine logo, the built-in shaders and the
// light-volume meshes at their local IDs in the built-in file.
bool WriteBuiltinResources(const std::string& path)
{
    DemoFile file;
    std::map<int64_t, Shader*> shaders;
    if (!AddBuiltinShaders(file, kBuiltinShaderDefaultResources, &shaders))
        return false;
    file.Add(MakeTexture("Soft.psd", 0x80), 10001);
    AddBuiltinFont(file, shaders[kBuiltinFontShaderLocalID]);
    file.Add(MakeTexture("OrvixSplash-cube.png", 0xF0), 10403);
    file.Add(MakeTextureSprite("OrvixSplash-cube.png", PPtr<Texture2D>(s_FileReferences->Add(0, 10403)),
                               Rectf(0.0f, 0.0f, 4.0f, 4.0f), 100.0f),
             10404);
    AddLightVolumeMeshes(file);
    return file.Write(path);
}

bool WriteResources(const std::string& path)
{
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    file.Add(preload, 1);
    file.Add(MakeTexture("Checker", 0x55), 2);
    return file.Write(path);
}

bool WriteText(const std::string& path, const char* text)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        PrintConsole("DemoDataBuilder: could not write %s\n", path.c_str());
        return false;
    }
    const bool written = fputs(text, file) >= 0;
    return fclose(file) == 0 && written;
}

// The bundle's information dictionary: the identifier names the player preferences' file.
const char kInfoPlist[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                          "<plist version=\"1.0\">\n<dict>\n"
                          "\t<key>CFBundleIdentifier</key>\n\t<string>com.orvix.demo</string>\n"
                          "\t<key>CFBundleDisplayName</key>\n\t<string>Orvix Demo</string>\n"
                          "\t<key>CFBundleShortVersionString</key>\n\t<string>1.0</string>\n"
                          "\t<key>CFBundleVersion</key>\n\t<string>1</string>\n"
                          "</dict>\n</plist>\n";

bool MakeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    PrintConsole("DemoDataBuilder: could not create %s\n", path.c_str());
    return false;
}

// "Managed/global-metadata.dat": the digest of the images this tool is linked with, the player's
// own (both link the shell).
bool WriteManagedFolder(const std::string& data)
{
    if (!MakeFolder(data + "/Managed"))
        return false;
    std::string error;
    if (KestromWriteGlobalMetadata((data + "/Managed/" + kKestromGlobalMetadataFileName).c_str(), error))
        return true;
    PrintConsole("DemoDataBuilder: %s\n", error.c_str());
    return false;
}

bool WriteBundleFiles(const std::string& bundleFolder, const std::string& data, bool withStressScene,
                      bool withShadowsScene)
{
    const int shadowsIndex = withStressScene ? 2 : 1;
    const std::string shadowsLevel = "level" + std::to_string(shadowsIndex);
    const std::string shadowsAssets = "sharedassets" + std::to_string(shadowsIndex) + ".assets";
    const int scriptsIndex = shadowsIndex + (withShadowsScene ? 1 : 0);
    const std::string scriptsAssets = "sharedassets" + std::to_string(scriptsIndex) + ".assets";
    const int tweensIndex = scriptsIndex + 1;
    const std::string tweensAssets = "sharedassets" + std::to_string(tweensIndex) + ".assets";
    // The first, the scripts and the tweens scene's stored fields are written by a runtime over the managed
    // folder.
    if (!(MakeFolder(bundleFolder) && MakeFolder(data) && WriteText(bundleFolder + "/Info.plist", kInfoPlist) &&
          WriteText(data + "/boot.config", "gfx-enable-gfx-jobs=\nwait-for-native-debugger=0\n") &&
          WriteGlobalManagers(data + "/globalgamemanagers", withStressScene, withShadowsScene) &&
          WriteGlobalManagerAssets(data + "/" + kGlobalManagerAssets) && WriteManagedFolder(data)))
        return false;
    StoredFieldSession session(data + "/Managed");
    if (!session.Started())
    {
        PrintConsole("DemoDataBuilder: no managed runtime for the scenes' stored fields\n");
        return false;
    }
    return WriteFirstScene(data + "/level0") && WriteFirstSceneSharedAssets(data) &&
           WriteResources(data + "/resources.assets") && WriteBuiltinResources(data + "/orvix default resources") &&
           MakeFolder(data + "/Resources") && WriteBuiltinExtraResources(data + "/Resources/orvix_builtin_extra") &&
           (!withStressScene || (WriteStressScene(data + "/level1") &&
                                 WritePreloadOnlyFile(data + "/sharedassets1.assets", "sharedassets1.assets"))) &&
           (!withShadowsScene || (WriteShadowsScene(data + "/" + shadowsLevel, shadowsIndex) &&
                                  WritePreloadOnlyFile(data + "/" + shadowsAssets, shadowsAssets.c_str()))) &&
           WriteScriptsScene(data + "/level" + std::to_string(scriptsIndex), scriptsIndex) &&
           WritePreloadOnlyFile(data + "/" + scriptsAssets, scriptsAssets.c_str()) &&
           WriteTweensScene(data + "/level" + std::to_string(tweensIndex), tweensIndex) &&
           WritePreloadOnlyFile(data + "/" + tweensAssets, tweensAssets.c_str());
}
} // namespace DemoAuthoring

using namespace DemoAuthoring;

bool WriteDemoBundle(const std::string& bundleFolder, bool withStressScene, bool withShadowsScene)
{
    const std::string data = bundleFolder + "/Data";
    if (!MakeBuiltinShaderAssets(ENGINE_BUILTIN_SHADERS_DIR, BuiltinShaders()))
        return false;
    FileObjectReferences references;
    s_FileReferences = &references;
    ObjectPersistence* previous = SetObjectPersistence(&references);
    const bool written = WriteBundleFiles(bundleFolder, data, withStressScene, withShadowsScene);
    SetObjectPersistence(previous);
    s_FileReferences = nullptr;
    // The GUI texture authored above made the built-in material, which no file holds.
    DestroyGUITextureMaterials();
    BuiltinShaders().clear();
    return written;
}

namespace DemoAuthoring
{
// The demo's player, quality and graphics choices, with the game's name, build list, assemblies and
// resources, and no splash screen.
void ApplyGameSettings(int32_t slot, Object& manager, const GameBundleDescription& game, DemoFile& file,
                       int32_t assetsFile)
{
    if (slot == kPlayerSettingsSlot)
    {
        PlayerSettings& settings = static_cast<PlayerSettings&>(manager);
        settings.companyName = "Orvix";
        settings.productName = core::string(game.displayName.c_str());
        settings.disableDepthAndStencilBuffers = true;
        settings.m_ShowOrvixSplashScreen = false;
    }
    else if (slot == kQualitySettingsSlot)
        static_cast<QualitySettings&>(manager).m_CurrentQuality = 2;
    else if (slot == kBuildSettingsSlot)
    {
        BuildSettings& build = static_cast<BuildSettings&>(manager);
        build.scenes.clear();
        for (const std::string& scene : game.scenes)
            build.scenes.push_back(core::string(scene.c_str()));
        build.m_Version = kEngineVersionString;
        build.usesOnMouseEvents = game.usesOnMouseEvents;
        build.m_GraphicsAPIs.clear();
        for (int32_t renderer : {kGfxRendererOpenGLES3x, kGfxRendererOpenGLES20, kGfxRendererMetal})
            build.m_GraphicsAPIs.push_back(renderer);
    }
    else if (slot == kMonoManagerSlot)
    {
        MonoManager& scripting = static_cast<MonoManager&>(manager);
        scripting.m_AssemblyNames.clear();
        scripting.m_AssemblyTypes.clear();
        // The audio module's image too: the game's sound player plays clips through its sources; and
        // the immediate-mode GUI's, whose GUI texture the tweens' screen fade is (without its class,
        // an added GUI texture would be handed out as a plain behaviour).
        std::vector<const char*> images = {kEngineImage,          kCoreModuleImage,    kAnimationModuleImage,
                                           kPhysics2DModuleImage, kPhysicsModuleImage, kAudioModuleImage,
                                           kIMGUIModuleImage};
        if (!game.uiScriptClasses.empty())
            images.insert(images.end(), {kUIModuleImage, kTextRenderingModuleImage, kUIImage});
        images.push_back(game.gameImage);
        for (const char* name : images)
        {
            scripting.m_AssemblyNames.push_back(core::string(name));
            scripting.m_AssemblyTypes.push_back(name == game.gameImage ? 1 : 2);
        }
        scripting.m_Scripts.clear();
        for (size_t i = 0; i < game.scriptClasses.size(); ++i)
            scripting.m_Scripts.push_back(s_FileReferences->Add(assetsFile, GameScriptLocalID(i)));
        for (size_t i = 0; i < game.uiScriptClasses.size(); ++i)
            scripting.m_Scripts.push_back(s_FileReferences->Add(assetsFile, GameUIScriptLocalID(i)));
    }
    else if (slot == kResourceManagerSlot)
    {
        ResourceManager& resources = static_cast<ResourceManager&>(manager);
        const int32_t resourcesFile = file.AddExternal("resources.assets");
        for (const auto& [path, localID] : game.resources)
            resources.m_Container.insert(
                {core::string(path.c_str()), PPtr<Object>(s_FileReferences->Add(resourcesFile, localID))});
    }
    else if (slot == kTagManagerSlot && (!game.sortingLayers.empty() || !game.tags.empty()))
    {
        std::vector<core::string> tags;
        for (const std::string& tag : game.tags)
            tags.emplace_back(tag.c_str());
        static_cast<TagManager&>(manager).GetTables().RegisterUserTags(tags.data(), tags.size());
        std::vector<SortingLayerEntry> layers(1);
        layers[0].name = "Default";
        for (const auto& [name, uniqueID] : game.sortingLayers)
        {
            layers.emplace_back();
            layers.back().name = core::string(name.c_str());
            layers.back().uniqueID = uniqueID;
        }
        static_cast<TagManager&>(manager).GetTables().SetSortingLayers(layers.data(), layers.size());
    }
}

// The global managers' assets of a game: the preload list and the game's script assets.
bool WriteGameGlobalManagerAssets(const std::string& path, const GameBundleDescription& game)
{
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName(kGlobalManagerAssets);
    file.Add(preload, 1);
    for (size_t i = 0; i < game.scriptClasses.size(); ++i)
    {
        MonoScript* script = Produce<MonoScript>();
        script->SetName(game.scriptClasses[i].c_str());
        script->Init(core::string(), core::string(game.scriptClasses[i].c_str()), core::string(),
                     core::string(game.gameImage), false);
        file.Add(script, GameScriptLocalID(i));
    }
    for (size_t i = 0; i < game.uiScriptClasses.size(); ++i)
    {
        const std::string& entry = game.uiScriptClasses[i];
        const size_t dot = entry.rfind('.');
        const std::string name = dot == std::string::npos ? entry : entry.substr(dot + 1);
        const std::string space = dot == std::string::npos ? "OrvixEngine.UI" : entry.substr(0, dot);
        MonoScript* script = Produce<MonoScript>();
        script->SetName(name.c_str());
        script->Init(core::string(), core::string(name.c_str()), core::string(space.c_str()), core::string(kUIImage),
                     false);
        file.Add(script, GameUIScriptLocalID(i));
    }
    return file.Write(path);
}

std::string GameInfoPlist(const GameBundleDescription& game)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n<dict>\n"
                       "\t<key>CFBundleIdentifier</key>\n\t<string>") +
           game.identifier + "</string>\n\t<key>CFBundleDisplayName</key>\n\t<string>" + game.displayName +
           "</string>\n\t<key>CFBundleShortVersionString</key>\n\t<string>1.0</string>\n"
           "\t<key>CFBundleVersion</key>\n\t<string>1</string>\n</dict>\n</plist>\n";
}

bool WriteGameBundleFiles(const std::string& bundleFolder, const std::string& data, const GameBundleDescription& game)
{
    return MakeFolder(bundleFolder) && MakeFolder(data) &&
           WriteText(bundleFolder + "/Info.plist", GameInfoPlist(game).c_str()) &&
           WriteText(data + "/boot.config", "gfx-enable-gfx-jobs=\nwait-for-native-debugger=0\n") &&
           WriteGlobalManagers(data + "/globalgamemanagers", false, false, &game) &&
           WriteGameGlobalManagerAssets(data + "/" + kGlobalManagerAssets, game) &&
           WriteBuiltinResources(data + "/orvix default resources") && MakeFolder(data + "/Resources") &&
           WriteBuiltinExtraResources(data + "/Resources/orvix_builtin_extra") && WriteManagedFolder(data) &&
           (!game.writeGameFiles || game.writeGameFiles(data));
}
} // namespace DemoAuthoring

bool WriteGameBundle(const std::string& bundleFolder, const GameBundleDescription& description)
{
    if (!MakeBuiltinShaderAssets(ENGINE_BUILTIN_SHADERS_DIR, BuiltinShaders()))
        return false;
    FileObjectReferences references;
    s_FileReferences = &references;
    ObjectPersistence* previous = SetObjectPersistence(&references);
    const bool written = WriteGameBundleFiles(bundleFolder, bundleFolder + "/Data", description);
    SetObjectPersistence(previous);
    s_FileReferences = nullptr;
    BuiltinShaders().clear();
    return written;
}
