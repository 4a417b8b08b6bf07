#pragma once
// One streamed texture upload: which device texture to (re)create, where its
// pixels lie in which file, and how to upload them. Commands are pooled by the
// upload manager and never freed while it lives; the fence counts completions.
#include <atomic>
#include <cstdint>

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Texture;

// An image description: images stored one after the other, each with its mips.
struct AsyncUploadImage
{
    uint8_t* data = nullptr;
    int64_t bytesPerImage = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t imageCount = 0;
    int32_t format = 0;
};

enum AsyncUploadFlags : uint8_t
{
    kAsyncUploadColorSpaceMask = 3,
    kAsyncUploadConvert = 1 << 2,   // a worker converts the read data before upload
    kAsyncUploadSecondary = 1 << 3, // also upload to the secondary texture ID
    kAsyncUploadHasMipMaps = 1 << 4,
};

// The sampler and shape settings packed into one word.
struct AsyncUploadSettings
{
    int mipCount = 1;
    int anisoLevel = 1;
    int dimension = 2;
    int usageMode = 0;
    int filterMode = 0;
    int wrapU = 0;
    int wrapV = 0;
    int wrapW = 0;
};
uint32_t PackAsyncUploadSettings(const AsyncUploadSettings& settings);
AsyncUploadSettings UnpackAsyncUploadSettings(uint32_t word);

struct AsyncUploadCommand
{
    AsyncUploadCommand();
    AsyncUploadCommand(const AsyncUploadCommand&) = delete;
    AsyncUploadCommand& operator=(const AsyncUploadCommand&) = delete;

    AsyncUploadCommand* poolLink = nullptr;
    TextureID textureID = 0;
    TextureID secondaryTextureID = 0;
    int64_t dataSize = 0; // one image with its mips; the read covers dataSize x imageCount
    int64_t faceSize = 0;
    int64_t layerDataSize = 0;
    int32_t imageCount = 1;
    int32_t cubemapCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t dataWidth = 0;
    int32_t dataHeight = 0;
    int32_t uploadFlags = 0;
    float mipBias = 0.0f;
    int32_t format = 0;
    uint32_t settings = 0;
    uint8_t flags = 0;
    uint8_t* staging = nullptr;
    uint8_t* converted = nullptr; // replaces staging as the source when set; freed after the upload
    AsyncUploadImage imageA;      // the file's format at the target size
    AsyncUploadImage imageB;      // converted for the device
    Texture* owner = nullptr;
    int64_t fileOffset = 0;
    // Starts at 1, never 0; one higher each time the command completes. Read by waiting threads.
    std::atomic<uint32_t> fence{1};
    uint32_t ringBlockSize = 0;
    int32_t fillArgument = 0;
    JobFence jobFence;
    core::string path;
    core::string name;
    bool jobScheduled = false;
    // Set by the texture when its streamed range failed the checks: completes like a failed read.
    bool refused = false;
};
