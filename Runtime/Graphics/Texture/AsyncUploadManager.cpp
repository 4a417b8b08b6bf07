// The upload manager: read slots collected in issue order, a staging ring that
// only grows while blocks are in use and is released when everything queued has
// completed, and uploads by texture dimension within a time budget.
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"

#include <algorithm>
#include <chrono>

#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Texture/AsyncUploadCommand.h"
#include "Runtime/Graphics/Texture/AsyncUploadConversion.h"
#include "Runtime/Graphics/Texture/GraphicsFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Graphics/Texture/TextureUpload.h"
#include "Runtime/Graphics/Texture/UploadRingBuffer.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"

namespace
{
// Moves each command from the incoming queue through a read slot and a ring block to the ready
// list, the device upload and back to the pool. Update drives this in a fixed order: collect,
// upload, resize, issue, so blocks freed by uploads can serve the next reads. The issue and
// completion indices walk the same slot array, which keeps collection in issue order. Completing a
// command moves its fence, and that is what waiters watch. The queued, issued and completed counts
// together tell when the ring may be replaced or released.
const int kPooledCommands = 32;
// Rings are powers of two that fit 32 bits.
const uint64_t kLargestRing = uint64_t(1) << 31;

double MonotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class AsyncReadManagerReader : public AsyncUploadReader
{
public:
    // Without a read manager the request is marked failed at once, so CollectReads ends the
    // command instead of finding it in progress forever.
    void Request(AsyncReadRequest& request) override
    {
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->Request(&request);
        else
            request.status.store(kAsyncReadFailed);
    }
    void WaitDone(AsyncReadRequest& request) override
    {
        if (AsyncReadManager* manager = GetAsyncReadManager())
            manager->WaitDone(&request);
    }
};

AsyncReadManagerReader s_DefaultReader;
AsyncUploadManager* s_Manager = nullptr;

// Compressed formats count as zero here, so they get no slack pixel in BlockSize and no gap in
// IssueRead.
uint64_t PixelSize(int format)
{
    return IsCompressedTextureFormat(format) ? 0 : uint64_t(GetBytesPerPixel(format));
}

uint64_t ImageBytes(const AsyncUploadImage& image)
{
    return uint64_t(std::max<int64_t>(image.bytesPerImage, 0)) * uint64_t(std::max(image.imageCount, 0));
}

uint64_t ReadBytes(const AsyncUploadCommand& command)
{
    return uint64_t(std::max<int64_t>(command.dataSize, 0)) * uint64_t(std::max(command.imageCount, 0));
}

// The file data plus a pixel of slack; converted commands also hold images B and A.
uint64_t BlockSize(const AsyncUploadCommand& command)
{
    uint64_t size = ReadBytes(command) + PixelSize(command.format);
    // IssueRead places the images behind the read data with these same sizes, so a change to its
    // layout must be matched here or image A would run past the block.
    if (command.flags & kAsyncUploadConvert)
        size += ImageBytes(command.imageB) + PixelSize(command.imageB.format) + ImageBytes(command.imageA) +
                PixelSize(command.imageA.format);
    // Rounds up to a multiple of 4: 10x10 pixels of 3 bytes need 300 + 3 = 303 bytes, which
    // becomes 304.
    return (size + 3) & ~uint64_t(3);
}

void ResetCommand(AsyncUploadCommand& c)
{
    c.textureID = c.secondaryTextureID = 0;
    c.dataSize = c.faceSize = c.layerDataSize = 0;
    c.imageCount = 1;
    c.cubemapCount = c.width = c.height = c.depth = c.dataWidth = c.dataHeight = 0;
    c.uploadFlags = 0;
    c.mipBias = 0.0f;
    c.format = 0;
    c.settings = 0;
    c.flags = 0;
    c.staging = c.converted = nullptr;
    c.imageA = c.imageB = AsyncUploadImage();
    c.owner = nullptr;
    c.fileOffset = 0;
    c.ringBlockSize = 0;
    c.fillArgument = 0;
    c.jobFence = JobFence();
    c.path.clear();
    c.name.clear();
    c.jobScheduled = false;
    c.refused = false;
    // The fence is the one value that survives reuse. Restarting it would make a finished command
    // look unfinished to someone still holding an older fence value. Zero is raised to 1, matching
    // Complete, which skips zero too.
    if (c.fence.load() == 0)
        c.fence.store(1);
}

// Takes the sRGB variant when the color space bits are set and such a variant exists; a result of
// 0 for it falls back to the linear format.
int DeviceFormat(const AsyncUploadCommand& command)
{
    const bool sRGB = (command.flags & kAsyncUploadColorSpaceMask) != 0;
    const int linear = GetGraphicsFormat(command.format, false);
    const int withSRGB = sRGB ? GetGraphicsFormat(command.format, true) : 0;
    return withSRGB != 0 ? withSRGB : linear;
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Runs as a job and writes into the command's ring block, so the command must keep its block and
// stay out of the pool until the job fence is done.
void ConvertJob(void* userData)
{
    ConvertAsyncUploadCommand(*static_cast<AsyncUploadCommand*>(userData));
}
} // namespace

// The reader is not owned: it must outlive the manager, whose destructor may still wait on it. The
// pool starts with a fixed stock and grows when AllocateCommand finds it empty.
AsyncUploadManager::AsyncUploadManager(AsyncUploadReader* reader, Clock clock)
    : m_Reader(reader ? reader : &s_DefaultReader), m_Clock(clock ? clock : &MonotonicSeconds)
{
    for (int i = 0; i < kPooledCommands; ++i)
    {
        AsyncUploadCommand* command = EngineNew<AsyncUploadCommand>(kMemGfxDevice);
        command->poolLink = m_FreeCommands;
        m_FreeCommands = command;
    }
}

AsyncUploadManager::~AsyncUploadManager()
{
    // Commands still reading own slots the reader writes into: let those reads end first.
    for (AsyncReadRequest& slot : m_Slots)
        if (slot.status.load() == kAsyncReadInProgress)
            m_Reader->WaitDone(slot);
    // Deletes a whole chain, reading the link before the node goes. Completing the job fence first
    // keeps a conversion from working on a deleted command, and the ring is deleted after all
    // chains because those jobs write into it.
    auto freeList = [](AsyncUploadCommand* head) {
        while (head)
        {
            AsyncUploadCommand* next = head->poolLink;
            if (head->jobFence.IsSet())
                head->jobFence.Complete();
            if (head->converted)
                ENGINE_FREE(kMemTempJobAlloc, head->converted);
            EngineDelete(head, kMemGfxDevice);
            head = next;
        }
    };
    for (AsyncReadRequest& slot : m_Slots)
        if (slot.userData)
        {
            AsyncUploadCommand* command = static_cast<AsyncUploadCommand*>(slot.userData);
            // A command in a slot, like the pending one below, belongs to no list, so its link is
            // cleared to make a chain of one.
            command->poolLink = nullptr;
            freeList(command);
        }
    if (m_Pending)
    {
        m_Pending->poolLink = nullptr;
        freeList(m_Pending);
    }
    freeList(m_IncomingHead);
    freeList(m_ReadyHead);
    freeList(m_FreeCommands);
    if (m_Ring)
        EngineDelete(m_Ring, kMemGfxDevice);
}

AsyncUploadCommand* AsyncUploadManager::AllocateCommand()
{
    AsyncUploadCommand* command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        command = m_FreeCommands;
        if (command)
            m_FreeCommands = command->poolLink;
    }
    // An empty pool is no failure: the extra command joins the free list when it is released, so
    // the pool keeps its largest size.
    if (!command)
        command = EngineNew<AsyncUploadCommand>(kMemGfxDevice);
    command->poolLink = nullptr;
    ResetCommand(*command);
    return command;
}

