// The pending screenshot request, the capture from the screen (one read-back, or n x n renders with
// sub-pixel projection offsets interleaved into one image) and the writer thread that stores it.
#include "Modules/ScreenCapture/ScreenCapture.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/formats/ImageView.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Image/ImageConversion.h"
#include "Runtime/Graphics/Lighting/Scene/RenderManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Player/FileSystem/DataFolders/ApplicationDataFolders.h"
#include "Runtime/Player/PlayerLoop/PlayerFrameServices.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"

namespace
{
// A thin adapter over the free functions below: the request lives in the file's statics, so
// pending state is read from the path alone.
class CaptureScreenshotImplementation : public ICaptureScreenshot
{
public:
    bool IsCapturePending() override { return !GetPendingScreenshotPath().empty(); }
    void CaptureNow() override { CaptureScreenshotFromScreen(); }
};

CaptureScreenshotImplementation* s_Module = nullptr;
// An empty path means nothing is pending. These statics have no lock; the writer thread works on
// the copies in its WriteRequest instead.
core::string s_PendingPath;
core::string s_PendingFolder;
// Not reset when a request is dropped, so it means something only while the path is non-empty.
int32_t s_PendingSuperSize = 0;

// One write at a time: the writer owns the request until it ends.
struct WriteRequest
{
    // The folder travels with the path so that the writer can split off the file name and repeat
    // the containment check.
    core::string folder;
    core::string path;
    OwnedImage image;
};
Thread s_Writer;
// The writer hands its finished request back here: the next capture of the same size reads into
// memory already touched instead of faulting in a fresh buffer while the frame waits.
std::atomic<WriteRequest*> s_SpareRequest{nullptr};

void DeleteRequest(WriteRequest* request)
{
    // Null is accepted because callers pass the result of an exchange on the spare slot, which may
    // have been empty.
    if (request != nullptr)
        EngineDelete(request, kMemScreenCapture);
}

WriteRequest* TakeRequest()
{
    // The exchange empties the slot, so no one else can pick up the same request. Acquire pairs
    // with the release in StoreScreenshot, making the writer's last accesses visible before reuse.
    // While a write is still running the slot may be empty, and a second request is allocated.
    WriteRequest* request = s_SpareRequest.exchange(nullptr, std::memory_order_acquire);
    return request != nullptr ? request : EngineNew<WriteRequest>(kMemScreenCapture);
}

void* StoreScreenshot(void* userData)
{
    WriteRequest* request = static_cast<WriteRequest*>(userData);
    // The folder is checked again here: a link may have been put on the way since the request.
    const core::string fileName = request->path.substr(request->folder.size() + 1);
    bool stored = IsScreenshotPathInside(request->folder, fileName);
    // Captures are read as RGBA32, so they take this branch: the PNG is written from an RGB24 copy
    // and the screen's alpha never reaches the file.
    if (stored && request->image.GetFormat() != kTexFormatRGB24)
    {
        OwnedImage rgb;
        rgb.ConvertFrom(request->image, request->image.GetWidth(), request->image.GetHeight(), kTexFormatRGB24,
                        kImageBlitNoScale);
        stored = rgb.IsValid() && ImageConversion::SaveImageAsPNG(rgb, request->path);
    }
    else if (stored)
        stored = ImageConversion::SaveImageAsPNG(request->image, request->path);
    if (!stored)
        ErrorString(FormatToTempString("Failed to store screen shot (%s)", request->path.c_str()).c_str());
    // Runs after success and failure alike. The slot holds at most one request, so whatever was
    // there before is deleted, and after this line the writer must not touch its request.
    DeleteRequest(s_SpareRequest.exchange(request, std::memory_order_acq_rel));
    return nullptr;
}

void DropPendingRequest()
{
    s_PendingPath.clear();
    s_PendingFolder.clear();
}

bool ReadScreen(int width, int height, OwnedImage& image)
{
    // The target only describes the image's own memory, so the pixels land there directly. The
    // image must already be allocated for at least width x height.
    ImageReference target;
    target.width = image.GetWidth();
    target.height = image.GetHeight();
    target.rowBytes = image.GetRowBytes();
    target.format = image.GetFormat();
    target.data = image.GetPixels();
    return GetGfxDevice().ReadbackImage(0, 0, width, height, target);
}

struct CameraRecord
{
    // An ID is kept rather than a pointer because rendering may destroy the camera; FindCamera
    // then gives null and the record is skipped.
    int32_t instanceID;
    Rectf viewport;
    // Decides both which matrix each tile starts from and how the camera is restored afterwards.
    bool customProjection;
    Matrix4x4f projection;
};

struct TextureRecord
{
    int32_t instanceID;
    float mipBias;
};

Camera* FindCamera(int32_t instanceID)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    // The type check covers an ID that resolves to some other kind of object.
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

Texture* FindTexture(int32_t instanceID)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<Texture>() ? static_cast<Texture*>(object) : nullptr;
}

