// Authoring of the scripts' scene: everything placed by the constants below.
#include "Tools/DemoDataBuilder/ScriptsScene.h"

#include "Game/Demo/DemoImage.h"
#include "Game/Demo/Grower.h"
#include "Game/Demo/Spawner.h"
#include "Game/Demo/Trigger.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Lines/LineBuilder.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoBlink.h"
#include "Tools/DemoDataBuilder/DemoSounds.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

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
    Camera* camera = MakeOrthographicCamera(ColorRGBA(0.15f, 0.2f, 0.25f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject =
        MakeSceneObject("Main Camera", kCameraPosition, Quaternionf::identity, Vector3f::one, *camera, transform);
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
}

} // namespace

// It keeps the script's reference although the tool, running no scripts, cannot load it.
MonoBehaviour* DemoAuthoring::MakeScriptBehaviour(DemoFile& file, int64_t scriptLocalID)
{
    MonoBehaviour* behaviour = Produce<MonoBehaviour>();
    behaviour->SetDefaultValues();
    behaviour->SetScript(s_FileReferences->Add(file.AddExternal(kGlobalManagerAssets), scriptLocalID), nullptr);
    return behaviour;
}

namespace
{

// A game object running the behaviour; objects are written when added, so a behaviour's stored
// instance is made and filled before.
void AddBehaviourObject(DemoFile& file, const char* name, MonoBehaviour& behaviour, int64_t firstLocalID)
{
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject(name, Vector3f::zero, Vector3f::one, behaviour, transform);
    AddMadeObjects(file, {{&behaviour, firstLocalID + 2}, {transform, firstLocalID + 1}, {gameObject, firstLocalID}});
}

// A game object running one of the demo's scripts.
void AddScriptObject(DemoFile& file, const char* name, int64_t scriptLocalID, int64_t firstLocalID)
{
    AddBehaviourObject(file, name, *MakeScriptBehaviour(file, scriptLocalID), firstLocalID);
}
// The interaction scripts, at local IDs of the global managers' assets past the other scripts'.
const struct
{
    const char* name;
    int64_t localID;
} kInteractionScripts[] = {{"Cutter", 10},        {"Rope", 11},     {"Tappable", 12},   {"Hanger", 13},
                           {"ContactLogger", 14}, {"Panel", 15},    {"Trigger", 16},    {"Grower", 17},
                           {"Jingle", 18},        {"Snapshot", 19}, {"SceneEvent", 20}, {"DebugOverlay", 21},
                           {"Label", 22},         {"Flasher", 23}};
const int64_t kCutterScript = 10, kRopeScript = 11, kTappableScript = 12, kHangerScript = 13, kPanelScript = 15,
              kTriggerScript = 16, kGrowerScript = 17, kJingleScript = 18, kSnapshotScript = 19,
              kDebugOverlayScript = 21, kLabelScript = 22, kFlasherScript = 23;
// Reports the scene's start as a custom analytics event.
const int64_t kSceneEventScript = 20;

// The ground strip of 20 x 0.3 units, with a box collider of its size: what the hung piece lands on.
// It has a static body of its own: a collider without one shares the world's static body, which is
// what a spring to a fixed point joins, and a joint keeps its two bodies from colliding.
void AddGround(DemoFile& file, Mesh& mesh, Shader& unlit)
{
    MeshObjectParts ground;
    GameObject* groundObject = MakeMeshObject("Ground", &mesh, unlit, ColorRGBA(0.35f, 0.6f, 0.3f, 1.0f),
                                              kGroundPosition, Vector3f::one, ground);
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    body->SetBodyType(kRigidbodyTypeStatic);
    BoxCollider2D* collider = Produce<BoxCollider2D>();
    collider->SetDefaultValues();
    collider->SetSize(Vector2f(20.0f, 0.3f));
    s_FileReferences->AddMade(*groundObject, 40);
    AttachDetached(file, *groundObject, {{body, 46}, {collider, 45}});
    AddMadeObjects(file, {{ground.renderer, 43},
                          {ground.filter, 42},
                          {ground.transform, 41},
                          {groundObject, 40},
                          {ground.material, 44}});
}

// Up the left, the piece the cutter fills; up the right, the disc a tap removes, tied to the
// scene's disc by the rope.
const Vector3f kPiecePosition(-3.0f, 3.0f, 0.0f), kTapDiscPosition(3.0f, 3.2f, 0.0f);
const float kTapDiscRadius = 0.6f;

// What the rope is drawn with, which sprites can share: "Sprites/Default" over the plain white texture.
struct SpriteMaterial
{
    Material* material = nullptr;
    Texture2D* white = nullptr;
};

SpriteMaterial AddInteractionObjects(DemoFile& file, Shader& unlit, Mesh& disc)
{
    // The piece starts without a mesh: the cutter makes it one.
    MeshObjectParts piece;
    GameObject* pieceObject =
        MakeMeshObject("Piece", nullptr, unlit, ColorRGBA(1, 1, 1, 1), kPiecePosition, Vector3f::one, piece);
    AddMadeObjects(file, {{piece.renderer, 103},
                          {piece.filter, 102},
                          {piece.transform, 101},
                          {pieceObject, 100},
                          {piece.material, 104}});
    AddScriptObject(file, "Cutter", kCutterScript, 105);

    MeshObjectParts tap;
    GameObject* tapObject = MakeMeshObject("Tap Disc", &disc, unlit, ColorRGBA(0.3f, 0.65f, 0.95f, 1.0f),
                                           kTapDiscPosition, Vector3f::one, tap);
    CircleCollider2D* collider = Produce<CircleCollider2D>();
    collider->SetDefaultValues();
    collider->SetRadius(kTapDiscRadius);
    // Known before its components are written: they name it.
    s_FileReferences->AddMade(*tapObject, 110);
    AttachDetached(file, *tapObject, {{collider, 115}, {MakeScriptBehaviour(file, kTappableScript), 116}});
    AddMadeObjects(
        file, {{tap.renderer, 113}, {tap.filter, 112}, {tap.transform, 111}, {tapObject, 110}, {tap.material, 114}});

    // Lines take their colours from their vertices: drawn as the first scene's rope line is, with
    // "Sprites/Default" over a plain white texture.
    Shader* sprites = MakeExtraResourcesShader(file, "Sprites/Default", "the scripts scene's rope");
    if (sprites == nullptr)
        return SpriteMaterial();
    file.KeepUntilWritten(sprites);
    Material* ropeMaterial = Material::CreateMaterial(sprites, 0);
    ropeMaterial->SetName("Rope");
    Texture2D* white = MakeWhiteTexture();
    if (white != nullptr)
    {
        FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        ropeMaterial->SetTexture(mainTex, white);
        s_FileReferences->AddMade(*white, 124);
        file.Add(white, 124);
    }
    LineRenderer* line = Produce<LineRenderer>();
    line->SetDefaultValues();
    // Where the rope's ends start; the rope script moves them with the discs.
    const Vector3f ends[2] = {kDiscPosition, kTapDiscPosition};
    line->SetPositions(ends, 2);
    line->SetMaterialCount(1);
    line->SetMaterialID(0, ropeMaterial->GetInstanceID());
    Transform* ropeTransform = nullptr;
    GameObject* ropeObject = MakeSceneObject("Rope", Vector3f::zero, Vector3f::one, *line, ropeTransform);
    s_FileReferences->AddMade(*ropeObject, 120);
    AttachDetached(file, *ropeObject, {{MakeScriptBehaviour(file, kRopeScript), 125}});
    AddMadeObjects(file, {{line, 122}, {ropeTransform, 121}, {ropeObject, 120}, {ropeMaterial, 123}});
    return {ropeMaterial, white};
}

// An overlay canvas with two children, each a canvas renderer without geometry and a script that
// gives it some when the canvases are about to render: "Panel" a quad, "Label" the disc count's text
// in a box along the bottom right (in canvas pixels from the centre of a 64 x 64 screen).
const Vector2f kLabelPosition(13.0f, -26.0f);

void AddPanelCanvas(DemoFile& file)
{
    UI::RectTransform* canvasRect = nullptr;
    UI::Canvas* canvas = nullptr;
    GameObject* canvasObject = MakeOverlayCanvas(canvasRect, canvas);
    UI::RectTransform* panelRect = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    GameObject* panelObject = MakeCanvasChild("Panel", *canvasRect, panelRect, renderer);
    s_FileReferences->AddMade(*panelObject, 143);
    AttachDetached(file, *panelObject, {{MakeScriptBehaviour(file, kPanelScript), 146}});
    UI::RectTransform* labelRect = nullptr;
    UI::CanvasRenderer* labelRenderer = nullptr;
    GameObject* labelObject = MakeCanvasChild("Label", *canvasRect, labelRect, labelRenderer);
    labelRect->SetAnchoredPositionWithoutUpdate(kLabelPosition);
    s_FileReferences->AddMade(*labelObject, 210);
    AttachDetached(file, *labelObject, {{MakeScriptBehaviour(file, kLabelScript), 213}});
    AddMadeObjects(file, {{labelRenderer, 212},
                          {labelRect, 211},
                          {labelObject, 210},
                          {renderer, 145},
                          {panelRect, 144},
                          {panelObject, 143},
                          {canvas, 142},
                          {canvasRect, 141},
                          {canvasObject, 140}});
}

// The trigger's event, stored with the scene: one listener calling the spawner's SpawnMore with the
// stored integer 3 (mode 3), whatever the event passes.
const int32_t kMoreDiscs = 3;

void DescribeTrigger(Trigger& trigger, Spawner& spawner)
{
    using namespace OrvixEngine::Events;
    trigger.m_OnFire = OrvixEvent<>::New();
    SerializedListener* listener = SerializedListener::New();
    listener->m_Target = &spawner;
    listener->m_MethodName = KestromStringFromUTF8("SpawnMore");
    listener->m_Mode = ListenerArgumentMode::IntArgument;
    listener->m_Arguments->m_IntArgument = kMoreDiscs;
    listener->m_ListenerState = ListenerCallState::RuntimeOnly;
    trigger.m_OnFire->m_SerializedListeners->m_Entries->Add(listener);
}

// Top middle, a small disc the grower scales from 1 to 2 over a second.
const Vector3f kGrowingDiscPosition(0.0f, 3.7f, 0.0f);
const float kGrowFrom = 1.0f, kGrowTo = 2.0f, kGrowSeconds = 1.0f;

void AddGrowingDisc(DemoFile& file, Shader& unlit, Mesh& disc)
{
    MeshObjectParts parts;
    GameObject* growing = MakeMeshObject("Growing Disc", &disc, unlit, ColorRGBA(0.85f, 0.35f, 0.6f, 1.0f),
                                         kGrowingDiscPosition, Vector3f::one, parts);
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, kGrowerScript);
    if (Grower* grower = MakeStoredInstance<Grower>(*behaviour))
    {
        grower->m_From = kGrowFrom;
        grower->m_To = kGrowTo;
        grower->m_Duration = kGrowSeconds;
    }
    s_FileReferences->AddMade(*growing, 160);
    AttachDetached(file, *growing, {{behaviour, 165}});
    AddMadeObjects(
        file,
        {{parts.renderer, 163}, {parts.filter, 162}, {parts.transform, 161}, {growing, 160}, {parts.material, 164}});
}
// The jingle's game object: its two flat sources, neither playing on awake, hold the first scene's
// chime and tick; the listener beside them hears the scene.
void AddJingle(DemoFile& file)
{
    AudioSource* chime = Produce<AudioSource>();
    AudioSource* tick = Produce<AudioSource>();
    for (AudioSource* source : {chime, tick})
    {
        // A reset source is flat (2D).
        source->SetDefaultValues();
        source->SetPlayOnAwake(false);
    }
    const int32_t sharedAssets = file.AddExternal(kFirstSceneSharedAssets);
    chime->SetClipReference(PPtr<AudioClip>(s_FileReferences->Add(sharedAssets, kChimeClipLocalID)));
    tick->SetClipReference(PPtr<AudioClip>(s_FileReferences->Add(sharedAssets, kTickClipLocalID)));
    Transform* transform = nullptr;
    MonoBehaviour* jingle = MakeScriptBehaviour(file, kJingleScript);
    GameObject* gameObject = MakeSceneObject("Jingle", Vector3f::zero, Vector3f::one, *jingle, transform);
    s_FileReferences->AddMade(*gameObject, 170);
    AttachDetached(file, *gameObject, {{chime, 173}, {tick, 174}});
    AddDemoListener(*gameObject, 175, file);
    AddMadeObjects(file, {{jingle, 172}, {transform, 171}, {gameObject, 170}});
}

