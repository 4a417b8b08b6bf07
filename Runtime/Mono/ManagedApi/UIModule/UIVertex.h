#pragma once
// OrvixEngine.UIVertex, the vertex the UI package builds its geometry from and the canvas
// renderer's stream calls read and write in place: position, normal, colour bytes, four texture
// coordinates and a tangent, 76 bytes. Its statics are the defaults a new vertex starts from.
#include <cstddef>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

namespace OrvixEngine
{
struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;
    Vector4 tangent;

    static KestromClass* ManagedClass();

    // White, opaque.
    static Color32& s_DefaultColor();
    // (1, 0, 0, -1).
    static Vector4& s_DefaultTangent();
    // At the origin facing the screen (normal (0, 0, -1)), default colour and tangent, zero uvs.
    static UIVertex& simpleVert();
};
static_assert(sizeof(UIVertex) == 76 && offsetof(UIVertex, normal) == 12 && offsetof(UIVertex, color) == 24 &&
                  offsetof(UIVertex, uv0) == 28 && offsetof(UIVertex, uv3) == 52 && offsetof(UIVertex, tangent) == 60,
              "laid out as the vertex the canvas renderer's stream calls read and write");
} // namespace OrvixEngine
