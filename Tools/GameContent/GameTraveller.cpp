// L05's traveller, its animator controller and its path, the scripts' stored fields filled through
// live instances.
#include "Tools/GameContent/GameTraveller.h"

#include <iterator>
#include <string>
#include <utility>

#include "Game/Scripts/Pieces/StateMover.h"
#include "Game/Scripts/Pieces/Waypoint.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoClips.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameTexts.h"

using namespace DemoAuthoring;

namespace
{
// The dot is a sixth of a unit across: at six times its size the traveller is a unit across, and
// rests on the floor (its top at y = -4) at y = -3.5, left of the lying half.
const Vector3f kTravellerStart(-5.0f, -3.5f, 0.0f);
const float kTravellerScale = 6.0f;
const float kTravellerRadius = 1.0f / 12.0f;
const int16_t kTravellerSortingOrder = 1;
// Two units a second: the walk from the start to the last waypoint takes about five seconds.
const float kTravellerSpeed = 2.0f;
// A record's picture is a unit across; on the traveller it shows at 0.6 of a unit.
const float kRewardScale = 0.1f;
const int16_t kRewardSortingOrder = 2;
// The path along the floor, left to right; waypoint 2 watches the area where the half lies.
const float kWaypointX[] = {-4.0f, -1.5f, 3.0f, 5.5f};
const float kPathY = -3.5f;
const size_t kWatchingWaypoint = 2;
const Vector3f kAreaPosition(1.0f, -3.0f, 0.0f);
const float kAreaSide = 1.0f;
// The colours the states' clips hold the traveller at.
const ColorRGBA kIdleColor(0.2f, 0.4f, 0.85f, 1.0f), kWalkColor(0.35f, 0.6f, 1.0f, 1.0f),
    kFinishColor(0.2f, 0.7f, 0.3f, 1.0f);
// The local IDs after firstID.
const int64_t kRewardOffset = 10, kClipOffset = 20, kWaypointOffset = 30, kAreaOffset = 60;

MonoBehaviour* TravellerScript(DemoFile& file, const char* className)
{
    const int64_t script = GameScriptLocalIDOf(className);
    return script < 0 ? nullptr : MakeScriptBehaviour(file, script);
}

SpriteRenderer* DotRenderer(const GameLooks& looks, const ColorRGBA& color, int16_t sortingOrder)
{
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, looks.dotMaterial->GetInstanceID());
    renderer->SetSprite(looks.dot->GetInstanceID());
    renderer->SetColor(color);
    renderer->SetSortingOrder(sortingOrder);
    return renderer;
}

// A second of the traveller's renderer held at the colour, looping.
AnimationClip* MakeColourClip(const char* name, const ColorRGBA& color)
{
    AuthoredClip authored;
    authored.loop = true;
    const std::pair<const char*, float> channels[] = {
        {"m_Color.r", color.r}, {"m_Color.g", color.g}, {"m_Color.b", color.b}, {"m_Color.a", color.a}};
    for (const auto& [attribute, value] : channels)
    {
        AuthoredCurve curve;
        curve.attribute = attribute;
        curve.type = SpriteRenderer::GetClassTypeRecord();
        curve.keys = {{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}};
        authored.curves.push_back(curve);
    }
    return MakeAuthoredClip(name, authored);
}

AuthoredTransition On(const char* trigger, const char* destination)
{
    AuthoredTransition transition;
    transition.destination = destination;
    transition.conditions = {{motivra::kConditionIf, trigger, 0.0f}};
    return transition;
}

