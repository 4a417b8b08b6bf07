#pragma once
// The animated pose a skinned mesh draws with: one request per skinning job, answered from the
// animator's skeleton pose (global matrices, and the root node's rotation for the root correction).
// The skinned-mesh renderer fills requests; the animator supplies the pose source.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"

class Object;

// Mesh data shared by reference count; the last release frees it.
struct SkinningSharedMeshData
{
    std::atomic<int32_t> refCount{1};
    dynamic_array<Matrix4x4f> bindPoses{kMemAnimation};

    void Release();
};

struct SkinningPoseRequest
{
    Object* animator = nullptr;
    const uint16_t* boneIndices = nullptr;
    int32_t rootIndex = 0;
    int32_t boneCount = 0;
    SkinningSharedMeshData* sharedMeshData = nullptr;
    uint32_t worldSpace = 0;
    Matrix4x4f* output = nullptr;
};

// One node matrix per skeleton node, and the root node's global rotation.
struct SkeletonGlobalPose
{
    const Matrix4x4f* nodes = nullptr;
    int32_t nodeCount = 0;
    Quaternionf rootRotation = Quaternionf::identity;
};

// How the pose callback reaches an animator's pose (the animator installs it).
struct SkinningPoseSource
{
    bool (*getSkeletonGlobalPose)(Object* animator, SkeletonGlobalPose& pose) = nullptr;
    void (*releaseSkeletonGlobalPose)(Object* animator, SkeletonGlobalPose& pose) = nullptr;
};
SkinningPoseSource& GetSkinningPoseSource();

// Writes the request's matrices, then releases the pose, one reference of the mesh data and the
// request (allocated with new). Without a pose: "no animated pose. thread failure." and identities.
void ComputeSkinningPose(SkinningPoseRequest* request);
