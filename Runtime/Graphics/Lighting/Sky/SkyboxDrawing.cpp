// The skybox meshes, their vertex buffers and the skybox draw.
#include "Runtime/Graphics/Lighting/Sky/SkyboxDrawing.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/VertexFormat.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettings.h"
#include "Runtime/Graphics/Lighting/Settings/RenderSettingsHooks.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/SharedMaterialData.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/RenderTargetRoutines.h"
#include "Runtime/Objects/Transforms/Transform.h"

// Draws the sky around a camera from two meshes built on the CPU. RenderSkybox saves the transform
// state, sets the matrices and light values, draws the cube or the sphere, then restores the
// state. Both draw paths fetch their vertex buffer, look up a usable pass, apply it and issue an
// unindexed draw. The buffers are file statics, filled on first use and kept across frames and
// cameras until ReleaseSkyboxBuffers.
const CubemapFaceBasis kCubemapFaceBases[6] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

namespace
{
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// 6 faces x 2 triangles x 3 corners; it has to equal the array size BuildSkyboxCubeVertices takes.
constexpr int kCubeVertexCount = 36;

// Created on the first draw, released at graphics shutdown; the render loop's thread only.
GfxBuffer* s_CubeBuffer = nullptr;
GfxBuffer* s_SphereBuffer = nullptr;
// Set together with s_SphereBuffer, so it is valid only after GetSkyboxSphereBuffer has returned a
// buffer.
int s_SphereVertexCount = 0;

// Corners are held by value and not shared, which lets each refinement step replace triangles
// independently.
struct Triangle
{
    Vector3f a, b, c;
};

// The midpoint of the chord, pushed back out to the unit sphere: (1,0,0) and (0,1,0) give
// (0.5,0.5,0), then about (0.707,0.707,0). Swapping a and b gives the same result, so triangles
// that share an edge get the same new corner. Opposite points would give a zero vector; no
// octahedron edge joins such a pair.
Vector3f Midpoint(const Vector3f& a, const Vector3f& b)
{
    return Normalize((a + b) * 0.5f);
}

// Cuts each triangle into three corner pieces and a middle one, all listed in the winding of the
// source triangle.
void Subdivide(dynamic_array<Triangle>& triangles)
{
    dynamic_array<Triangle> finer(kMemTempAlloc);
    finer.reserve(triangles.size() * 4);
    for (const Triangle& t : triangles)
    {
        const Vector3f ab = Midpoint(t.a, t.b), bc = Midpoint(t.b, t.c), ca = Midpoint(t.c, t.a);
        finer.push_back({t.a, ab, ca});
        finer.push_back({ab, t.b, bc});
        finer.push_back({bc, ca, ab});
        finer.push_back({t.c, ca, bc});
    }
    triangles.swap(finer);
}

// Splits the triangles that lie within `limit` of the horizon towards the pair of corners nearest in
// height, keeping the winding.
void RefineNearHorizon(dynamic_array<Triangle>& triangles, float limit)
{
    dynamic_array<Triangle> refined(kMemTempAlloc);
    refined.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
    {
        // Takes the corner furthest from the horizon, so a triangle is split only when all three
        // corners lie within the limit. Heights 0, 0.2 and 0.6 with limit 0.5 leave it whole.
        const float highest = std::max(std::fabs(t.a.y), std::max(std::fabs(t.b.y), std::fabs(t.c.y)));
        if (highest > limit)
        {
            refined.push_back(t);
            continue;
        }
        const float ab = std::fabs(t.a.y - t.b.y), bc = std::fabs(t.b.y - t.c.y), ca = std::fabs(t.c.y - t.a.y);
        // In each branch p, q, apex is a rotation of a, b, c, which is what keeps the winding of
        // the pieces below. Heights 0, 0.2, 0 for a, b, c keep this default: c and a are level and
        // b is the apex.
        Vector3f p = t.c, q = t.a, apex = t.b;
        if (ab < bc && ab < ca)
            p = t.a, q = t.b, apex = t.c;
        else if (bc < ab && bc < ca)
            p = t.b, q = t.c, apex = t.a;
        // Only the two edges that meet at the apex are cut; the edge p-q, which runs along the
        // horizon, stays whole.
        const Vector3f m1 = Midpoint(apex, p), m2 = Midpoint(apex, q);
        refined.push_back({apex, m1, m2});
        // Below the cut remains the quad m1, p, q, m2. It is split along its shorter diagonal,
        // which avoids thin slivers; squared lengths suffice for the comparison.
        if (SqrMagnitude(m2 - p) > SqrMagnitude(m1 - q))
        {
            refined.push_back({m1, p, q});
            refined.push_back({m2, m1, q});
        }
        else
        {
            refined.push_back({m2, m1, p});
            refined.push_back({m2, p, q});
        }
    }
    triangles.swap(refined);
}

// Both vertex structs share the offsets: 12 bytes of position, 4 of colour, then the texture
// coordinate at 16. Only its size differs: 2 floats end at 24 bytes for the cube, 3 at 28 for the
// sphere. A change to either struct must be matched here.
VertexDeclaration* Declaration(GfxDevice& device, int uvDimension)
{
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat32, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kVertexFormatUNorm8, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kVertexFormatFloat32, uint8_t(uvDimension)};
    return device.GetVertexDeclaration(layout);
}

