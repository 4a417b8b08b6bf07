#pragma once
// Drawing a textured rectangle with optional borders through the GUI texture material (or the
// caller's), for the start splash and the immediate-mode GUI; also the built-in GUI materials.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"

class Material;
class Texture;
struct GUITextureMesh;

// The GUI texture material from "Hidden/Internal-GUITexture" (hide flags 61), made on first use.
Material* GetGUITextureMaterial();
// Forgets the built-in materials (the GUI texture class's cleanup); the objects go with the others.
void ForgetGUITextureMaterials();
// Destroys the built-in materials still alive and forgets them, for a tool that made objects without a
// player to destroy them all at its teardown.
void DestroyGUITextureMaterials();

struct DrawGUITextureArgs
{
    Rectf screenRect;
    Texture* texture = nullptr;
    Rectf sourceRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    int leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;
    PackedColorRGBA color = PackedColorRGBA(128, 128, 128, 128);
    float borderScale = 1.0f;
    float cornerRadius = 0.0f;
    Vector4f borderWidths = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    Material* material = nullptr; // null: the GUI texture material
    int pass = -1;                // negative: every pass
};

// The vertices DrawGUITexture writes for the arguments (y grows from Y0 to Y3, which is downwards in
// the immediate-mode GUI's space); the uvs cover the part of the GPU texture the image fills.
void BuildDrawGUITextureMesh(const DrawGUITextureArgs& args, float texelX, float texelY, int imageWidth,
                             int imageHeight, GUITextureMesh& mesh);
// The "_BorderWidths" value for the rectangle and corner radius.
Vector4f ComputeGUIBorderWidths(const Vector4f& given, float width, float height, float cornerRadius);

// Logs "DrawGUITexture: texture is null" for a null texture and the pass error for a pass not below
// the material's pass count; nothing is drawn then.
void DrawGUITexture(const DrawGUITextureArgs& args);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, PackedColorRGBA color, Material* material, int pass);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, PackedColorRGBA color, Material* material, float borderScale, int pass);