// One frame of every camera, as the player's render step draws it.
void RenderTile()
{
    // Each hook is optional and is skipped when not installed. The order matters: camera lists
    // first, then the back buffer as target, then the cameras, with overlays drawn on top.
    const PlayerFrameServices& frame = GetPlayerFrameServices();
    if (frame.prepareCameraLists != nullptr)
        frame.prepareCameraLists();
    if (frame.setBackBufferTarget != nullptr)
        frame.setBackBufferTarget();
    if (frame.renderCamerasOfDisplay != nullptr)
        frame.renderCamerasOfDisplay(0);
    if (GetPlayerLoopCallbacks().renderOverlayCanvases != nullptr)
        GetPlayerLoopCallbacks().renderOverlayCanvases(0);
    GfxDevice& device = GetGfxDevice();
    const bool srgb = device.GetSRGBWrite();
    // sRGB writing is off only for this last camera pass; the previous state is put back so the
    // next tile starts like the first.
    device.SetSRGBWrite(false);
    RenderCamerasForDisplay(0);
    device.SetSRGBWrite(srgb);
    // The cameras may have left another target bound, and the caller reads the screen straight
    // after this.
    if (frame.setBackBufferTarget != nullptr)
        frame.setBackBufferTarget();
}

// n x n renders, each read into the tile and spread into the result at its sub-pixel position. False
// when a tile cannot be read: the result would hold pixels of no render.
bool RenderSuperSized(int width, int height, int n, OwnedImage& result)
{
    // Four bytes per pixel, as InterleaveScreenshotTile copies whole 32-bit values.
    OwnedImage tile(width, height, kTexFormatRGBA32);
    GfxDevice& device = GetGfxDevice();
    const bool srgb = device.GetSRGBWrite();

    // Recorded before the first offset is applied, so the restore at the end returns to the state
    // before the capture and not to a shifted one.
    dynamic_array<CameraRecord> cameras(kMemTempAlloc);
    if (RenderManager* manager = GetRenderManager())
        for (const RenderManager::CameraList* list :
             {&manager->GetOnScreenCameras(), &manager->GetTargetTextureCameras()})
            for (int32_t id : *list)
                if (Camera* camera = FindCamera(id))
                    cameras.push_back(CameraRecord{id, camera->GetNormalizedViewportRect(),
                                                   !camera->IsProjectionImplicit(), camera->GetProjectionMatrix()});

    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(Texture::GetClassTypeRecord(), objects, true);
    dynamic_array<TextureRecord> textures(kMemTempAlloc);
    // The result has n times the pixels on each axis, which calls for log2(n) finer mip levels,
    // and one more level is added on top: n = 2 gives -2, n = 4 gives -3.
    const float biasChange = -1.0f - std::log2(float(n));
    for (Object* object : objects)
    {
        Texture* texture = static_cast<Texture*>(object);
        // The absolute bias is stored for every texture, changed or not, so restoring is a plain
        // assignment without rounding from adding and subtracting.
        textures.push_back(TextureRecord{texture->GetInstanceID(), texture->GetSettings().m_MipBias});
        if (texture->GetTextureDimension() == kTexDim2D && texture->HasMipMaps())
        {
            texture->GetSettingsForWrite().m_MipBias += biasChange;
            texture->ApplySamplerSettings();
        }
    }
    int anisoMin = 0, anisoMax = 0;
    // The limits are read before being forced to 16, since they are needed for the restore below.
    GetAnisoLimits(anisoMin, anisoMax);
    SetAnisoLimits(16, 16);

    bool read = true;
    // A failed read ends both loops but does not return, so the restoring code below still runs.
    for (int r = 0; r < n && read; ++r)
        for (int c = 0; c < n && read; ++c)
        {
            for (const CameraRecord& record : cameras)
            {
                // Looked up again for each tile, because the previous render may have destroyed
                // the camera.
                Camera* camera = FindCamera(record.instanceID);
                if (camera == nullptr)
                    continue;
                Matrix4x4f projection;
                if (record.customProjection)
                    projection = record.projection;
                else
                {
                    // The previous tile left an explicit, shifted matrix on the camera. Without
                    // the reset the offsets would add up from tile to tile.
                    camera->ResetProjectionMatrix();
                    projection = camera->GetProjectionMatrix();
                }
                const Rectf pixels = camera->GetPixelRect();
                // Clip space is 2 units wide, so one pixel is 2 / width. With n = 4 the columns
                // shift by -0.5, -0.25, 0 and 0.25 pixel; for a 1920 pixel wide camera, -0.5
                // becomes -0.5 / 960. The camera's own rectangle is used, as it may cover only
                // part of the screen.
                const float dx = (float(c) / float(n) - 0.5f) / (pixels.width * 0.5f);
                const float dy = (float(r) / float(n) - 0.5f) / (pixels.height * 0.5f);
                if (camera->GetOrthographic())
                {
                    // With an orthographic matrix w is 1, so the translation elements move the
                    // picture directly by -dx and -dy.
                    projection.m_Data[12] -= dx;
                    projection.m_Data[13] -= dy;
                }
                else
                {
                    // These elements are multiplied by view z, and perspective divides by w = -z.
                    // At z = -10, x gains -10 dx and is divided by 10, giving -dx: the same shift
                    // as the orthographic case, at any depth.
                    projection.m_Data[8] += dx;
                    projection.m_Data[9] += dy;
                }
                camera->SetProjectionMatrix(projection);
            }
            RenderTile();
            read = ReadScreen(width, height, tile);
            // Leaves before the interleave, so a tile that was not read is never spread into the
            // result.
            if (!read)
                break;
            InterleaveScreenshotTile(tile, n, c, r, result);
        }

    SetAnisoLimits(anisoMin, anisoMax);
    for (const TextureRecord& record : textures)
        if (Texture* texture = FindTexture(record.instanceID))
        {
            // The bias takes effect through ApplySamplerSettings, so the two calls belong
            // together.
            texture->GetSettingsForWrite().m_MipBias = record.mipBias;
            texture->ApplySamplerSettings();
        }
    // A projection a script set comes back as it was; the others go back to automatic.
    for (const CameraRecord& record : cameras)
        if (Camera* camera = FindCamera(record.instanceID))
        {
            camera->SetNormalizedViewportRect(record.viewport);
            if (record.customProjection)
                camera->SetProjectionMatrix(record.projection);
            else
                camera->ResetProjectionMatrix();
        }
    device.SetSRGBWrite(srgb);
    return read;
}
} // namespace