GfxBuffer* CreateVertexBuffer(GfxDevice& device, const void* vertices, size_t size)
{
    GfxBufferDesc desc;
    desc.size = uint32_t(size);
    desc.target = kGfxBufferTargetVertex;
    return device.CreateBuffer(desc, vertices, 0);
}

// If creation returns null the static stays null, so the next draw tries again.
GfxBuffer* GetSkyboxCubeBuffer(GfxDevice& device)
{
    if (s_CubeBuffer == nullptr)
    {
        SkyboxCubeVertex vertices[kCubeVertexCount];
        BuildSkyboxCubeVertices(vertices);
        s_CubeBuffer = CreateVertexBuffer(device, vertices, sizeof(vertices));
    }
    return s_CubeBuffer;
}

GfxBuffer* GetSkyboxSphereBuffer(GfxDevice& device)
{
    if (s_SphereBuffer == nullptr)
    {
        dynamic_array<SkyboxSphereVertex> vertices(kMemTempAlloc);
        BuildSkyboxSphereVertices(vertices);
        s_SphereBuffer = CreateVertexBuffer(device, vertices.data(), vertices.size() * sizeof(SkyboxSphereVertex));
        // The count is kept because the vertex array is temporary and the draw needs it later.
        // With both refinement rounds it is 1680 x 3 = 5040.
        s_SphereVertexCount = int(vertices.size());
    }
    return s_SphereBuffer;
}

// `first` and `count` are in vertices, not bytes; the null first argument to DrawBuffers means
// there is no index buffer.
void DrawTriangles(GfxDevice& device, GfxBuffer* buffer, uint32_t stride, uint32_t first, uint32_t count,
                   VertexDeclaration* declaration)
{
    const VertexStreamSource stream{buffer, stride};
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = first;
    range.vertexCount = count;
    range.instanceCount = 1;
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
}

// The pass of the material's active sub-shader, unless the material switched its light mode off.
const RuntimePass* UsablePass(Material& material, int index, int& subShaderIndex)
{
    Shader* shader = material.GetShader();
    const RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const RuntimeSubShader* subShader = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // A missing shader, runtime shader or active sub-shader ends here too, since each null is
    // carried down the chain above.
    if (subShader == nullptr || index < 0 || index >= subShader->GetPassCount())
        return nullptr;
    // Handed back so that SetSkyboxPass applies the pass from the same sub-shader that was checked
    // here. It is left untouched on the early return.
    subShaderIndex = runtime->GetActiveSubShaderIndex();
    const RuntimePass* pass = subShader->GetPass(index);
    SharedMaterialData* data = material.AcquireSharedMaterialData();
    // The flag is read into a local before Release gives up the reference to the shared data.
    const bool disabled = data->IsPassDisabled(pass->GetTag(GetShaderTagID("LightMode")).id);
    data->Release();
    return disabled ? nullptr : pass;
}

// Applies the pass with the global shader state; false when nothing could be set.
bool SetSkyboxPass(Material& material, int index, int subShaderIndex)
{
    PassContext* context = GetGlobalPassContext();
    return context != nullptr && material.SetPass(index, *context, subShaderIndex) != -1;
}

// Writes straight into the device's built-in state, and an unknown name is skipped silently. The
// caller has to set up the name table first and mark the built-ins dirty afterwards, as
// SetupSkyboxLighting does.
void WriteBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index) && index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinState().vectors[index] = value;
}

// Makes the far plane infinite: the sky lies behind everything the camera draws.
void PushFarPlaneToInfinity(Matrix4x4f& projection, float nearClip, float epsilon)
{
    // For a point at distance d in front of the camera, depth after the divide is 1 - epsilon -
    // nearClip * (2 - epsilon) / d. At d = nearClip that is -1; as d grows it approaches 1 -
    // epsilon, just short of the far limit of 1, so the huge sky mesh is not clipped away.
    projection.Get(2, 2) = epsilon - 1.0f;
    projection.Get(3, 2) = -1.0f;
    projection.Get(2, 3) = nearClip * (epsilon - 2.0f);
}
} // namespace

