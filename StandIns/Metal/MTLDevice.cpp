// The stand-in device's factories, call counts and recorded work.
#include "StandIns/Metal/MTLDevice.h"

#include <cstring>

#include "StandIns/Metal/MTLRules.h"

// Checks descriptors against the configuration and builds the Metal objects, handing each back as
// a shared reference or null on refusal. Buffer and texture refusals are reported as violations,
// while library and pipeline refusals fill the caller's optional MTLError. Apart from the
// factories, the device keeps a log of call counts and draw records, both guarded by m_Mutex, so
// that encoders can write it while another thread reads.
MTLDevice::MTLDevice(const MTLDeviceConfig& config) : m_Config(config) {}

MTLDevice::~MTLDevice()
{
    // Runs while every member still exists; m_Timeline, declared last, is then destroyed first.
    m_Timeline.Resume();
}

MTLRef<MTLCommandQueue> MTLDevice::newCommandQueue()
{
    return std::make_shared<MTLCommandQueue>(*this);
}

MTLRef<MTLBuffer> MTLDevice::newBufferWithLength(size_t length, uint32_t options)
{
    if (length == 0)
    {
        MTLReportViolation("buffer of length 0");
        return nullptr;
    }
    return std::make_shared<MTLBuffer>(length, options);
}

MTLRef<MTLBuffer> MTLDevice::newBufferWithBytes(const void* bytes, size_t length, uint32_t options)
{
    MTLRef<MTLBuffer> buffer = newBufferWithLength(length, options);
    // Length 0 was already reported and gave null. Null bytes skip the copy but still return the
    // buffer; otherwise bytes must hold at least length readable bytes.
    if (buffer && bytes)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

MTLRef<MTLTexture> MTLDevice::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor)
{
    // Counts 0 and 1 skip the check. With the default mask 22 (bits 1, 2 and 4), count 4 tests 16
    // and passes, while 8 tests 256 and is refused.
    if (descriptor.sampleCount > 1 && !supportsTextureSampleCount(descriptor.sampleCount))
    {
        MTLReportViolation("texture with unsupported sample count %zu", descriptor.sampleCount);
        return nullptr;
    }
    return MTLTexture::Create(descriptor);
}

MTLRef<MTLLibrary> MTLDevice::newLibraryWithSource(const std::string& source, const MTLCompileOptions&,
                                                   MTLError* error)
{
    // Empty source is the one failure raised here; the compile options are ignored, and on success
    // *error is left untouched.
    if (source.empty())
    {
        if (error)
            *error = MTLError{"Compilation failed", "empty source"};
        return nullptr;
    }
    return std::make_shared<MTLLibrary>(source);
}

MTLRef<MTLRenderPipelineState> MTLDevice::newRenderPipelineStateWithDescriptor(
    const MTLRenderPipelineDescriptor& descriptor, MTLError* error)
{
    // Gives validation somewhere to write even when the caller passes no error pointer.
    MTLError local;
    if (!MTLValidateRenderPipeline(descriptor, m_Config.supportedSampleCounts, local))
    {
        if (error)
            *error = local;
        return nullptr;
    }
    return std::make_shared<MTLRenderPipelineState>(descriptor);
}

MTLRef<MTLDepthStencilState> MTLDevice::newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor)
{
    return std::make_shared<MTLDepthStencilState>(descriptor);
}

MTLRef<MTLComputePipelineState> MTLDevice::newComputePipelineStateWithFunction(const MTLRef<MTLFunction>& function,
                                                                               MTLError* error)
{
    // The null test comes first, so functionType is not called on a missing function.
    if (!function || function->functionType() != MTLFunctionTypeKernel)
    {
        if (error)
            *error = MTLError{"Compute pipeline creation failed", "the function is not a kernel function"};
        return nullptr;
    }
    return std::make_shared<MTLComputePipelineState>(function);
}

MTLRef<MTLSamplerState> MTLDevice::newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor)
{
    return std::make_shared<MTLSamplerState>(descriptor);
}

void MTLDevice::CountCall(const char* call)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Calls[call];
}

size_t MTLDevice::GetCallCount(const std::string& call) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Looks up with find because operator[] would insert a name; a call never counted gives 0.
    auto it = m_Calls.find(call);
    return it == m_Calls.end() ? 0 : it->second;
}

void MTLDevice::Record(MTLDrawRecord record)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Records.push_back(std::move(record));
}

std::vector<MTLDrawRecord> MTLDevice::GetRecords() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy, so the caller can walk it while new records arrive. The resource pointers
    // inside are plain ones and do not keep buffers or textures alive.
    return std::vector<MTLDrawRecord>(m_Records.begin(), m_Records.end());
}

void MTLDevice::ClearRecords()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Draws and counts go under one lock, so no reader sees one cleared without the other.
    m_Records.clear();
    m_Calls.clear();
}
