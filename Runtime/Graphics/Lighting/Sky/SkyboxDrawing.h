#pragma once
// Drawing a camera's skybox: the six-face cube for six-pass materials, else a tessellated sphere
// drawn with every pass, far behind the scene with the far plane pushed to infinity, with the sun
// as the skybox shaders' light.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

class Camera;
class GfxDevice;
class Material;

// Right, up and back of the cubemap faces +X, -X, +Y, -Y, +Z, -Z.
struct CubemapFaceBasis
{
    Vector3f right;
    Vector3f up;
    Vector3f back;
};
extern const CubemapFaceBasis kCubemapFaceBases[6];

// One sphere vertex: position, opaque white, and the position again as its texture coordinate.
struct SkyboxSphereVertex
{
    Vector3f position;
    uint32_t color;
    Vector3f uv;
};
static_assert(sizeof(SkyboxSphereVertex) == 28, "the sphere's vertex stride");

struct SkyboxCubeVertex
{
    Vector3f position;
    uint32_t color;
    float uv[2];
};
static_assert(sizeof(SkyboxCubeVertex) == 24, "the cube's vertex stride");

// The unit sphere as triangles: the octahedron subdivided three times (512 triangles), then refined
// near the horizon, where the sky changes most (two rounds; tests ask for fewer).
void BuildSkyboxSphereVertices(dynamic_array<SkyboxSphereVertex>& vertices, int refinementRounds = 2);
// The 36 vertices of the cube's six faces, two triangles each, in face order.
void BuildSkyboxCubeVertices(SkyboxCubeVertex (&vertices)[36]);

// Draws the material's sky for the camera; nothing for a null material.
void RenderSkybox(Material* material, Camera& camera);
// The built-in light values skybox shaders read: the sun's direction and colour, no vertex lights,
// no ambient harmonics.
void SetupSkyboxLighting(GfxDevice& device);
void DrawSkyboxCubeFace(Material& material, int face);
void DrawSkyboxSphere(Material& material);
// Graphics shutdown: the two vertex buffers go (when a device exists).
void ReleaseSkyboxBuffers();
