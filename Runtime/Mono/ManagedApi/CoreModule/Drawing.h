#pragma once
// OrvixEngine.GL (immediate-mode drawing with the pass Material.SetPass made current), Graphics
// (full-screen blits) and Gizmos (which draw nothing in the player).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"

struct KestromString;

namespace OrvixEngine
{
struct GL
{
    static KestromClass* ManagedClass();

    static const int32_t LINES = 1;
    static const int32_t LINE_STRIP = 2;
    static const int32_t TRIANGLES = 4;
    static const int32_t TRIANGLE_STRIP = 5;
    static const int32_t QUADS = 7;

    // Any other mode raises OrvixException "Invalid mode for GL.Begin".
    static void Begin(int32_t mode);
    static void Vertex3(float x, float y, float z);
    static void TexCoord2(float x, float y);
    static void End();
    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    static void LoadOrtho();
    static void LoadProjectionMatrix(Matrix4x4 mat);
};

struct Graphics
{
    static KestromClass* ManagedClass();

    // 1023, read once when the class is first used.
    static int32_t MaxInstancesPerDraw();
    static void Blit(Texture* source, RenderTexture* dest);
    // Every pass (-1).
    static void BlitWithMaterial(Texture* source, RenderTexture* dest, Material* mat);
    // Sets the target, scale (1, 1) and offset (0, 0). A null material raises ArgumentException.
    static void BlitWithMaterialPass(Texture* source, RenderTexture* dest, Material* mat, int32_t pass);
    static void Internal_BlitMaterial(Texture* source, RenderTexture* dest, Material* mat, int32_t pass, bool setRT,
                                      Vector2 scale, Vector2 offset);
};

struct Gizmos
{
    static KestromClass* ManagedClass();

    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawIcon(Vector3 center, KestromString* name);
    static void set_color(Color value);
};
} // namespace OrvixEngine
