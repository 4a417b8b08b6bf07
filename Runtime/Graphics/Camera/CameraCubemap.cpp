// A camera rendered into a cube, face by face: each face through a square temporary with a 90 degree
// view, then copied into the face of a cube render texture on the GPU or read back into a readable
// cubemap's image. The camera's target, projection and path come back afterwards.
#include "Runtime/Graphics/Camera/CameraCubemap.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Camera/CameraRenderState.h"
#include "Runtime/Graphics/Camera/CameraStack.h"
#include "Runtime/Graphics/Camera/CullResults.h"
#include "Runtime/Graphics/Camera/ImageEffects.h"
#include "Runtime/Graphics/Lighting/Scene/CameraData.h"
#include "Runtime/Graphics/Renderer/RendererFrameRefresh.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"

namespace
{
// Rows of the rotation part of each face's world-to-camera matrix.
const float kFaceRotationRows[kCubeFaceCount][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// Seen through the matching rows of kFaceRotationRows, the corners of each face land at view
// (-1,-1,-1), (1,-1,-1), (1,1,-1) and (-1,1,-1). For face 0, c0 = (1,1,1) gives (-1,-1,-1). The
// two tables must change together, or a quad drawn with these corners no longer matches the
// rendered face.
const Vector3f kFaceCorners[kCubeFaceCount][4] = {
    {Vector3f(1, 1, 1), Vector3f(1, 1, -1), Vector3f(1, -1, -1), Vector3f(1, -1, 1)},
    {Vector3f(-1, 1, -1), Vector3f(-1, 1, 1), Vector3f(-1, -1, 1), Vector3f(-1, -1, -1)},
    {Vector3f(-1, 1, -1), Vector3f(1, 1, -1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)},
    {Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, -1, -1), Vector3f(-1, -1, -1)},
    {Vector3f(-1, 1, 1), Vector3f(1, 1, 1), Vector3f(1, -1, 1), Vector3f(-1, -1, 1)},
    {Vector3f(1, 1, -1), Vector3f(-1, 1, -1), Vector3f(-1, -1, -1), Vector3f(1, -1, -1)},
};

const char* const kNoTemporaryMessage = "Error while rendering to cubemap - failed to get temporary render texture";

// The format of the cubemap's pixels: its image data's, else the stored one (unset reads as RGBA32).
int CubemapPixelFormat(const Cubemap& cubemap)
{
    if (const SharedTextureData* data = cubemap.GetTextureData())
        return data->m_Format;
    return cubemap.GetTextureFormat() != -1 ? cubemap.GetTextureFormat() : 5;
}

// Reads the source's pixels into the face's image of the cubemap.
void ReadBackFace(RenderTexture* source, Cubemap& cubemap, int face)
{
    // ReadPixels takes no source argument and reads from the active target, so the source has to
    // be activated first.
    RenderTexture::ActivateAsTarget(source);
    const int size = cubemap.GetDataWidth();
    // The rectangle is the cubemap's own size, so the source must be that size too: callers pass
    // the face temporary only when it isn't supersampled, and the downsampled one otherwise.
    cubemap.ReadPixels(face, 0, 0, size, size, 0, 0, 0);
}

// The face views mirror the world (their rotations keep handedness where a camera's view flips
// it), so their front faces wind the other way: the face renders draw with the device's winding
// flipped. The depth passes before the loop and the post-render message put it back each time.
class MirroredFacePerform : public Camera::PerformRenderFunction
{
public:
    explicit MirroredFacePerform(const Camera::PerformRenderFunction& perform) : m_Perform(perform) {}
    void operator()(Camera* camera, int32_t renderingPath, CullResults* results) const override
    {
        // Set again right before the wrapped function draws, because steps inside Render that run
        // earlier may have reset the flag.
        GetGfxDevice().SetUserInvertWinding(true);
        m_Perform(camera, renderingPath, results);
    }

private:
    // A reference, not a copy: the wrapped function must outlive this object. RenderToCubemap
    // keeps the wrapper as a local for the length of its face loop.
    const Camera::PerformRenderFunction& m_Perform;
};

// The blit binds the given face of the cube as its target and scales the source to it, so a
// supersampled source needs no separate downsampling step. Without the blit material nothing is
// copied.
void BlitIntoCubeFace(RenderTexture* source, RenderTexture* cube, int face)
{
    if (Material* blit = GetBlitMaterial(0))
        BlitTextureWithMaterial(source, cube, *blit, -1, kBlitSetTarget, face);
}
} // namespace