uint32_t AsyncUploadManager::QueueCommand(AsyncUploadCommand* command)
{
    // Read before the command is linked. Once it is in the queue the device thread may complete
    // it, and a fence read after that would have the caller wait for a completion that is not
    // coming.
    const uint32_t fence = command->fence.load();
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    command->poolLink = nullptr;
    if (m_IncomingTail)
        m_IncomingTail->poolLink = command;
    else
        m_IncomingHead = command;
    m_IncomingTail = command;
    // Counts commands ever queued since the last full drain, not the queue's present length.
    // ResizeBuffer compares it with the issued count.
    m_QueuedCount.fetch_add(1);
    return fence;
}

// Tests for a difference, not for greater, so it also holds when the fence wraps. It stays true
// after the command is reused: fence 1 is done at 2 and still done at 3.
bool AsyncUploadManager::IsDone(const AsyncUploadCommand* command, uint32_t fence)
{
    return command->fence.load() != fence;
}

void AsyncUploadManager::WaitForCurrentRead()
{
    if (m_QueuedCount.load() == 0)
        return;
    // Later slots may have finished already, but CollectReads cannot pass this one, so it is the
    // one worth waiting for. An idle or finished slot returns at once.
    AsyncReadRequest& slot = m_Slots[m_CompletionIndex];
    if (slot.status.load() == kAsyncReadInProgress)
        m_Reader->WaitDone(slot);
}

