// Feeds arbitrary bytes to LoadImage on a texture of the null device. A failed
// decode long-jumps out of the libraries, so ASan watches the texture memory
// and the libraries' state after every jump.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Image/ImageConversion.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

namespace
{
struct LoadImageFuzzScope
{
    LoadImageFuzzScope()
    {
        registry = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        device = new GfxDeviceNull();
        SetBackendGfxDevice(device);
        SetGfxDevice(device);
    }
    ObjectRegistryTestScope* registry;
    GfxDeviceNull* device;
};

// Headers claiming more than this many pixels are read but not decoded: filling
// textures of up to 16384 squared per input would stall the run, and the header
// reader is what such inputs exercise.
constexpr uint64_t kMaxFuzzPixels = 1u << 22;

bool WithinPixelBudget(const uint8_t* data, size_t size)
{
    PngDecoder png;
    JpegDecoder jpeg;
    ImageDecoder& decoder = data[0] == 0xFF ? static_cast<ImageDecoder&>(jpeg) : png;
    ImageMemorySource source{data, size};
    decoder.SetSource(&ImageMemorySource::Read, &source);
    return uint64_t(decoder.GetWidth()) * decoder.GetHeight() <= kMaxFuzzPixels;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LoadImageFuzzScope* scope = new LoadImageFuzzScope();
    (void)scope;
    if (size > 0 && !WithinPixelBudget(data, size))
        return 0;
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(
        Texture2D::GetClassTypeRecord(), Texture2D::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(4, 4, 4, 0, 1, -1, 0);
    ImageConversion::LoadImage(*texture, data, size);
    DestroyObjectImmediate(texture, true);
    return 0;
}
