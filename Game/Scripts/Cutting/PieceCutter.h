#pragma once
// What lets the player cut a piece with one straight drag. While the pointer drags over the piece the
// drag becomes a cut line snapped to the piece's guide and previewed; released over a complete cut,
// the piece is replaced by two copies of itself, one side of the line each, which keep the old
// piece's velocities. Free mode cuts from any snap point; preset mode only along preset cuts.
#include <cstdint>

#include "Game/Scripts/Common/PresetCut.h"
#include "Game/Scripts/Common/PresetCutDisplay.h"
#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Cutting/CutPreview.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Rigidbody2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

class CutGuide;

struct PieceCutter : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* linePrefab;
    OrvixEngine::GameObject* startMarkerPrefab;
    OrvixEngine::GameObject* endMarkerPrefab;
    PolygonShape* shape;
    CutPreview* preview;
    bool presetMode;
    int32_t subdivisions;
    ManagedValueList<PresetCut>* presetCuts;
    OrvixEngine::GameObject* presetLinePrefab;
    bool showGuide;
    bool ready;
    KestromObject* input;
    // The native guide this behaviour owns (freed by its finaliser); null before the first build.
    void* guide;
    bool dragSoundPlayed;
    double presetRatio;
    double areaRatio;
    PresetCutDisplay* presetDisplay;
    SoundPlayer* dragSound;
    SoundPlayer* cutSound;
    bool locked;
    bool cutting;

    static const char* const kNoShapeBefore;
    static const char* const kNoShapeAfter;
    static const char* const kCutCancelled;
    // Free mode's shortest edge that still gets snap points.
    static constexpr float kMinEdgeLength = 0.1f;

    static KestromClass* ManagedClass();
    void Construct();

    void Initialize();
    void Update();
    void Teardown();
    void BuildGuide();
    void OnShapeScaled(KestromObject* sender, ShapeScaledArgs* args);
    void OnShapeRatioSet(KestromObject* sender, ShapeRatioArgs* args);
    void SetPresetCuts(ManagedValueList<PresetCut>* cuts);
    void StartCut(float startX, float startY, float endX, float endY);
    bool IsLocked() { return locked; }
    void SetLocked(bool value) { locked = value; }
    bool IsCutting() { return cutting; }
    Vector2 GetMeshCenter();
    Vector2 GetWorldCenter();
    static void NotifySibling(OrvixEngine::GameObject* piece, OrvixEngine::GameObject* other);

    const CutGuide* get_Guide() const { return static_cast<const CutGuide*>(guide); }

private:
    static void Finalize(KestromObject* cutter);
};

// The cut task: one frame after the cut starts, the two copies are made and reshaped, the listeners
// told, the cut sound played and the old piece destroyed.
struct CutSplitTask : KestromObject
{
    OrvixEngine::GameObject* pieceA;
    OrvixEngine::GameObject* pieceB;
    OrvixEngine::Rigidbody2D* oldBody;
    OrvixEngine::Rigidbody2D* bodyA;
    OrvixEngine::Rigidbody2D* bodyB;
    Vector2 start;
    Vector2 end;
    PieceCutter* cutter;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    static CutSplitTask* New(PieceCutter* cutter, Vector2 start, Vector2 end);
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}

private:
    bool Split();
};

// One frame after a new piece appears (its cutter has started and filtered its preset cuts): a
// preset piece with no cut left loses its cutter.
struct PostCutCheckTask : KestromObject
{
    PieceCutter* cutter;
    int32_t step;
    KestromObject* current;

    static KestromClass* ManagedClass();
    static PostCutCheckTask* New(PieceCutter* cutter);
    bool MoveNext();
    KestromObject* get_Current() { return current; }
    void Reset() {}
};