uint32_t AsyncUploadManager::GetRingCapacity() const
{
    return m_Ring ? m_Ring->GetCapacity() : 0;
}

AsyncUploadCommand* AsyncUploadManager::PopIncoming()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    AsyncUploadCommand* command = m_IncomingHead;
    if (command)
    {
        m_IncomingHead = command->poolLink;
        // The tail must go with the last element, or the next QueueCommand would append to a
        // command that has left the queue.
        if (!m_IncomingHead)
            m_IncomingTail = nullptr;
        command->poolLink = nullptr;
    }
    return command;
}

// Takes no lock because the ready list is filled and emptied within Update, on the device thread.
AsyncUploadCommand* AsyncUploadManager::PopReady()
{
    AsyncUploadCommand* command = m_ReadyHead;
    if (command)
    {
        m_ReadyHead = command->poolLink;
        if (!m_ReadyHead)
            m_ReadyTail = nullptr;
        command->poolLink = nullptr;
    }
    return command;
}

// Call after Complete and after the last use of the command: from here another thread may allocate
// it and reset its fields.
void AsyncUploadManager::ReleaseCommand(AsyncUploadCommand* command)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    command->poolLink = m_FreeCommands;
    m_FreeCommands = command;
}

void AsyncUploadManager::Complete(AsyncUploadCommand& command)
{
    ++m_CompletedCount;
    // A refused command never got a block, so its size is 0 and nothing is freed. Otherwise the
    // size must be exactly what was passed to Allocate.
    if (m_Ring && command.ringBlockSize)
        m_Ring->Free(command.ringBlockSize);
    command.ringBlockSize = 0;
    command.staging = nullptr;
    // The fence moves last, as it tells waiters that the command is finished. Zero is skipped on
    // overflow: 0xFFFFFFFF + 1 gives 0, which is stored as 1.
    uint32_t next = command.fence.load() + 1;
    command.fence.store(next == 0 ? 1 : next);
}

void AsyncUploadManager::RecycleSlot(AsyncReadRequest& slot)
{
    std::lock_guard<std::mutex> lock(m_SlotMutex);
    slot.status.store(kAsyncReadIdle);
    slot.path.clear();
    slot.buffer = nullptr;
    slot.size = 0;
    slot.offset = 0;
    slot.skipRead = 0;
    // The command has moved on to the ready list or the pool by now; a pointer left here would
    // make the destructor delete it a second time.
    slot.userData = nullptr;
    slot.waiting = 0;
}

void AsyncUploadManager::CollectReads()
{
    for (int i = 0; i < kReadSlotCount; ++i)
    {
        AsyncReadRequest& slot = m_Slots[m_CompletionIndex];
        const int32_t status = slot.status.load();
        // Stops at the first slot that is unfinished or empty, even if later reads are done, so
        // commands become ready in the order they were issued.
        if (status == kAsyncReadInProgress || status == kAsyncReadIdle)
            return;
        AsyncUploadCommand* command = static_cast<AsyncUploadCommand*>(slot.userData);
        if (status == kAsyncReadDone)
        {
            if (command->flags & kAsyncUploadConvert)
            {
                // A converting command keeps its slot over several updates and is seen here each
                // time; the flag keeps the job from being scheduled again.
                if (!command->jobScheduled)
                {
                    command->jobScheduled = true;
                    ScheduleJob(command->jobFence, &ConvertJob, command);
                }
                if (command->jobFence.IsSet() && !IsJobFenceDone(command->jobFence))
                    return; // looked at again next time
            }
            command->poolLink = nullptr;
            if (m_ReadyTail)
                m_ReadyTail->poolLink = command;
            else
                m_ReadyHead = command;
            m_ReadyTail = command;
        }
        else
        {
            if (command->jobFence.IsSet())
                command->jobFence.Complete();
            PrintConsole("async texture load: failed to load %s from %s\n", command->name.c_str(),
                         command->path.c_str());
            // A failed read also moves the fence, so a waiter is released even though no texture
            // was uploaded.
            Complete(*command);
            ReleaseCommand(command);
        }
        RecycleSlot(slot);
        m_CompletionIndex = (m_CompletionIndex + 1) % kReadSlotCount;
    }
}