// Each (column, row) pass fills its own pixels, so the n x n passes together write every result
// pixel once, in any order. With n = 2, column 1 and row 0, tile pixel (3, 5) lands at (7, 10).
void InterleaveScreenshotTile(const ImageView& tile, int n, int column, int row, ImageView& result)
{
    for (int y = 0; y < tile.GetHeight(); ++y)
    {
        const uint32_t* from = reinterpret_cast<const uint32_t*>(tile.GetRow(y));
        uint32_t* to = reinterpret_cast<uint32_t*>(result.GetRow(y * n + row));
        for (int x = 0; x < tile.GetWidth(); ++x)
            to[x * n + column] = from[x];
    }
}

ICaptureScreenshot* GetICaptureScreenshot()
{
    return s_Module;
}

bool IsScreenshotPathInside(const core::string& folder, const core::string& fileName)
{
    if (folder.empty() || fileName.empty() || fileName.find('\0') != core::string::npos)
        return false;
    // Checks each component between slashes. "a/../b" is refused, while "..a" passes because its
    // length is not 2. The <= lets a trailing slash end the loop on an empty last component.
    for (size_t start = 0; start <= fileName.size();)
    {
        size_t end = fileName.find('/', start);
        if (end == core::string::npos)
            end = fileName.size();
        if (end - start == 2 && fileName[start] == '.' && fileName[start + 1] == '.')
            return false;
        start = end + 1;
    }
    const core::string path = PathJoin(folder, fileName);
    if (PathLastComponent(path).empty())
        return false;
    char resolvedFolder[PATH_MAX];
    char resolvedParent[PATH_MAX];
    // Only the parent is resolved, since the file itself need not exist yet. realpath fails on a
    // missing directory, so a name in a subfolder that does not exist is refused.
    if (realpath(folder.c_str(), resolvedFolder) == nullptr ||
        realpath(PathParent(path).c_str(), resolvedParent) == nullptr)
        return false;
    const core::string root(resolvedFolder);
    const core::string parent(resolvedParent);
    // The slash keeps a sibling from matching by prefix: "/data/app2" is not inside "/data/app".
    const core::string rootSlash = root + "/";
    if (parent != root && parent.substr(0, rootSlash.size()) != rootSlash)
        return false;
    struct stat st;
    // lstat looks at the link itself, not its target. A file that does not exist yet passes, and
    // so does an existing regular one.
    return lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode);
}

