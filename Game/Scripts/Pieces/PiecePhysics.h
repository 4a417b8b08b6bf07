#pragma once
// The base of every interactive piece: keeps the body's mass in step with the polygon and its
// density (again at every rescale), and removes joints that no longer fit the piece.
#include "Game/Scripts/Geometry/PolygonPath.h"
#include "Game/Scripts/Pieces/ShapeEvents.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

struct PiecePhysics : OrvixEngine::MonoBehaviour
{
    bool autoMass;
    float density;

    static const char* const kNoOutlineMessage;

    static KestromClass* ManagedClass();
    void Construct();

    // The start-up work every piece kind shares.
    void Prepare();
    // |mass of the collider's outline| x density; needs exactly a polygon collider and a 2D body.
    void UpdateMass();
    void SetDensity(float value);
    // The polygon's path, or null (logged) when the shape, its mesh or its path is missing.
    const PolygonPath* GetOutline();
    // Destroys the anchored joints whose connected body is gone.
    void RemoveOrphanJoints();
    void OnShapeScaled(KestromObject*, ShapeScaledArgs*) { UpdateMass(); }
};
