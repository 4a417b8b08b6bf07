#pragma once
// Tests: the game world with the stand-in resources and components, for pieces and their shapes:
// a piece object carries a mesh filter and a polygon collider (stand-ins) and a polygon shape.
#include <optional>

#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Game/Scripts/Tests/FakeComponents.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Game/Scripts/Tests/ResourceStandIn.h"

class PieceWorld : public GameWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a mesh filter, a polygon collider and a shape whose collider is that one.
    PolygonShape* NewShapeObject(const char* name);
    FakeRecord& MeshOf(PolygonShape* shape);
    FakeRecord& ColliderOf(PolygonShape* shape);

    // A square of side 2 and a right triangle, in the file's y-down axis; the zigzag profile.
    static const char* const kShapes;
    static const char* const kProfiles;

    std::optional<ResourceStandIn> m_Resources;
    std::optional<FakeComponents> m_Fakes;
};

// The outline's signed area: positive counter-clockwise.
double SignedArea(const Outline& points);
Outline OutlineOf(const std::vector<OrvixEngine::Vector3>& vertices);
