// The busy level: the game's pieces, ropes and flow objects as the other levels hold them, more of
// them, under a camera that shows them all.
#include "Tools/GameContent/BusyLevel.h"

#include <cmath>
#include <string>

#include "Runtime/Graphics/Camera/Camera.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/GameContent/GameCutContent.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameMergeContent.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/LevelL01.h"

using namespace DemoAuthoring;

// Builds one scene file in memory and writes it in a single step at the end. WriteBusyLevel first
// makes what the rest refers to (the shared assets' file index, the shader and the looks), then
// adds the camera, the flow objects, the events and the pieces. The pieces come in two groups, a
// row hanging on ropes and a row lying on the floor, and share one run of local IDs. Any part that
// fails stops the chain before the file is written.
const char kBusyScenePath[] = "Assets/Scenes/Busy.orvix";

namespace
{
// 24 x 18 units in view; the floor's top at y = -8, the hooks near the top.
const float kBusyCameraSize = 9.0f;
const float kBusyFloorWidth = 25.0f, kBusyFloorTop = -8.0f, kBusyHookY = 8.4f;
const int kBusyHangingCount = 5, kBusyLyingCount = 15;
// The rope hangs 2.9 units from the hook to the piece's anchor: at 3 segments a unit, nine segments,
// so eight links.
const float kBusyRopeLength = 2.9f, kBusyRopeSegmentsPerUnit = 3.0f, kBusyAnchorY = 0.6f;
// Kind 21 allows eighths, tenths and twelfths among others: a square of 1/d has the side 4 / sqrt(d).
const int32_t kBusyPieceKind = 21;
// The sides come to about 1.41, 1.26 and 1.15. Both rows pick by i % 3, so neighbours differ.
const int32_t kBusyDenominators[] = {8, 10, 12};
const float kBusyLyingGap = 0.3f;
// Hooks take 3100 to 3140 and ropes 3200 to 3240 in steps of 10; the 20 pieces take 4000 to 5900
// in steps of 100. More hooks than ten would run into the ropes' IDs.
const int64_t kBusyFrameLocalID = 3000, kBusyHookLocalID = 3100, kBusyRopeLocalID = 3200, kBusyFirstPieceLocalID = 4000;

float BusySideOf(int32_t denominator)
{
    return 4.0f / std::sqrt(float(denominator));
}

void AddBusyCamera(DemoFile& file)
{
    Camera* camera = MakeOrthographicCamera(ColorRGBA(0.93f, 0.9f, 0.82f, 1.0f));
    camera->SetOrthographicSize(kBusyCameraSize);
    Transform* transform = nullptr;
    GameObject* gameObject =
        MakeSceneObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f), Vector3f::one, *camera, transform);
    gameObject->SetTag(kMainCameraTag);
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
}

PieceSetup BusyPiece(const char* name, const Vector3f& position, int32_t denominator)
{
    PieceSetup setup = {name, position, "square", 1, denominator};
    setup.kind = kBusyPieceKind;
    setup.contact = PieceContact::Absorbing;
    return setup;
}

bool AddBusyPieces(DemoFile& file, int32_t sharedFile, Shader& unlit, const GameLooks& looks)
{
    if (AddFloor(file, unlit, kBusyFloorWidth, Vector3f(0.0f, kBusyFloorTop - 0.5f, 0.0f), kBusyFrameLocalID) ==
        nullptr)
        return false;
    int64_t pieceID = kBusyFirstPieceLocalID;
    for (int i = 0; i < kBusyHangingCount; ++i, pieceID += 100)
    {
        // The hooks stand at x = -10, -5, 0, 5 and 10.
        const float x = -10.0f + 5.0f * float(i);
        GameObject* hook = AddHook(file, unlit, Vector3f(x, kBusyHookY, 0.0f), kBusyHookLocalID + 10 * i);
        const std::string name = "Hanging " + std::to_string(i + 1);
        // The piece's centre lies at 8.4 - 2.9 - 0.6 = 4.9, which puts its anchor at 5.5, exactly
        // one rope length below the hook.
        const PieceSetup setup = BusyPiece(name.c_str(), Vector3f(x, kBusyHookY - kBusyRopeLength - kBusyAnchorY, 0.0f),
                                           kBusyDenominators[i % 3]);
        GameObject* held = AddPieceObject(file, looks, setup, pieceID);
        // The null tests have to come before AddRope, whose arguments dereference both objects.
        if (hook == nullptr || held == nullptr ||
            !AddRope(file, sharedFile, looks, *hook, *held, OrvixEngine::Vector2{0.0f, kBusyAnchorY},
                     kBusyRopeLocalID + 10 * i, kBusyRopeSegmentsPerUnit))
            return false;
    }
    float width = 0.0f;
    // The whole row is measured first so that it can be centred: five of each side, about 19.17,
    // and 14 gaps of 0.3 make about 23.37, which fits the floor's 25 and the view's 24.
    for (int i = 0; i < kBusyLyingCount; ++i)
        width += BusySideOf(kBusyDenominators[i % 3]) + (i > 0 ? kBusyLyingGap : 0.0f);
    float left = -0.5f * width;
    for (int i = 0; i < kBusyLyingCount; ++i, pieceID += 100)
    {
        const float side = BusySideOf(kBusyDenominators[i % 3]);
        const std::string name = "Lying " + std::to_string(i + 1);
        // Half a side above the floor's top, and 0.02 more so that the piece does not start out
        // touching the floor.
        const PieceSetup setup =
            BusyPiece(name.c_str(), Vector3f(left + 0.5f * side, kBusyFloorTop + 0.5f * side + 0.02f, 0.0f),
                      kBusyDenominators[i % 3]);
        if (AddPieceObject(file, looks, setup, pieceID) == nullptr)
            return false;
        left += side + kBusyLyingGap;
    }
    return true;
}
} // namespace

bool WriteBusyLevel(const std::string& path, const std::string& levelName)
{
    DemoFile file;
    AddSceneSettings(file, levelName);
    const int32_t sharedFile = file.AddExternal(kGameSharedAssets);
    AddBusyCamera(file);
    GameLooks looks;
    Shader* unlit = MakeExtraResourcesShader(file, "Unlit/Color", "the busy level's hooks and floor");
    if (unlit == nullptr || !MakeGameLooks(file, sharedFile, looks))
        return false;
    // The floor and the hooks refer to this shader, so it has to last until the file is written.
    file.KeepUntilWritten(unlit);
    // The flow objects start at ID 20 and the events at 30, after the camera's 10 to 12.
    if (!AddLevelFlowObjects(file, sharedFile, 20) || !AddLevelEvents(file, sharedFile, 30) ||
        !AddBusyPieces(file, sharedFile, *unlit, looks) || !file.Write(path))
    {
        PrintConsole("GameContentBuilder: the busy level could not be written\n");
        return false;
    }
    return true;
}