void BuildSkyboxCubeVertices(SkyboxCubeVertex (&vertices)[36])
{
    // Faces run +Z, -Z, +X, -X, +Y, -Y, unlike kCubemapFaceBases. The order is a contract with the
    // materials, because pass i draws face i.
    static const float kCorners[6][4][3] = {
        {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
        {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    };
    static const float kCornerUV[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static const int kCornerOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 6; ++i)
        {
            const int corner = kCornerOrder[i];
            SkyboxCubeVertex& v = vertices[face * 6 + i];
            v.position = Vector3f(kCorners[face][corner][0], kCorners[face][corner][1], kCorners[face][corner][2]);
            v.color = kOpaqueWhite;
            v.uv[0] = kCornerUV[corner][0];
            v.uv[1] = kCornerUV[corner][1];
        }
}

void BuildSkyboxSphereVertices(dynamic_array<SkyboxSphereVertex>& vertices, int refinementRounds)
{
    const Vector3f top(0, 1, 0), bottom(0, -1, 0);
    const Vector3f px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
    dynamic_array<Triangle> triangles(kMemTempAlloc);
    // All eight are wound to face the centre, as the sky is seen from inside; the later steps
    // preserve this.
    const Triangle octahedron[8] = {{top, nz, px},    {top, px, pz},    {top, pz, nx},    {top, nx, nz},
                                    {bottom, px, nz}, {bottom, pz, px}, {bottom, nx, pz}, {bottom, nz, nx}};
    triangles.assign(octahedron, octahedron + 8);
    for (int round = 0; round < 3; ++round)
        Subdivide(triangles);
    // The second round works on the output of the first with half the limit, so triangles get
    // smaller in steps towards the horizon. Requests above two rounds stop at two, and zero leaves
    // the plain subdivision.
    const float limits[2] = {0.5f, 0.25f};
    for (int round = 0; round < refinementRounds && round < 2; ++round)
        RefineNearHorizon(triangles, limits[round]);
    vertices.clear();
    vertices.reserve(triangles.size() * 3);
    // On a unit sphere the position is also the direction from the centre, so it serves directly
    // as the texture coordinate.
    for (const Triangle& t : triangles)
        for (const Vector3f& p : {t.a, t.b, t.c})
            vertices.push_back({p, kOpaqueWhite, p});
}

void SetupSkyboxLighting(GfxDevice& device)
{
    InitializeBuiltinShaderParamNames();
    const RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    // Used when there is no sun, or when the sun has no transform.
    Vector4f direction(0.0f, 0.0f, -1.0f, 0.0f);
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    if (sun != nullptr)
    {
        if (const Transform* transform = sun->GetTransformPtr())
        {
            // The sun's local -Z in world space points back towards the light, against the way it
            // shines. An unrotated sun gives (0, 0, -1), the same as the default.
            const Vector3f d = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
            direction = Vector4f(d.x, d.y, d.z, 0.0f);
        }
        const RenderSettingsHooks& hooks = GetRenderSettingsHooks();
        // While a reflection probe renders, the sun keeps its direction but its colour stays
        // black. An absent hook counts as not rendering a probe.
        const bool inProbe = hooks.isRenderingReflectionProbe != nullptr && hooks.isRenderingReflectionProbe();
        if (!inProbe)
        {
            const ColorRGBA& c = sun->GetSharedLightData().m_FinalColor;
            color = Vector4f(c.r, c.g, c.b, c.a);
        }
    }
    WriteBuiltinVector(device, "_WorldSpaceLightPos0", direction);
    WriteBuiltinVector(device, "_LightColor0", color);
    // No vertex lights, and no ambient harmonics: the sky is not lit by itself.
    WriteBuiltinVector(device, "orvix_VertexLightParams", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    for (const char* name :
         {"orvix_SHAr", "orvix_SHAg", "orvix_SHAb", "orvix_SHBr", "orvix_SHBg", "orvix_SHBb", "orvix_SHC"})
        WriteBuiltinVector(device, name, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // The vectors were written directly into the state, so the flag is raised once after the last
    // of them.
    device.GetBuiltinState().builtinsDirty = 1;
}

// `face` selects both the pass and the vertices, and must be 0 to 5: face 3 uses pass 3 and
// vertices 18 to 23. A face whose pass is disabled or cannot be set is left out, and the others
// still draw.
void DrawSkyboxCubeFace(Material& material, int face)
{
    GfxDevice& device = GetGfxDevice();
    GfxBuffer* buffer = GetSkyboxCubeBuffer(device);
    int subShader = 0;
    if (buffer == nullptr || UsablePass(material, face, subShader) == nullptr)
        return;
    if (!SetSkyboxPass(material, face, subShader))
        return;
    DrawTriangles(device, buffer, sizeof(SkyboxCubeVertex), uint32_t(6 * face), 6, Declaration(device, 2));
}

void DrawSkyboxSphere(Material& material)
{
    GfxDevice& device = GetGfxDevice();
    // Has to come before s_SphereVertexCount is read, as the first call is what fills it.
    GfxBuffer* buffer = GetSkyboxSphereBuffer(device);
    if (buffer == nullptr)
        return;
    for (int index = 0; index < material.GetPassCount(); ++index)
    {
        int subShader = 0;
        const RuntimePass* pass = UsablePass(material, index, subShader);
        // Grab passes copy the screen; only the passes that draw take the sphere.
        if (pass == nullptr || pass->GetKind() == RuntimePass::kKindGrab)
            continue;
        // A pass that cannot be set skips only itself; later passes still draw.
        if (!SetSkyboxPass(material, index, subShader))
            continue;
        DrawTriangles(device, buffer, sizeof(SkyboxSphereVertex), 0, uint32_t(s_SphereVertexCount),
                      Declaration(device, 3));
    }
}

void RenderSkybox(Material* material, Camera& camera)
{
    if (material == nullptr || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderManager* manager = GetRenderManager();
    // Without a manager the default hooks are used, and each hook that is absent has its own
    // fallback below.
    const RenderManagerCameraHooks hooks = manager != nullptr ? manager->GetCameraHooks() : RenderManagerCameraHooks();
    const Vector3f position = hooks.m_Position != nullptr ? hooks.m_Position(camera) : Vector3f(0.0f, 0.0f, 0.0f);
    // A hundredth of the camera's near plane, 0.5 becoming 0.005. The same value goes to the
    // projection hook and to PushFarPlaneToInfinity, which must agree on it.
    const float nearClip = (hooks.m_NearClip != nullptr ? hooks.m_NearClip(camera) : 0.3f) * 0.01f;
    const float farClip = hooks.m_FarClip != nullptr ? hooks.m_FarClip(camera) : 1000.0f;
    const float epsilon = 0.000001f;

    // Paired with PopTransformState at the end; a return added in between would leave the sky's
    // matrices in force for later draws.
    PushTransformState();
    Matrix4x4f world;
    world.SetTranslate(position);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(farClip * 10.0f, farClip * 10.0f, farClip * 10.0f));
    // Scale applies first, then translation, so the mesh grows around its own centre and stays on
    // the camera. A far plane of 200 at (1, 2, 3) gives a scale of 2000 and leaves the offset at
    // (1, 2, 3).
    world *= scale;
    // Both stereo hooks are needed; if either is absent, the single projection below is used.
    if (device.IsStereoEnabled() && hooks.m_StereoProjectionWithNear != nullptr && hooks.m_StereoView != nullptr)
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            Matrix4x4f projection = hooks.m_StereoProjectionWithNear(camera, eye, nearClip);
            PushFarPlaneToInfinity(projection, nearClip, epsilon);
            device.SetStereoMatrix(eye, kStereoMatrixProjection, projection);
            device.SetStereoMatrix(eye, kStereoMatrixView, hooks.m_StereoView(camera, eye));
        }
    }
    else
    {
        const bool orthographic = hooks.m_IsOrthographic != nullptr && hooks.m_IsOrthographic(camera);
        // An orthographic camera keeps the identity here instead of its own projection. The next
        // step then puts -1 in the w row, so the sky still spreads with direction as in a
        // perspective view.
        Matrix4x4f projection = Matrix4x4f::identity;
        if (!orthographic && hooks.m_ProjectionWithNear != nullptr)
            projection = hooks.m_ProjectionWithNear(camera, nearClip);
        PushFarPlaneToInfinity(projection, nearClip, epsilon);
        device.SetProjectionMatrix(projection);
        device.UpdateViewProjectionMatrix();
    }
    device.SetWorldMatrix(world);
    SetupSkyboxLighting(device);
    // Exactly six passes mean one per cube face; any other count sends every usable pass over the
    // whole sphere.
    if (material->GetPassCount() == 6)
    {
        for (int face = 0; face < 6; ++face)
            DrawSkyboxCubeFace(*material, face);
    }
    else
        DrawSkyboxSphere(*material);
    PopTransformState();
}

void ReleaseSkyboxBuffers()
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return;
    if (s_CubeBuffer != nullptr)
        device->DeleteBuffer(s_CubeBuffer);
    if (s_SphereBuffer != nullptr)
        device->DeleteBuffer(s_SphereBuffer);
    // Clearing the pointers makes a second call harmless and lets a later draw create the buffers
    // anew.
    s_CubeBuffer = nullptr;
    s_SphereBuffer = nullptr;
    s_SphereVertexCount = 0;
}
