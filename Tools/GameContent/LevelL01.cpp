// "L01": the camera 10 units in front of the plane z = 0 showing 5 units above and below its centre,
// the table preloader beside it, the hook, the rope, the two pieces and the floor.
#include "Tools/GameContent/LevelL01.h"

#include "Game/Scripts/Pieces/RopeBuilder.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameErrorContent.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameMergeContent.h"
#include "Tools/GameContent/GamePauseContent.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameSky.h"
#include "Tools/GameContent/GameTitleCanvas.h"

using namespace DemoAuthoring;

namespace
{
// The square's top edge is 4 units wide at the whole's scale; the rope holds its middle. The hook
// is 3.7 units above it: ceil(3.7 x 0.3) = 2 segments, so one link.
const Vector3f kHookPosition(-3.0f, 4.4f, 0.0f);
const Vector3f kSquarePosition(-3.0f, -1.3f, 0.0f);
const OrvixEngine::Vector2 kSquareTop{0.0f, 2.0f};
// The half triangle starts just above the view on the right and sinks onto the floor, slowed by the
// air (a linear drag of 4: at most g / 4, about 2.5 units a second), so that it is seen on its way
// for three seconds and lies still on the floor after five.
const Vector3f kTrianglePosition(3.0f, 6.5f, 0.0f);
const float kTriangleDrag = 4.0f;
const int32_t kTriangleEdgeSeed = 3;
// The floor's top lies at y = -4.
const Vector3f kFloorPosition(0.0f, -4.5f, 0.0f);
const float kFloorWidth = 14.0f, kFloorHeight = 1.0f, kHookSide = 0.4f;
const int64_t kFrameLocalID = 20, kRopeLocalID = 60;

template <class T> T* WrapperOf(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}

Mesh* MakeRectangleMesh(const char* name, float width, float height)
{
    const float x = 0.5f * width, y = 0.5f * height;
    return MakePieceMesh(name, {{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}}, {0, 2, 1, 0, 3, 2});
}

bool AddCamera(DemoFile& file, int32_t sharedFile)
{
    Camera* camera = Produce<Camera>();
    camera->SetDefaultValues();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(5.0f);
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBA(0.93f, 0.9f, 0.82f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f), Quaternionf::identity,
                                             Vector3f::one, *camera, transform);
    gameObject->SetTag(kMainCameraTag);
    MonoBehaviour* preloader = MakeScriptBehaviour(file, GameScriptLocalIDOf("TablePreloader"));
    s_FileReferences->AddMade(*gameObject, 10);
    AttachDetached(file, *gameObject, {{preloader, 13}});
    if (!AttachCameraFraming(file, sharedFile, *gameObject, *camera, "L01", 14))
        return false;
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
    return true;
}

// A grey block of the mesh with one more component (a body, a collider), at local IDs from firstID;
// the mesh at firstID + 6.
GameObject* AddBlock(DemoFile& file, Shader& unlit, const char* name, Mesh& mesh, const Vector3f& position,
                     Orvix::Component& extra, int64_t firstID)
{
    s_FileReferences->AddMade(mesh, firstID + 6);
    file.Add(&mesh, firstID + 6);
    return AddMeshObject(file, name, mesh, unlit, ColorRGBA(0.36f, 0.34f, 0.32f, 1.0f), position, Vector3f::one,
                         firstID, {{&extra, firstID + 5}});
}

} // namespace

GameObject* AddHook(DemoFile& file, Shader& unlit, const Vector3f& position, int64_t firstID)
{
    // The hook holds still: a static body.
    Rigidbody2D* hookBody = Produce<Rigidbody2D>();
    hookBody->SetDefaultValues();
    hookBody->SetBodyType(kRigidbodyTypeStatic);
    return AddBlock(file, unlit, "Hook", *MakeRectangleMesh("Hook", kHookSide, kHookSide), position, *hookBody,
                    firstID);
}