void RequestScreenshot(const core::string& fileName, int32_t superSize)
{
    s_PendingFolder = GetPersistentDataPath();
    s_PendingPath = PathJoin(s_PendingFolder, fileName);
    // A name that is no file under the folder keeps the request: the writer reports it.
    if (s_PendingPath.empty())
        s_PendingPath = fileName.empty() ? core::string("/") : fileName;
    // -3 becomes 0 and 40 becomes 16. Both 0 and 1 lead to a single read-back.
    s_PendingSuperSize =
        superSize < 0 ? 0 : (superSize > kMaxScreenshotSuperSize ? kMaxScreenshotSuperSize : superSize);
}

const core::string& GetPendingScreenshotPath()
{
    return s_PendingPath;
}

int32_t GetPendingScreenshotSuperSize()
{
    return s_PendingSuperSize;
}

void CaptureScreenshotFromScreen()
{
    if (s_PendingPath.empty())
        return;
    int32_t width = 0, height = 0;
    const PlayerFrameServices& frame = GetPlayerFrameServices();
    if (frame.getScreenSize == nullptr || !frame.getScreenSize(width, height) || width <= 0 || height <= 0 ||
        !IsGfxDevicePresent())
    {
        ErrorString("Failed to capture screen shot");
        // The request is dropped on failure, so the same error is not repeated on every later
        // frame.
        DropPendingRequest();
        return;
    }
    int n = s_PendingSuperSize;
    // Computed in 64 bits, since the products can exceed 32. At 1920 x 1080 the screen takes
    // 8,294,400 bytes: n = 6 needs 298,598,400 and is over the limit, n = 5 needs 207,360,000, so
    // 8 is lowered to 5. If n falls to 1, the single read-back below is used.
    const uint64_t screenBytes = uint64_t(width) * uint64_t(height) * 4u;
    if (n >= 2 && screenBytes * uint64_t(n) * uint64_t(n) > kMaxScreenshotBytes)
    {
        const int asked = n;
        while (n >= 2 && screenBytes * uint64_t(n) * uint64_t(n) > kMaxScreenshotBytes)
            --n;
        WarningString(
            FormatToTempString("Screen shot super size %d lowered to %d: the image must fit in 256 MB.", asked, n)
                .c_str());
    }

    WriteRequest* request = TakeRequest();
    bool captured;
    if (n < 2)
    {
        request->image.Reformat(width, height, kTexFormatRGBA32, true);
        captured = ReadScreen(width, height, request->image);
    }
    else
    {
        request->image.Reformat(width * n, height * n, kTexFormatRGBA32, true);
        captured = RenderSuperSized(width, height, n, request->image);
    }
    if (!captured)
    {
        ErrorString("Failed to capture screen shot");
        // The writer is not started, so the request goes back to the spare slot here and its
        // memory serves the next capture.
        DeleteRequest(s_SpareRequest.exchange(request, std::memory_order_acq_rel));
        DropPendingRequest();
        return;
    }
    // Copied before DropPendingRequest clears both strings.
    request->folder = s_PendingFolder;
    request->path = s_PendingPath;
    DropPendingRequest();
    // There is one Thread object, so the previous write must end before the next starts; the frame
    // waits here if it is still running. From Run on, the request belongs to the writer.
    s_Writer.WaitForExit();
    s_Writer.Run(&StoreScreenshot, request);
}

void PlayerLoopScreenCapture()
{
    if (!IsRenderingThisFrame() || !IsGfxDevicePresent())
        return;
    // Metal captures here. A device without a renderer presents nothing, so no present would ever
    // take the request: it is taken (and its failure reported) here instead of staying pending.
    const int renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererMetal || renderer == kGfxRendererNone)
        CaptureScreenshotFromScreen();
}

void WaitForScreenshotWriter()
{
    s_Writer.WaitForExit();
}

void CreateScreenCaptureModule()
{
    // A repeated call keeps the existing instance.
    if (s_Module == nullptr)
        s_Module = EngineNew<CaptureScreenshotImplementation>(kMemScreenCapture);
}

void DestroyScreenCaptureModule()
{
    if (s_Module != nullptr)
        EngineDelete(s_Module, kMemScreenCapture);
    s_Module = nullptr;
    DropPendingRequest();
    // Must come before the slot is emptied: a running writer puts its request there as its last
    // step, and it would otherwise be left behind.
    s_Writer.WaitForExit();
    DeleteRequest(s_SpareRequest.exchange(nullptr, std::memory_order_acquire));
}
