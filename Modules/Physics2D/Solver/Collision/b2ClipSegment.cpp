// Sutherland-Hodgman clipping of a two-point segment against one line.
#include "Modules/Physics2D/Solver/Collision/b2Collide.h"

int32_t b2ClipSegmentToLine(b2ClipVertex vOut[2], const b2ClipVertex vIn[2], const b2Vec2& normal, float offset,
                            int32_t vertexIndexA)
{
    int32_t count = 0;

    float distance0 = b2Dot(normal, vIn[0].v) - offset;
    float distance1 = b2Dot(normal, vIn[1].v) - offset;

    if (distance0 <= 0.0f)
        vOut[count++] = vIn[0];
    if (distance1 <= 0.0f)
        vOut[count++] = vIn[1];

    // The points lie on opposite sides: add the crossing.
    if (distance0 * distance1 < 0.0f)
    {
        float interp = distance0 / (distance0 - distance1);
        vOut[count].v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
        vOut[count].id =
            b2MakeContactID(vertexIndexA, vIn[0].id.cf.indexB, b2ContactFeature::e_vertex, b2ContactFeature::e_face);
        ++count;
    }

    return count;
}