// Left of the clones, clear of the other objects' paths: a one-unit sprite of the white texture whose
// animator plays "Blink" (dim, then handing over to bright and back) and whose "Flasher" script sets
// the trigger "Flash" at its sixtieth update.
const Vector3f kFlasherPosition(-4.0f, 0.5f, 0.0f);
const float kFlasherPixelsPerUnit = 4.0f;

void AddFlasher(DemoFile& file, const SpriteMaterial& sprites)
{
    if (sprites.material == nullptr || sprites.white == nullptr)
        return;
    BlinkController blink;
    if (!MakeBlinkController(blink))
        return;
    Sprite* sprite =
        MakeTextureSprite("Flasher", PPtr<Texture2D>(sprites.white->GetInstanceID()),
                          Rectf(0, 0, float(sprites.white->GetDataWidth()), float(sprites.white->GetDataHeight())),
                          kFlasherPixelsPerUnit);
    const BlinkingSprite flasher =
        MakeBlinkingSprite("Flasher", kFlasherPosition, *sprite, *sprites.material, *blink.controller);
    const std::pair<Object*, int64_t> objects[] = {
        {blink.controller, 225}, {blink.dim, 226},        {blink.bright, 227},      {sprite, 228},
        {flasher.animator, 223}, {flasher.renderer, 222}, {flasher.transform, 221}, {flasher.gameObject, 220}};
    for (const auto& object : objects)
        s_FileReferences->AddMade(*object.first, object.second);
    AttachDetached(file, *flasher.gameObject, {{MakeScriptBehaviour(file, kFlasherScript), 224}});
    for (const auto& object : objects)
        file.Add(object.first, object.second);
}
} // namespace