// The states the mover's cue names: "on" walks, "off" stands idle; "wait" (a restart's cue at the
// first waypoint) waits until the next trigger; "finish" is played by name at the last waypoint.
// "arrive" is the arrival's trigger, which the states leave unanswered. Clip 0 idle, 1 walk, 2
// finish.
AuthoredController TravellerStates()
{
    AuthoredController controller;
    controller.clipCount = 3;
    for (const char* trigger : {"on", "off", "arrive", "wait"})
        controller.parameters.push_back({trigger, motivra::kTriggerType, 0.0f});
    controller.layers = {{"Base Layer", 0, 1.0f, motivra::kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredState idle;
    idle.name = "idle";
    idle.clip = 0;
    idle.loop = true;
    idle.transitions = {On("on", "walk"), On("wait", "wait")};
    AuthoredState walk;
    walk.name = "walk";
    walk.clip = 1;
    walk.loop = true;
    walk.transitions = {On("off", "idle"), On("wait", "wait")};
    AuthoredState wait;
    wait.name = "wait";
    wait.clip = 0;
    wait.loop = true;
    wait.transitions = {On("on", "walk"), On("off", "idle")};
    AuthoredState finish;
    finish.name = "finish";
    finish.clip = 2;
    finish.loop = true;
    machine.states = {idle, walk, wait, finish};
    machine.defaultState = "idle";
    controller.stateMachines = {machine};
    return controller;
}

// The controller "Traveller" and its clips, written into the level at firstID + kClipOffset on.
AnimatorController* AddTravellerController(DemoFile& level, int64_t firstID)
{
    AnimationClip* clips[] = {MakeColourClip("Traveller Idle", kIdleColor),
                              MakeColourClip("Traveller Walk", kWalkColor),
                              MakeColourClip("Traveller Finish", kFinishColor)};
    AnimatorController* controller = Produce<AnimatorController>();
    controller->SetName("Traveller");
    std::string error;
    const bool clipsMade = clips[0] != nullptr && clips[1] != nullptr && clips[2] != nullptr;
    if (!clipsMade || !AuthorAnimatorController(TravellerStates(), {clips[0], clips[1], clips[2]}, *controller, &error))
    {
        LogMessage(("The controller \"Traveller\" could not be made: " + error).c_str(), 0, "", __LINE__, kLogModeError,
                   0);
        return nullptr;
    }
    const int64_t id = firstID + kClipOffset;
    AddMadeObjects(level, {{clips[0], id + 1}, {clips[1], id + 2}, {clips[2], id + 3}, {controller, id}});
    return controller;
}

// A marker the scripts hide when the level runs: the dot at the position, with the components.
GameObject* AddMarker(DemoFile& level, const GameLooks& looks, const char* name, const Vector3f& position,
                      int64_t firstID, std::initializer_list<std::pair<Orvix::Component*, int64_t>> detached)
{
    SpriteRenderer* renderer = DotRenderer(looks, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), 0);
    Transform* transform = nullptr;
    GameObject* marker = MakeSceneObject(name, position, Vector3f::one, *renderer, transform);
    s_FileReferences->AddMade(*marker, firstID);
    s_FileReferences->AddMade(*transform, firstID + 1);
    s_FileReferences->AddMade(*renderer, firstID + 2);
    AttachDetached(level, *marker, detached);
    for (const auto& [object, id] :
         {std::pair<Object*, int64_t>{renderer, firstID + 2}, {transform, firstID + 1}, {marker, firstID}})
        level.Add(object, id);
    return marker;
}

// The area a piece blocks: a trigger box the waypoint watches.
GameObject* AddArea(DemoFile& level, const GameLooks& looks, int64_t firstID)
{
    MonoBehaviour* behaviour = TravellerScript(level, "AreaCheck");
    if (behaviour == nullptr || MakeStoredInstance<AreaCheck>(*behaviour) == nullptr)
        return nullptr;
    BoxCollider2D* box = Produce<BoxCollider2D>();
    box->SetDefaultValues();
    box->SetSize(Vector2f(kAreaSide, kAreaSide));
    box->SetIsTrigger(true);
    return AddMarker(level, looks, "Area 2", kAreaPosition, firstID, {{box, firstID + 3}, {behaviour, firstID + 4}});
}

bool AddWaypoints(DemoFile& level, const GameLooks& looks, GameObject& area, int64_t firstID)
{
    for (size_t i = 0; i < std::size(kWaypointX); ++i)
    {
        MonoBehaviour* behaviour = TravellerScript(level, "Waypoint");
        Waypoint* waypoint = behaviour == nullptr ? nullptr : MakeStoredInstance<Waypoint>(*behaviour);
        if (waypoint == nullptr)
            return false;
        waypoint->index = int32_t(i);
        if (i == kWatchingWaypoint)
            waypoint->areaObject = GameWrapperOf<OrvixEngine::GameObject>(area);
        const int64_t id = firstID + 5 * int64_t(i);
        AddMarker(level, looks, ("Waypoint " + std::to_string(i)).c_str(), Vector3f(kWaypointX[i], kPathY, 0.0f), id,
                  {{behaviour, id + 3}});
    }
    return true;
}

// The mover's four sounds play the shared sounds on the traveller's source.
void SetTravellerSounds(DemoFile& level, int32_t sharedFile, StateMover& mover, AudioSource& source)
{
    const std::pair<SoundPlayer*, int64_t> sounds[] = {{mover.introSound, kRestartSoundLocalID},
                                                       {mover.arriveSound, kMergeSoundLocalID},
                                                       {mover.secondSound, kDragSoundLocalID},
                                                       {mover.thirdSound, kCutSoundLocalID}};
    for (const auto& [player, settingsID] : sounds)
    {
        player->settingsSource =
            GameWrapperOf<OrvixEngine::GameObject>(*GameFileObject<GameObject>(level, sharedFile, settingsID));
        player->source = GameWrapperOf<OrvixEngine::AudioSource>(source);
    }
}

// The record display on the traveller, a child showing the selected record's picture.
GameObject* AddRewardDisplay(DemoFile& level, const GameLooks& looks, Transform& traveller, int64_t firstID)
{
    SpriteRenderer* renderer = DotRenderer(looks, ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f), kRewardSortingOrder);
    // The record's picture replaces the dot at start-up.
    renderer->SetSprite(0);
    Transform* transform = nullptr;
    GameObject* display = MakeSceneObject("Reward", Vector3f::zero, Vector3f::one * kRewardScale, *renderer, transform);
    transform->SetParentInternal(&traveller);
    traveller.GetChildrenInternal().push_back(transform);
    AddMadeObjects(level, {{renderer, firstID + 2}, {transform, firstID + 1}, {display, firstID}});
    return display;
}
} // namespace

