#pragma once
// The render node a projector adds to a camera's queue: its matrices, the indices of the nodes it
// covers and its material's built data, in the queue's scratch pages. Drawing it draws every pass of
// the material over each covered node with the projector matrices set for that node.
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

class Material;
class PagedList;
class Projector;
class RenderNodeQueue;
class SharedMaterialData;

struct ProjectorNodeData
{
    // One reference, dropped by the node's release.
    SharedMaterialData* materialData = nullptr;
    Matrix4x4f projectionMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f viewProjectionMatrix;
    Material* material = nullptr;
    int32_t subShaderIndex = 0;
    // The passes of the material shader's first sub-shader.
    int32_t passCount = 0;
    int32_t coveredCount = 0;
    const int32_t* coveredNodes = nullptr;
};

// The four matrices from the projector's transform and projection, and the material's pass count.
// Only the matrices without a material.
void ComputeProjectorMatrices(const Projector& projector, Material* material, ProjectorNodeData& data);
// The same from a world-to-local matrix and a projection, with the clip planes they were made for.
void ComputeProjectorMatrices(const Matrix4x4f& worldToLocal, const Matrix4x4f& projection, float nearClip,
                              float farClip, ProjectorNodeData& data);

// Fills the node at the slot for the projector when the current camera renders its layer and it
// covers at least one of the queue's nodes before the slot; 1 then, else 0 with the node untouched.
int32_t PrepareProjectorRenderNode(int32_t key, int32_t slot, Projector* projector, RenderNodeQueue& queue,
                                   PagedList& scratch);
// The node's render callback: context is the pass context to draw with (the global one when null).
void RenderProjectorNode(const RenderNodeQueue& queue, uint32_t nodeIndex, void* context);
// The node's release: drops the material data reference.
void ReleaseProjectorNode(RenderNodeQueue& queue, uint32_t nodeIndex);

// The render queue the node draws at in the forward loop: its material's queue.
int32_t ProjectorNodeRenderQueue(const RenderNodeQueue& queue, uint32_t nodeIndex);

// Installs the preparation on the node extraction and the node's render queue on the forward
// loop (done at start-up; tests call it).
void InstallProjectorRendering();
