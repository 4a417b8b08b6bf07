// Textured rectangles through the GUI texture material.
#include "Runtime/Graphics/GUI/DrawGUITexture.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/GUI/GUITextureGeometry.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Draws a textured rectangle, either as one quad or as a grid with borders that keep their size.
// The DrawGUITexture overloads fill a DrawGUITextureArgs and hand it to the main one, which picks
// a material, builds the mesh in rounded pixels, sets the shader properties and submits the chosen
// pass. The built-in material is created on first use and shared by later draws through its kept
// instance ID, until it is destroyed or forgotten.
const uint32_t kGUIMaterialHideFlags = 61;
// Kept by instance ID: once a teardown has deleted the material with the other objects, the next
// use makes a new one.
int32_t s_GUITextureMaterialID = 0;

// Returns the material behind keptID if it is still alive, otherwise makes one and stores its ID
// through the reference. The cast also turns away an ID that now belongs to another kind of
// object.
Material* MakeBuiltinMaterial(const char* shaderName, int32_t& keptID)
{
    if (keptID != 0)
        if (Material* material = dynamic_object_cast<Material>(Object::IDToPointer(keptID)))
            return material;
    const ScriptMapper* mapper = GetScriptMapper();
    // A missing shader draws with the error shader, as every material without one does.
    Shader* shader = mapper != nullptr ? mapper->FindShader(core::string(shaderName)) : nullptr;
    Material* material = Material::CreateMaterial(shader, kGUIMaterialHideFlags);
    // A failed creation stores 0, so the next call tries again.
    keptID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Material* GetGUITextureMaterial()
{
    return MakeBuiltinMaterial("Hidden/Internal-GUITexture", s_GUITextureMaterialID);
}

// Drops the ID without destroying anything: a material that is still alive stays so, but the next
// use makes another.
void ForgetGUITextureMaterials()
{
    s_GUITextureMaterialID = 0;
}

// Destroys the material, then clears the ID so that the next draw starts afresh.
void DestroyGUITextureMaterials()
{
    if (s_GUITextureMaterialID != 0)
        DestroyAndFreeObject(Object::IDToPointer(s_GUITextureMaterialID));
    ForgetGUITextureMaterials();
}

// Fills mesh with positions in rounded pixels and texture coordinates derived from sourceRect. tx
// and ty are the size of one texel in UV units, so for a texture 64 wide with tx = 1/64, kx is 1
// and sourceRect maps straight to UV.
void BuildDrawGUITextureMesh(const DrawGUITextureArgs& args, float tx, float ty, int imageWidth, int imageHeight,
                             GUITextureMesh& mesh)
{
    const float kx = tx * float(imageWidth);
    const float ky = ty * float(imageHeight);
    const Rectf& source = args.sourceRect;
    const float uL = kx * source.x, uR = kx * (source.x + source.width);
    const float vB = ky * source.y, vT = ky * (source.y + source.height);

    const Rectf& r = args.screenRect;
    const float x = std::floor(r.x + 0.5f);
    const float y = std::floor(r.y + 0.5f);
    // Rounds the far edge rather than the width, so rectangles that share an edge meet without a
    // gap or overlap. With x = 10.4 and width = 5.3 the edges become 10 and 16, giving 6, where
    // rounding the width alone would give 5.
    const float width = std::floor(r.x + r.width + 0.5f) - x;
    const float height = std::floor(r.y + r.height + 0.5f) - y;
    const float X0 = x, X3 = x + width, Y0 = y, Y3 = y + height;
    const PackedColorRGBA color = args.color;

    if (args.leftBorder == 0 && args.rightBorder == 0 && args.topBorder == 0 && args.bottomBorder == 0)
    {
        // The larger y takes the bottom v and the smaller y the top v, since screen y grows
        // downwards while v grows upwards.
        mesh.vertices[0] = GUITextureVertex{Vector3f(X0, Y3, 0.0f), color, Vector2f(uL, vB)};
        mesh.vertices[1] = GUITextureVertex{Vector3f(X3, Y3, 0.0f), color, Vector2f(uR, vB)};
        mesh.vertices[2] = GUITextureVertex{Vector3f(X0, Y0, 0.0f), color, Vector2f(uL, vT)};
        mesh.vertices[3] = GUITextureVertex{Vector3f(X3, Y0, 0.0f), color, Vector2f(uR, vT)};
        // Two triangles sharing the diagonal from vertex 1 to vertex 2, both wound the same way.
        const uint16_t quad[6] = {0, 2, 1, 1, 2, 3};
        std::copy(quad, quad + 6, mesh.indices);
        mesh.vertexCount = 4;
        mesh.indexCount = 6;
        return;
    }
    const float left = float(args.leftBorder), right = float(args.rightBorder);
    const float top = float(args.topBorder), bottom = float(args.bottomBorder);
    const float b = args.borderScale;
    // Borders are in screen pixels here: from 0 to 100 with left and right of 16, the columns fall
    // at 0, 16, 84 and 100.
    const float X1 = std::floor(X0 + left + 0.5f), X2 = std::floor(X3 - right + 0.5f);
    const float Y2 = std::floor(Y3 - bottom + 0.5f), Y1 = std::floor(Y0 + top + 0.5f);
    // The same borders measured in texels and multiplied by borderScale. With left = 16 and tx =
    // 1/64, uA lies 0.25 past uL at scale 1 and 0.5 past it at scale 2, while the width on screen
    // stays 16.
    const float uA = uL + left * tx * b, uB = uR - right * tx * b;
    const float vA = vB + bottom * ty * b, vC = vT - top * ty * b;
    const float xs[4] = {X0, X1, X2, X3};
    // Runs from Y3 to Y0 so that each entry pairs with the v of the same index, from vB up to vT.
    const float ys[4] = {Y3, Y2, Y1, Y0};
    const float us[4] = {uL, uA, uB, uR};
    const float vs[4] = {vB, vA, vC, vT};
    BuildGUITextureGrid(xs, ys, us, vs, color, mesh);
}

// Limits each border width to the side it crosses less the corner radius, and never below zero.
// For 100 by 40 with radius 30, e is 20 and the caps are 80, 20, 80, 20, so (5, 30, 0, -1) becomes
// (5, 20, 0, 0).
Vector4f ComputeGUIBorderWidths(const Vector4f& given, float width, float height, float cornerRadius)
{
    const float e = std::max(std::min({cornerRadius, width / 2.0f, height / 2.0f}), 0.0f);
    // All zeros means no border was asked for: widths as large as the rectangle itself are
    // returned, so the border covers it whole.
    if (given.x == 0.0f && given.y == 0.0f && given.z == 0.0f && given.w == 0.0f)
        return Vector4f(width, height, width, height);
    const float caps[4] = {width - e, height - e, width - e, height - e};
    const float in[4] = {given.x, given.y, given.z, given.w};
    float out[4];
    for (int k = 0; k < 4; ++k)
    {
        const float capped = std::min(in[k], caps[k]);
        out[k] = capped > 0.0f ? capped : 0.0f;
    }
    return Vector4f(out[0], out[1], out[2], out[3]);
}

void DrawGUITexture(const DrawGUITextureArgs& args)
{
    Material* builtin = GetGUITextureMaterial();
    if (args.texture == nullptr)
    {
        ErrorString("DrawGUITexture: texture is null");
        return;
    }
    // A caller's own material wins, and the properties set below are written into it and stay
    // there after the draw.
    Material* material = args.material != nullptr ? args.material : builtin;
    if (material == nullptr)
        return;
    float tx = 1.0f, ty = 1.0f;
    args.texture->GetTexelSize(tx, ty);
    GUITextureMesh mesh;
    BuildDrawGUITextureMesh(args, tx, ty, args.texture->GetDataWidth(), args.texture->GetDataHeight(), mesh);

    static FastPropertyName s_MainTex, s_Rect, s_CornerRadius, s_BorderWidths;
    s_MainTex.Init("_MainTex");
    s_Rect.Init("_Rect");
    s_CornerRadius.Init("_CornerRadius");
    s_BorderWidths.Init("_BorderWidths");
    const Rectf& r = args.screenRect;
    // Negative sizes count as zero for the shader. _Rect gets the unrounded position, unlike the
    // mesh.
    const float width = r.width > 0.0f ? r.width : 0.0f;
    const float height = r.height > 0.0f ? r.height : 0.0f;
    material->SetTexture(s_MainTex, args.texture);
    material->SetTextureScaleAndOffset(s_MainTex, GetGUITextureScale(*args.texture), Vector2f(0.0f, 0.0f));
    material->SetVector(s_Rect, Vector4f(r.x, r.y, width, height));
    // Must match the clamp in ComputeGUIBorderWidths, so that the radius and the border caps
    // agree.
    const float e = std::max(std::min({args.cornerRadius, width / 2.0f, height / 2.0f}), 0.0f);
    material->SetFloat(s_CornerRadius, e);
    material->SetVector(s_BorderWidths, ComputeGUIBorderWidths(args.borderWidths, width, height, args.cornerRadius));

    const int passCount = material->GetPassCount();
    // Checked after the properties are set, so a rejected pass still leaves them changed on the
    // material.
    if (args.pass >= passCount)
    {
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.DrawTexture. Material=%s, npasses=%d",
                                 args.pass, material->GetName(), passCount)
                        .c_str());
        return;
    }
    DrawGUITextureMesh(mesh, *material, args.pass);
}

// Leaves the borders, source rectangle and corner settings at the defaults of DrawGUITextureArgs.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, PackedColorRGBA color, Material* material, int pass)
{
    DrawGUITextureArgs args;
    args.screenRect = screenRect;
    args.texture = texture;
    args.color = color;
    args.material = material;
    args.pass = pass;
    DrawGUITexture(args);
}

// Borders are in the order left, right, top, bottom; all four are ints, so a swapped pair compiles
// unnoticed.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, PackedColorRGBA color, Material* material, float borderScale, int pass)
{
    DrawGUITextureArgs args;
    args.screenRect = screenRect;
    args.texture = texture;
    args.leftBorder = leftBorder;
    args.rightBorder = rightBorder;
    args.topBorder = topBorder;
    args.bottomBorder = bottomBorder;
    args.color = color;
    args.material = material;
    args.borderScale = borderScale;
    args.pass = pass;
    DrawGUITexture(args);
}