bool AddTraveller(DemoFile& level, int32_t sharedFile, int64_t firstID)
{
    GameLooks looks;
    if (!MakeGameLooks(level, sharedFile, looks) || looks.dot == nullptr || looks.dotMaterial == nullptr)
        return false;
    GameObject* area = AddArea(level, looks, firstID + kAreaOffset);
    if (area == nullptr || !AddWaypoints(level, looks, *area, firstID + kWaypointOffset))
        return false;
    AnimatorController* controller = AddTravellerController(level, firstID);
    MonoBehaviour* behaviour = TravellerScript(level, "StateMover");
    StateMover* mover = behaviour == nullptr ? nullptr : MakeStoredInstance<StateMover>(*behaviour);
    if (controller == nullptr || mover == nullptr)
        return false;

    SpriteRenderer* renderer = DotRenderer(looks, kIdleColor, kTravellerSortingOrder);
    Transform* transform = nullptr;
    GameObject* traveller =
        MakeSceneObject("Traveller", kTravellerStart, Vector3f::one * kTravellerScale, *renderer, transform);
    // Answered before the display names its parent: a file takes an object as it is added.
    s_FileReferences->AddMade(*traveller, firstID);
    s_FileReferences->AddMade(*transform, firstID + 1);
    s_FileReferences->AddMade(*renderer, firstID + 2);
    // Upright on its own: a tilt is the mover's to right.
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    body->SetConstraints(kFreezeRotation);
    CircleCollider2D* circle = Produce<CircleCollider2D>();
    circle->SetDefaultValues();
    circle->SetRadius(kTravellerRadius);
    Animator* animator = Produce<Animator>();
    animator->SetDefaultValues();
    animator->GetStoredFields().m_Controller.m_InstanceID = controller->GetInstanceID();
    AudioSource* source = Produce<AudioSource>();
    source->SetDefaultValues();

    mover->keepUpright = true;
    mover->settings->speed = kTravellerSpeed;
    // It waits until the way is clear; the first leg starts from there.
    mover->startWalking = false;
    SetTravellerSounds(level, sharedFile, *mover, *source);
    const int32_t resourcesFile = level.AddExternal("resources.assets");
    for (int i = 0; i < GameRecordPictureCount(); ++i)
        mover->rewardSprites->Add(GameWrapperOf<OrvixEngine::Sprite>(
            *GameFileObject<Sprite>(level, resourcesFile, GameRecordSpriteLocalID(i))));
    GameObject* display = AddRewardDisplay(level, looks, *transform, firstID + kRewardOffset);
    mover->rewardDisplays->Add(GameWrapperOf<OrvixEngine::GameObject>(*display));
    AttachDetached(level, *traveller,
                   {{body, firstID + 3},
                    {circle, firstID + 4},
                    {animator, firstID + 5},
                    {source, firstID + 6},
                    {behaviour, firstID + 7}});
    for (const auto& [object, id] :
         {std::pair<Object*, int64_t>{renderer, firstID + 2}, {transform, firstID + 1}, {traveller, firstID}})
        level.Add(object, id);
    return true;
}
