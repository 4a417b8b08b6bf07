#pragma once
// The cut being dragged, drawn on its piece: a dashed line from the snapped start to the current end,
// a marker at the start and, for a complete cut, one at the end; white when releasing would cut,
// black when not. Its objects are children of the piece, made from prefabs on first use or found
// again by name (a piece copied by a cut carries its parent's).
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

// The line prefab's two materials: element 0 for a partial cut, 1 for a complete one.
struct LineMaterials : OrvixEngine::MonoBehaviour
{
    ManagedList<OrvixEngine::Material>* materials;

    static KestromClass* ManagedClass();
};

struct CutPreview : KestromObject
{
    OrvixEngine::Color invalidColor;
    OrvixEngine::Color validColor;
    bool initialised;
    OrvixEngine::GameObject* owner;
    OrvixEngine::GameObject* linePrefab;
    OrvixEngine::GameObject* startMarkerPrefab;
    OrvixEngine::GameObject* endMarkerPrefab;
    OrvixEngine::GameObject* line;
    OrvixEngine::LineRenderer* lineRenderer;
    OrvixEngine::GameObject* startMarker;
    OrvixEngine::SpriteRenderer* startMarkerRenderer;
    OrvixEngine::GameObject* endMarker;
    OrvixEngine::Material* invalidMaterial;
    OrvixEngine::Material* validMaterial;

    static const char* const kLineName;
    static const char* const kStartMarkerName;
    static const char* const kEndMarkerName;

    static KestromClass* ManagedClass();
    static CutPreview* New();
    void Construct();

    void Init(OrvixEngine::GameObject* owner, OrvixEngine::GameObject* linePrefab,
              OrvixEngine::GameObject* startMarkerPrefab, OrvixEngine::GameObject* endMarkerPrefab);
    // Start and end in the owner's local coordinates.
    void Show(int32_t status, Vector2 start, Vector2 end);
    void Hide();
    void EnsureObjects();
    void UpdateLine(int32_t status, Vector2 start, Vector2 end);
    // The line texture's repeats: twice per unit of length, at least once.
    static int32_t TilesFor(Vector2 start, Vector2 end);

private:
    OrvixEngine::GameObject* ChildOrCopy(const char* name, OrvixEngine::GameObject* prefab);
};
