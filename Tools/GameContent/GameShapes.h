#pragma once
// The shape catalogue's content: the named outlines pieces are cut from, as the text asset
// "game/shapes" holds them (y down, as the catalogue reads it).
#include <string>
#include <vector>

#include "Game/Scripts/Geometry/GeometryTypes.h"

struct GameShape
{
    std::string name;
    Outline points;
};

// Square (side 4, the whole), triangle, rectangle, hexagon, pentagon and the 64-point disc.
const std::vector<GameShape>& GameShapes();
// A piece's mesh is laid out by the angle of each point about the points' mean, which only keeps
// the outline when every edge faces the mean from the same side.
bool IsStarShapedAboutMean(const Outline& points);
// "<shapes>": every outline that passes the check; each refused one is printed and left out.
std::string GameShapesDocument(const std::vector<GameShape>& shapes);
