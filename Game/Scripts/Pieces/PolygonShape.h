#pragma once
// A piece's polygon: where its outline comes from (the shape catalogue, its own points, its collider
// or a cut), the mesh builder that draws and bounds it, its size as a share of the whole, and the two
// events that announce a rescale and a re-based ratio.
#include <cstdint>

#include "Game/Scripts/Pieces/OutlineDrawer.h"
#include "Game/Scripts/Pieces/PolygonMesh.h"
#include "Game/Scripts/Pieces/ShapeEvents.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

// Where Build takes the outline from (the field holds the value; FromPath is set only by a cut).
namespace ShapeSource
{
enum : int32_t
{
    ByName = 0,
    Points = 1,
    Collider = 2,
    FromPath = 3,
};
}

struct PolygonShape : OrvixEngine::MonoBehaviour
{
    int32_t scaleMode;
    int32_t anchorKind;
    int32_t source;
    KestromString* shapeName;
    OrvixEngine::PolygonCollider2D* collider;
    ManagedValueList<Vector2>* points;
    bool normalizeArea;
    double targetArea;
    bool worldUv;
    bool applyCollider;
    bool decorated;
    int32_t edgeSeed;
    KestromString* edgeStyle;
    bool drawOutline;
    OrvixEngine::GameObject* outlineEdgePrefab;
    OrvixEngine::GameObject* outlineCornerPrefab;
    KestromDelegate* Scaled;
    KestromDelegate* RatioSet;
    PolygonMesh* mesh;
    double scale;
    bool hasRatio;
    double ratio;
    bool locked;
    bool built;
    OutlineDrawer* outlineDrawer;

    static const char* const kDefaultShapeName;
    static const char* const kDefaultEdgeStyle;

    static KestromClass* ManagedClass();
    void Construct();

    void Start();
    void Build();
    void SetShapeName(KestromString* name);
    void SetPoints(ManagedValueList<Vector2>* list);
    // A cut's half: built and locked at once, so its own Start keeps the cut outline.
    void InitFromPath(const PolygonPath& path);
    void SetScale(double x);
    void SetRatio(double x);
    bool get_HasRatio() const { return hasRatio; }
    double get_Ratio() const { return ratio; }
    PolygonMesh* get_Mesh() const { return mesh; }
    // The shape's answer to a cut: its outline split between the two new objects.
    void Split(OrvixEngine::GameObject* objectA, OrvixEngine::GameObject* objectB, Vector2 lineStart, Vector2 lineEnd);
    // ICutTarget: the split, with the line's ends given piece-local.
    void ApplyCut(OrvixEngine::GameObject* pieceA, OrvixEngine::GameObject* pieceB, float startX, float startY,
                  float endX, float endY);

    void add_Scaled(ShapeScaledHandler* handler);
    void remove_Scaled(ShapeScaledHandler* handler);
    void add_RatioSet(ShapeRatioHandler* handler);
    void remove_RatioSet(ShapeRatioHandler* handler);

private:
    PolygonMesh* EnsureMesh();
    void DrawOutline();
};
