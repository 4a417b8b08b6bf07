/*
 * Holds the fixed outlines as data and turns a list of them into XML. GameShapes builds its list
 * on the first call and hands out the same one afterwards. GameShapesDocument works on the list it
 * is given and asks IsStarShapedAboutMean about an outline before writing its points, so a bad
 * outline costs its own entry and not the document.
 */
#include "Tools/GameContent/GameShapes.h"

#include <cmath>
#include <cstdio>

namespace
{
const int kDiscPoints = 64;

Outline Disc(float radius)
{
    Outline points;
    for (int i = 0; i < kDiscPoints; ++i)
    {
        // The angle stops one step short of a full turn: i = 63 gives 354.375 degrees. Repeating
        // the first point would add an edge of almost no length, whose cross product is close to
        // zero, and the check would refuse the disc.
        const double angle = 2.0 * M_PI * double(i) / double(kDiscPoints);
        points.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle))});
    }
    return points;
}

std::string Number(float value)
{
    // Six significant digits hide the float's rounding, so -0.65f is written as -0.65.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", double(value));
    return text;
}
} // namespace

const std::vector<GameShape>& GameShapes()
{
    static const std::vector<GameShape> s_Shapes = {
        {"square", {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}},
        {"triangle", {{-2, 1.5f}, {2, 1.5f}, {0, -2}}},
        {"rectangle", {{-3, -1}, {3, -1}, {3, 1}, {-3, 1}}},
        {"hexagon", {{-2, 0}, {-1, -1.7f}, {1, -1.7f}, {2, 0}, {1, 1.7f}, {-1, 1.7f}}},
        {"pentagon", {{0, -2.1f}, {2, -0.65f}, {1.25f, 1.7f}, {-1.25f, 1.7f}, {-2, -0.65f}}},
        {"disc", Disc(2.25f)},
    };
    return s_Shapes;
}

bool IsStarShapedAboutMean(const Outline& points)
{
    if (points.size() < 3)
        return false;
    double mx = 0.0, my = 0.0;
    for (const Vector2& p : points)
    {
        mx += p.x;
        my += p.y;
    }
    mx /= double(points.size());
    my /= double(points.size());
    int sign = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const Vector2 a = points[i], b = points[(i + 1) % points.size()];
        // Twice the signed area of the triangle from the mean to the edge. For the square the mean
        // is (0, 0) and the edge (-2, -2) to (2, -2) gives 4 + 4 = 8, as do the other three.
        const double cross = (a.x - mx) * (b.y - my) - (a.y - my) * (b.x - mx);
        // An edge in line with the mean, or one facing it from the other side, breaks the fan.
        if (NearlyZero(cross))
            return false;
        const int side = cross > 0.0 ? 1 : -1;
        if (sign != 0 && side != sign)
            return false;
        sign = side;
    }
    return true;
}

std::string GameShapesDocument(const std::vector<GameShape>& shapes)
{
    std::string xml = "<shapes>\n";
    for (const GameShape& shape : shapes)
    {
        if (!IsStarShapedAboutMean(shape.points))
        {
            std::fprintf(stderr, "GameContentBuilder: the outline \"%s\" is not star-shaped about its mean; left out\n",
                         shape.name.c_str());
            continue;
        }
        xml += "  <shape name=\"" + shape.name + "\">";
        for (const Vector2& p : shape.points)
            xml += "<point x=\"" + Number(p.x) + "\" y=\"" + Number(p.y) + "\"/>";
        xml += "</shape>\n";
    }
    return xml + "</shapes>\n";
}
