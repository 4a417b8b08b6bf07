// The skinning pose callback.
#include "Modules/Animation/Module/SkinningPose.h"

#include "Runtime/Core/Log/LogMessage.h"

// Answers a skinning request with one matrix per requested bone and drops the shared mesh data by
// reference count. ComputeSkinningPose gets the pose through callbacks kept in one process-wide
// source and WritePose fills the output. The pose, the mesh reference and the request are let go
// only after that, since WritePose reads the bind poses and the request's arrays.
void SkinningSharedMeshData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_release) == 1)
    {
        // Pairs with the release decrements of other threads, so their writes to the data are
        // visible here before it is deleted.
        std::atomic_thread_fence(std::memory_order_acquire);
        delete this;
    }
}

SkinningPoseSource& GetSkinningPoseSource()
{
    static SkinningPoseSource source;
    return source;
}

namespace
{
void ForceAffineRow(Matrix4x4f& matrix)
{
    matrix.Get(3, 0) = 0.0f;
    matrix.Get(3, 1) = 0.0f;
    matrix.Get(3, 2) = 0.0f;
    matrix.Get(3, 3) = 1.0f;
}

void WritePose(const SkinningPoseRequest& request, const SkeletonGlobalPose& pose)
{
    const SkinningSharedMeshData* mesh = request.sharedMeshData;
    if (request.worldSpace != 0)
    {
        // World-space output takes the node matrices without root correction or bind poses.
        for (int32_t i = 0; i < request.boneCount; ++i)
        {
            request.output[i] = pose.nodes[request.boneIndices[i]];
            ForceAffineRow(request.output[i]);
        }
        return;
    }
    const Matrix4x4f rotation = QuaternionToMatrix(Conjugate(pose.rootRotation));
    const Vector3f rootTranslation = pose.nodes[request.rootIndex].GetPosition();
    // Brings the root to the origin. With no rotation and a root at (2, 0, 0) the shift is (-2, 0,
    // 0), so a node at (5, 0, 0) lands at (3, 0, 0) before its bind pose.
    const Vector3f shift = -rotation.MultiplyVector3(rootTranslation);
    for (int32_t i = 0; i < request.boneCount; ++i)
    {
        const Matrix4x4f& node = pose.nodes[request.boneIndices[i]];
        Matrix4x4f corrected = rotation * node;
        corrected.SetPosition(rotation.MultiplyVector3(node.GetPosition()) + shift);
        // A bone past the end of the bind poses keeps its corrected matrix as it is.
        if (mesh != nullptr && size_t(i) < mesh->bindPoses.size())
            corrected = corrected * mesh->bindPoses[size_t(i)];
        ForceAffineRow(corrected);
        request.output[i] = corrected;
    }
}
} // namespace

void ComputeSkinningPose(SkinningPoseRequest* request)
{
    if (request == nullptr)
        return;
    SkinningPoseSource& source = GetSkinningPoseSource();
    SkeletonGlobalPose pose;
    const bool available = source.getSkeletonGlobalPose != nullptr &&
                           source.getSkeletonGlobalPose(request->animator, pose) && pose.nodes != nullptr;
    if (!available)
    {
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < request->boneCount; ++i)
            request->output[i].SetIdentity();
    }
    else if (request->boneCount != 0)
        WritePose(*request, pose);
    if (available && source.releaseSkeletonGlobalPose != nullptr)
        source.releaseSkeletonGlobalPose(request->animator, pose);
    if (request->sharedMeshData != nullptr)
        request->sharedMeshData->Release();
    delete request;
}