void AddInteractionScriptAssets(DemoFile& file)
{
    for (const auto& script : kInteractionScripts)
    {
        MonoScript* asset = Produce<MonoScript>();
        asset->SetName(script.name);
        asset->Init(core::string(), core::string(script.name), core::string(), core::string(kDemoImage), false);
        file.Add(asset, script.localID);
    }
}

void ListInteractionScripts(MonoManager& manager, int32_t assetsFile)
{
    for (const auto& script : kInteractionScripts)
        manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, script.localID));
}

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
    AddGround(file, *ground, *unlit);
    AddMeshObject(file, "Disc", *disc, *unlit, ColorRGBA(0.95f, 0.75f, 0.2f, 1.0f), kDiscPosition, Vector3f::one, 50);
    // The spawner's instance is what the trigger's listener targets.
    MonoBehaviour* spawner = MakeScriptBehaviour(file, kSpawnerScriptLocalID);
    Spawner* spawnerInstance = MakeStoredInstance<Spawner>(*spawner);
    AddBehaviourObject(file, "Spawner", *spawner, 60);
    AddScriptObject(file, "Clock", kClockScriptLocalID, 70);
    AddScriptObject(file, "Orbit", kOrbitScriptLocalID, 80);
    AddScriptObject(file, "TouchLogger", kTouchLoggerScriptLocalID, 90);
    const SpriteMaterial sprites = AddInteractionObjects(file, *unlit, *disc);
    AddScriptObject(file, "Hanger", kHangerScript, 130);
    AddPanelCanvas(file);
    MonoBehaviour* trigger = MakeScriptBehaviour(file, kTriggerScript);
    Trigger* triggerInstance = MakeStoredInstance<Trigger>(*trigger);
    if (spawnerInstance == nullptr || triggerInstance == nullptr)
    {
        PrintConsole("DemoDataBuilder: the trigger's or the spawner's instance could not be made\n");
        return false;
    }
    DescribeTrigger(*triggerInstance, *spawnerInstance);
    AddBehaviourObject(file, "Trigger", *trigger, 150);
    AddGrowingDisc(file, *unlit, *disc);
    AddJingle(file);
    AddScriptObject(file, "Snapshot", kSnapshotScript, 180);
    AddScriptObject(file, "SceneEvent", kSceneEventScript, 190);
    AddScriptObject(file, "DebugOverlay", kDebugOverlayScript, 200);
    AddFlasher(file, sprites);
    return file.Write(path);
}