Matrix4x4f GetCubeFaceWorldToCamera(int face, const Vector3f& position)
{
    // The loop writes the upper three rows only; the identity supplies the last row (0, 0, 0, 1).
    Matrix4x4f matrix = Matrix4x4f::identity;
    // A face outside 0 to 5 takes the nearest valid one, so 7 reads the rows of face 5.
    const float(*rows)[3] = kFaceRotationRows[std::clamp(face, 0, int(kCubeFaceCount) - 1)];
    const float p[3] = {position.x, position.y, position.z};
    for (int row = 0; row < 3; ++row)
    {
        float translation = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            matrix.Get(row, column) = rows[row][column];
            // The translation is the negated dot product of the row and the position, which puts
            // the camera at the view's origin. For face 0 at (2, 3, 4) the column is (4, 3, 2),
            // and the world point (3, 3, 4), one unit along +X, lands at (0, 0, -1), straight
            // ahead.
            translation -= rows[row][column] * p[column];
        }
        matrix.Get(row, 3) = translation;
    }
    return matrix;
}

const Vector3f* GetCubeFaceCorners(int face)
{
    return kFaceCorners[std::clamp(face, 0, int(kCubeFaceCount) - 1)];
}

// Returns false when the target, the device or the face temporary rules out rendering, and does so
// before any camera state has changed. Once the face loop has been reached it returns true, even
// if a face was skipped.
bool Camera::RenderToCubemap(Texture* target, uint32_t faceMask, CubemapCullingCallback* cullCallback,
                             void* cullUserData, int superSample, const PerformRenderFunction* perform)
{
    // The target is checked even without a device, so a wrong target is still reported; the return
    // for a missing device comes after those checks.
    const bool hasDevice = IsGfxDevicePresent();
    int workingFormat = hasDevice ? GetGfxDevice().GetDefaultRenderTextureFormat() : 0;
    // A null target makes both casts null and ends in the last error branch. Past the checks
    // exactly one of the two pointers is used as the destination.
    Cubemap* cubemap = dynamic_cast<Cubemap*>(target);
    RenderTexture* cubeTexture = dynamic_cast<RenderTexture*>(target);
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            ErrorString("Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        if (!IsReadPixelsFormatSupported(CubemapPixelFormat(*cubemap), hasDevice ? GetGfxDevice().GetRenderer() : 0))
        {
            ErrorStringObject("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, "
                              "RGBAFloat or RGBAHalf",
                              GetInstanceID());
            return false;
        }
    }
    else if (cubeTexture != nullptr)
    {
        if (cubeTexture->GetTextureDimension() != kRTDimensionCube)
        {
            ErrorStringObject("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
        // The temporary takes the cube's own colour format, so a face isn't narrowed to the
        // default format on its way there.
        workingFormat = cubeTexture->GetDesc().colorFormat;
    }
    else
    {
        ErrorStringObject("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }
    if (!hasDevice || !GetTextureDeviceCaps().hasRenderToCubemap)
        return false;
    PassContext* passContext = GetGlobalPassContext();
    if (passContext == nullptr)
        return false;

    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here. Each return below this point has to keep that
    // pairing.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    if (!device.IsValidState())
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    RefreshRendererStateForFrame();
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    const int cubeSize = target->GetDataWidth();
    // Zero and negative values count as 1. With a cube size of 256, a superSample of 4 renders
    // each face at 1024 by 1024.
    const int factor = std::max(superSample, 1);
    const int samples = cubemap != nullptr ? 1 : cubeTexture->GetDesc().antiAliasing;
    RenderTexture* faceTexture =
        pool.GetTemporary(factor * cubeSize, factor * cubeSize, 2, workingFormat, 0, 0, samples, 0);
    if (faceTexture == nullptr)
    {
        ErrorStringObject(kNoTemporaryMessage, GetInstanceID());
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    CameraRenderOldState saved;
    // Taken before the target changes, so that the restore at the end brings back the state the
    // caller had.
    SaveRenderState(saved, *passContext);
    RenderTexture* savedTarget = GetTargetTexture();
    SetTargetTexture(faceTexture);
    {
        CameraTargetScope targetScope(*this);

        // The raw field is saved, not the resolved path, so a camera that follows the settings
        // still follows them afterwards.
        const int32_t savedPath = m_RenderingPath;
        const float savedFieldOfView = m_FieldOfView;
        const float savedAspect = m_Aspect;
        const uint8_t savedImplicitAspect = m_ImplicitAspect;
        // At 90 degrees and aspect 1 the frustum's half width equals its depth, so its edges pass
        // exactly through the face corners and the six views meet without gaps or overlap.
        m_FieldOfView = 90.0f;
        m_Aspect = 1.0f;
        m_ImplicitAspect = 0;
        m_RememberedFieldOfView = 0.0f;
        // Must follow the field changes and precede GetRenderingPath, which inspects the
        // projection matrix when it decides whether a deferred path is possible.
        MarkProjectionDirty();
        const int32_t path = GetRenderingPath();
        // Any other resolved path, such as legacy deferred lighting, falls back to forward for the
        // faces.
        if (path != kRenderPathForward && path != kRenderPathDeferredShading)
            m_RenderingPath = kRenderPathForward;

        const bool pipeline = IsScriptableRenderPipelineActive();
        if (cubeTexture != nullptr && cubeTexture->IsCreated())
            cubeTexture->DiscardContents(true, true);

        const MirroredFacePerform performFunction(perform != nullptr ? *perform
                                                                     : DefaultPerformRenderFunction::Instance());
        for (int face = 0; face < int(kCubeFaceCount); ++face)
        {
            // Bit n selects face n: a mask of 5 renders faces 0 and 2 only.
            if ((faceMask & (1u << face)) == 0)
                continue;
            m_CurrentTargetTexture = faceTexture;
            SetWorldToCameraMatrix(GetCubeFaceWorldToCamera(face, GetPosition()));

            // Each face looks another way and needs its own cull, so the results live for one
            // face. They also hold the renderer registry's lock until they are destroyed below.
            CullResults* results = CreateCameraCullResults();
            // Has to be set before the cull, which runs the scene culling before it returns.
            results->m_Scene.m_CustomCulling = cullCallback;
            results->m_Scene.m_CustomCullingUserData = cullUserData;
            // This cull forces a disabled camera through. With a scriptable pipeline these results
            // stay unfilled, and the pipeline is handed just the camera.
            if (!pipeline)
                CullForStandaloneRender(nullptr, core::string(), *results);
            UpdateVelocity();
            device.SetUserInvertWinding(true);
            if (pipeline)
            {
                Camera* self = this;
                RenderCamerasWithScriptableRenderPipeline(&self, 1, nullptr, nullptr);
            }
            else
                Render(*results, *passContext, kRenderFlagExplicit | kRenderFlagSetViewport, performFunction);
            // Back to normal before the copy below, which draws with the same device state.
            device.SetUserInvertWinding(false);
            if (CameraDataMap* cameraData = GetCameraDataMap())
                cameraData->Resize(GetInstanceID(), 0);
            DestroyCameraCullResults(results);

            if (cubeTexture != nullptr)
                BlitIntoCubeFace(faceTexture, cubeTexture, face);
            else if (factor < 2)
                ReadBackFace(faceTexture, *cubemap, face);
            else
            {
                RenderTexture* downsampled = pool.GetTemporary(cubeSize, cubeSize, 0, workingFormat, 0, 0, 1, 0);
                if (downsampled == nullptr)
                {
                    ErrorStringObject(kNoTemporaryMessage, GetInstanceID());
                    // Only this face is given up; the loop goes on and the restoring steps after
                    // it still run.
                    continue;
                }
                if (Material* blit = GetBlitMaterial(0))
                    BlitTextureWithMaterial(faceTexture, downsampled, *blit, -1, kBlitSetTarget);
                ReadBackFace(downsampled, *cubemap, face);
                pool.Release(downsampled);
            }
        }

        // Drops the face view set in the loop, so the camera no longer uses the last face's
        // matrix.
        ResetWorldToCameraMatrix();
        m_RenderingPath = savedPath;
        m_FieldOfView = savedFieldOfView;
        m_Aspect = savedAspect;
        m_ImplicitAspect = savedImplicitAspect;
        // Needed after the fields are back, or the 90 degree projection could stay in use.
        MarkProjectionDirty();
        SetTargetTexture(savedTarget);
        RestoreRenderState(saved, *passContext);
        // Released last, when the camera no longer has it as its target.
        pool.Release(faceTexture);

        if (cubemap != nullptr)
        {
            cubemap->SetStoredColorSpaceNoApply(1);
            // One upload after the loop covers all the faces read back into the image.
            cubemap->UploadTexture();
        }
    }
    // Comes after the inner block, so targetScope has ended while the frame is still open.
    if (beganFrame)
        device.EndFrame();
    return true;
}
