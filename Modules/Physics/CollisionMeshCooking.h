#pragma once
// Collision meshes from render meshes: the vertices and triangles taken out of a mesh and welded,
// cooked by the kit's cooking object into a memory stream, and kit meshes created from cooked bytes.
// Cooks change the cooking object's parameters around themselves, so they must not overlap: only
// the loading thread cooks.
#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class Mesh;
class MemoryStream;

// "Scene hierarchy path ..., Mesh asset path \"\" Mesh name \"...\"": where a refused mesh is.
std::string GetCollisionMeshDescription(const Mesh& mesh);

// Welded positions, triangle indices and the weld's remap (old vertex to new). False, with an
// error naming the mesh, for a mesh that cannot give collision data; silently for one without vertices.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& triangles,
                          dynamic_array<uint16_t>& remap);

// Transform flags: non-zero moves the vertices by the transform; bit 2 flips the triangles' winding.
bool CookMeshToStream(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform, int32_t transformFlags,
                      MemoryStream& stream);
// A kit convex or triangle mesh cooked with the skin width, or null.
void* CreateCollisionMesh(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& transform,
                          int32_t transformFlags, float skinWidth);
// The cooked bytes (for the given platform), or an empty array on failure.
void CookCollisionMesh(const Mesh& mesh, bool convex, bool inflate, bool platformFlag, dynamic_array<uint8_t>& bytes);
// The fast cooker the manager owns: a second cooking object no cook of this system uses. Null, with
// a warning, without a kit foundation.
namespace physx
{
class PxCooking;
class PxFoundation;
} // namespace physx
physx::PxCooking* CreateFastCooker(physx::PxFoundation* foundation);
void ReleaseFastCooker(physx::PxCooking*& cooker);

// A kit mesh from cooked bytes; with no bytes, from a zeroed buffer of the length. Null for bytes
// that are no cooked mesh of the kind.
void* CreateKitMeshFromBytes(bool convex, const void* bytes, size_t length);