GameObject* AddFloor(DemoFile& file, Shader& unlit, float width, const Vector3f& position, int64_t firstID)
{
    BoxCollider2D* floorBox = Produce<BoxCollider2D>();
    floorBox->SetDefaultValues();
    floorBox->SetSize(Vector2f(width, kFloorHeight));
    return AddBlock(file, unlit, "Floor", *MakeRectangleMesh("Floor", width, kFloorHeight), position, *floorBox,
                    firstID);
}

GameObject* AddHookAndFloor(DemoFile& file, Shader& unlit, const Vector3f& hookPosition, int64_t firstID)
{
    GameObject* hook = AddHook(file, unlit, hookPosition, firstID);
    return AddFloor(file, unlit, kFloorWidth, kFloorPosition, firstID + 20) != nullptr ? hook : nullptr;
}

bool AddRope(DemoFile& file, int32_t sharedFile, const GameLooks& looks, GameObject& hook, GameObject& held,
             const OrvixEngine::Vector2& anchor, int64_t firstID, float segmentsPerUnit)
{
    GameObject* linkPrefab = Produce<GameObject>();
    linkPrefab->SetDefaultValues();
    s_FileReferences->AddStandIn(*linkPrefab, sharedFile, kRopeLinkPrefabLocalID);
    file.KeepUntilWritten(linkPrefab);
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, GameScriptLocalIDOf("RopeBuilder"));
    RopeBuilder* rope = MakeStoredInstance<RopeBuilder>(*behaviour);
    if (rope == nullptr || looks.ropeMaterial == nullptr)
        return false;
    rope->bodyA = WrapperOf<OrvixEngine::GameObject>(hook);
    rope->anchorA = OrvixEngine::Vector2{0.0f, 0.0f};
    rope->bodyB = WrapperOf<OrvixEngine::GameObject>(held);
    rope->anchorB = anchor;
    if (segmentsPerUnit > 0.0f)
        rope->segmentsPerUnit = segmentsPerUnit;
    rope->linkPrefab = WrapperOf<OrvixEngine::GameObject>(*linkPrefab);
    rope->lineMaterial = WrapperOf<OrvixEngine::Material>(*looks.ropeMaterial);
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject("Rope", Vector3f::zero, Vector3f::one, *behaviour, transform);
    AddMadeObjects(file, {{behaviour, firstID + 2}, {transform, firstID + 1}, {gameObject, firstID}});
    return true;
}

bool WriteLevelL01(const std::string& path)
{
    DemoFile file;
    AddSceneSettings(file, "level1");
    const int32_t sharedFile = file.AddExternal(kGameSharedAssets);
    if (!AddCamera(file, sharedFile))
        return false;
    GameLooks looks;
    Shader* unlit = MakeExtraResourcesShader(file, "Unlit/Color", "the level's hook and floor");
    if (unlit == nullptr || !MakeGameLooks(file, sharedFile, looks))
        return false;
    file.KeepUntilWritten(unlit);

    GameObject* hook = AddHookAndFloor(file, *unlit, kHookPosition, kFrameLocalID);

    PieceSetup square = {"Whole Square", kSquarePosition, "square", 1, 1};
    square.winListenersOf = "L01";
    GameObject* hanging = AddPieceObject(file, looks, square, 1000);
    const PieceSetup triangle = {"Half Triangle", kTrianglePosition, "triangle",   1, 2, true,
                                 "zigzag",        kTriangleEdgeSeed, kTriangleDrag};
    GameObject* falling = AddPieceObject(file, looks, triangle, 1100);
    if (hanging == nullptr || falling == nullptr ||
        !AddRope(file, sharedFile, looks, *hook, *hanging, kSquareTop, kRopeLocalID))
    {
        PrintConsole("GameContentBuilder: the level's pieces or rope could not be made\n");
        return false;
    }
    if (!AddLevelFlowObjects(file, sharedFile, 2000) || !AddTitleCanvas(file, sharedFile, "L01", 2100) ||
        !AddLevelEvents(file, sharedFile, 2300, "L01") || !AddSceneHost(file, kSceneHostLocalID) ||
        !AddErrorReporter(file, sharedFile) || !AddPauseScreens(file, sharedFile))
        return false;
    return file.Write(path);
}