AsyncUploadManager::IssueResult AsyncUploadManager::IssueRead(AsyncUploadCommand* command, AsyncReadRequest* slot)
{
    const uint64_t block = BlockSize(*command);
    // Records a demand that ResizeBuffer meets later. With a 16 MiB ring a 40 MiB block raises the
    // required size to 40 MiB, and the command stays pending until the reads in flight have
    // completed and the ring can be replaced.
    if (block >= m_BufferSize && !command->refused)
        m_RequiredSize = std::max(m_RequiredSize, block);
    if (block > kLargestRing || command->refused)
    {
        // No ring can hold it, or its range failed the checks: it ends like a failed
        // read instead of waiting forever or reading what it must not.
        PrintConsole("async texture load: failed to load %s from %s\n", command->name.c_str(), command->path.c_str());
        // Drops the demand just recorded, so the ring does not grow for a block that will not be
        // placed.
        m_RequiredSize = m_BufferSize;
        // Complete raises the other count, so both must move here; otherwise they would never be
        // equal again and ResizeBuffer would always return early.
        ++m_IssuedCount;
        Complete(*command);
        ReleaseCommand(command);
        return kIssueRefused;
    }
    if (slot == nullptr || m_Ring == nullptr)
        return kIssueWait;
    // The cast loses nothing, because blocks above 2^31 bytes were refused above.
    uint8_t* staging = m_Ring->Allocate(uint32_t(block));
    if (staging == nullptr)
        return kIssueWait;
    std::lock_guard<std::mutex> lock(m_SlotMutex);
    command->ringBlockSize = uint32_t(block);
    command->staging = staging;
    const uint64_t readBytes = ReadBytes(*command);
    if (command->flags & kAsyncUploadConvert)
    {
        // One pixel of each image's format is left free in front of it. With 1000 bytes read, a
        // 4-byte B of 256 bytes and a 2-byte A, B starts at 1004 and A at 1004 + 256 + 2 = 1262.
        command->imageB.data = staging + readBytes + PixelSize(command->imageB.format);
        command->imageA.data = command->imageB.data + ImageBytes(command->imageB) + PixelSize(command->imageA.format);
    }
    slot->path = command->path;
    slot->buffer = staging;
    slot->size = readBytes;
    slot->offset = uint64_t(std::max<int64_t>(command->fileOffset, 0));
    slot->skipRead = 0;
    slot->userData = command;
    // Set before the request goes out. The reader may finish or fail it right away, and storing
    // this afterwards would overwrite the result and block the slot.
    slot->status.store(kAsyncReadInProgress);
    ++m_IssuedCount;
    m_Reader->Request(*slot);
    return kIssueStarted;
}

void AsyncUploadManager::IssueReads()
{
    if (m_Ring == nullptr)
        return;
    // The command that had to wait last time goes first, ahead of anything queued after it.
    AsyncUploadCommand* command = m_Pending ? m_Pending : PopIncoming();
    while (command)
    {
        AsyncReadRequest* slot = &m_Slots[m_IssueIndex];
        // A busy slot is passed on as null instead of ending the loop, since IssueRead can still
        // refuse the command or record the ring size it needs.
        if (slot->status.load() != kAsyncReadIdle)
            slot = nullptr;
        const IssueResult result = IssueRead(command, slot);
        if (result == kIssueWait)
        {
            m_Pending = command;
            return;
        }
        // Refused commands used no slot, so the index stays. Advancing it would leave an idle slot
        // at which CollectReads stops.
        if (result == kIssueStarted)
            m_IssueIndex = (m_IssueIndex + 1) % kReadSlotCount;
        m_Pending = nullptr;
        command = PopIncoming();
    }
}

void AsyncUploadManager::ResizeBuffer(int ringSizeMiB)
{
    // Equal counts mean that no command holds a ring block, so the ring can be deleted without
    // pulling memory from under a read, a job or an upload.
    if (m_IssuedCount != m_CompletedCount)
        return;
    int queued = m_IssuedCount;
    // Clears the count only if everything queued was also issued. With 5 queued, issued and
    // completed the ring is released; if a loader has added a sixth, the exchange fails and the
    // ring is kept or grown for it.
    if (m_QueuedCount.compare_exchange_strong(queued, 0) || m_QueuedCount.load() == 0)
    {
        if (m_Ring)
            EngineDelete(m_Ring, kMemGfxDevice);
        m_Ring = nullptr;
        m_BufferSize = 0;
        m_RequiredSize = 0;
        m_IssuedCount = m_CompletedCount = 0;
        return;
    }
    // Widened to 64 bits before the shift, as 4096 MiB is already 2^32 bytes. The next line then
    // caps the size at the largest ring.
    m_RequiredSize = std::max<uint64_t>(m_RequiredSize, uint64_t(std::max(ringSizeMiB, 0)) << 20);
    m_RequiredSize = std::min(m_RequiredSize, kLargestRing);
    if (m_RequiredSize > m_BufferSize)
    {
        if (m_Ring)
            EngineDelete(m_Ring, kMemGfxDevice);
        m_BufferSize = uint32_t(m_RequiredSize);
        m_PeakSize = std::max(m_PeakSize, m_BufferSize);
        m_Ring = EngineNew<UploadRingBuffer>(kMemGfxDevice, m_BufferSize);
    }
}

// Returns false just for an unknown dimension. A dimension the device lacks is skipped and still
// returns true, so Update completes the command without an error.
bool AsyncUploadManager::Upload(GfxDevice& device, AsyncUploadCommand& c)
{
    const AsyncUploadSettings s = UnpackAsyncUploadSettings(c.settings);
    GLTextureSettings sampler;
    sampler.m_FilterMode = s.filterMode;
    sampler.m_Aniso = s.anisoLevel;
    sampler.m_MipBias = c.mipBias;
    sampler.m_WrapU = s.wrapU;
    sampler.m_WrapV = s.wrapV;
    sampler.m_WrapW = s.wrapW;
    sampler.ClearUnsupportedFiltering(c.format);
    const int colorSpace = c.flags & kAsyncUploadColorSpaceMask;
    const bool hasMips = (c.flags & kAsyncUploadHasMipMaps) != 0;
    const uint8_t* source = c.converted ? c.converted : c.staging;
    auto apply = [&](TextureID texture, int dimension, bool nonPowerOfTwo) {
        TextureSettings::ApplyToDevice(sampler, device, texture, dimension, hasMips, colorSpace, 2, nonPowerOfTwo);
    };
    // The texture held under the ID is deleted before the new data goes up, and sampler settings
    // are applied by the caller afterwards.
    auto upload2D = [&](TextureID texture, const uint8_t* data, size_t size, int width, int height) {
        device.DeleteTexture(texture);
        TextureUploadInstruction in;
        in.data = data;
        in.dataSize = size;
        in.width = width;
        in.height = height;
        in.format = c.format;
        in.mipCount = s.mipCount;
        in.uploadFlags = uint32_t(c.uploadFlags);
        in.usageMode = s.usageMode;
        in.colorSpace = colorSpace;
        in.masterTextureLimit = GetGlobalTextureMipLimit();
        UploadTexture2DData(device, texture, in);
    };
    const TextureDeviceCaps& caps = GetTextureDeviceCaps();
    switch (s.dimension)
    {
    case kTexDim2D:
        if (!(c.flags & kAsyncUploadConvert))
        {
            const bool npot = !IsPowerOfTwo(c.width) || !IsPowerOfTwo(c.height);
            upload2D(c.textureID, source, size_t(c.dataSize), c.width, c.height);
            apply(c.textureID, kTexDim2D, npot);
            if (c.flags & kAsyncUploadSecondary)
            {
                upload2D(c.secondaryTextureID, source, size_t(c.dataSize), c.width, c.height);
                apply(c.secondaryTextureID, kTexDim2D, npot);
            }
            return true;
        }
        else
        {
            // Image B is not filled in usage mode 6, so A becomes the primary texture. In other
            // modes B is the primary and A goes to the secondary texture, if one was asked for.
            const AsyncUploadImage& primary = s.usageMode == 6 ? c.imageA : c.imageB;
            upload2D(c.textureID, primary.data, size_t(primary.bytesPerImage), primary.width, primary.height);
            apply(c.textureID, kTexDim2D, false);
            if (s.usageMode != 6 && (c.flags & kAsyncUploadSecondary))
            {
                upload2D(c.secondaryTextureID, c.imageA.data, size_t(c.imageA.bytesPerImage), c.imageA.width,
                         c.imageA.height);
                apply(c.secondaryTextureID, kTexDim2D, false);
            }
            return true;
        }
    case kTexDimCUBE:
        device.DeleteTexture(c.textureID);
        device.UploadTextureCube(c.textureID, source, size_t(c.dataSize), int(c.faceSize), c.width, DeviceFormat(c),
                                 s.mipCount, uint32_t(c.uploadFlags));
        apply(c.textureID, kTexDimCUBE, false);
        return true;
    case kTexDim3D:
        if (caps.has3DTextures)
        {
            device.UploadTexture3D(c.textureID, c.staging, size_t(c.dataSize), c.width, c.height, c.depth,
                                   GetGraphicsFormat(c.format, false), s.mipCount, uint32_t(c.uploadFlags));
            apply(c.textureID, kTexDim3D, false);
        }
        return true;
    case kTexDim2DArray:
        if (caps.has2DArrayTextures)
        {
            device.UploadTexture2DArray(c.textureID, c.staging, size_t(c.layerDataSize), c.width, c.height, c.depth,
                                        DeviceFormat(c), s.mipCount, uint32_t(c.uploadFlags));
            apply(c.textureID, kTexDim2DArray, false);
        }
        return true;
    case kTexDimCubeArray:
        if (caps.hasCubeArrayTextures)
        {
            device.UploadTextureCubeArray(c.textureID, c.staging, size_t(c.layerDataSize), c.width, c.cubemapCount,
                                          DeviceFormat(c), s.mipCount, uint32_t(c.uploadFlags));
            apply(c.textureID, kTexDimCubeArray, false);
        }
        return true;
    default:
        return false;
    }
}

// Collecting and issuing happen on every call, whatever the budget. A budget of 0 uploads nothing,
// and 2 gives a limit of 0.002 seconds.
void AsyncUploadManager::Update(GfxDevice& device, int budgetMs, int ringSizeMiB, TextureID stopAfter)
{
    const double start = m_Clock();
    const double limit = double(budgetMs) / 1000.0;
    CollectReads();
    // The time is checked before each command and not during it, so a single large upload can run
    // over the budget, but no further one starts.
    while (m_Clock() - start < limit)
    {
        AsyncUploadCommand* command = PopReady();
        if (!command)
            break;
        if (command->jobFence.IsSet())
            command->jobFence.Complete();
        const bool uploaded = Upload(device, *command);
        if (command->converted)
        {
            ENGINE_FREE(kMemTempJobAlloc, command->converted);
            command->converted = nullptr;
        }
        if (!uploaded)
            ErrorString("AsyncResourceUpload failed.");
        if (!command->name.empty())
            device.SetTextureName(command->textureID, command->name.c_str());
        // Copied now because the command may be handed to another thread as soon as it is
        // released.
        const TextureID texture = command->textureID;
        Complete(*command);
        ReleaseCommand(command);
        if (texture == stopAfter)
            break;
    }
    // Comes after the uploads, which may have brought the counts level, and before IssueReads,
    // which does nothing without a ring.
    ResizeBuffer(ringSizeMiB);
    IssueReads();
}

// A second call keeps the existing manager and whatever it has queued.
void InitializeAsyncUploadManager()
{
    if (!s_Manager)
        s_Manager = EngineNew<AsyncUploadManager>(kMemManager);
}

void CleanupAsyncUploadManager()
{
    if (s_Manager)
        EngineDelete(s_Manager, kMemManager);
    // Cleared so that later calls find no manager and do nothing, and so that a new one can be
    // created.
    s_Manager = nullptr;
}

AsyncUploadManager* GetAsyncUploadManager()
{
    return s_Manager;
}

void ScheduleAsyncResourceUpload(GfxDevice& device)
{
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        manager->Update(device, TextureHookAsyncUploadTimeSlice(), TextureHookAsyncUploadBufferSize(), 0);
}

void SyncAsyncResourceUpload(AsyncUploadManager& manager, GfxDevice& device, TextureID texture,
                             AsyncUploadCommand* command, uint32_t fence, int ringSizeMiB)
{
    if (!command)
        return;
    // Commands issued earlier are uploaded on the way, since order is kept. The loop relies on the
    // fence alone, because the command may already be back in the pool and in use for another
    // texture.
    while (!AsyncUploadManager::IsDone(command, fence))
    {
        manager.Update(device, 2, ringSizeMiB, texture);
        if (AsyncUploadManager::IsDone(command, fence))
            break;
        // Blocks on the read that holds up collection, where the loop would otherwise spin through
        // empty updates.
        manager.WaitForCurrentRead();
    }
}

void SyncAsyncResourceUpload(GfxDevice& device, TextureID texture, AsyncUploadCommand* command, uint32_t fence,
                             int ringSizeMiB)
{
    if (AsyncUploadManager* manager = GetAsyncUploadManager())
        SyncAsyncResourceUpload(*manager, device, texture, command, fence, ringSizeMiB);
}
