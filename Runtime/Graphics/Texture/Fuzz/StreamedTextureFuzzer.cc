// Textures whose pixels are streamed from a resource file next to their serialized
// file: the stored texture and the resource file both come from the input, and the
// texture is loaded the way the loading thread and awake do it (the range checked
// against the file, read through the read thread, converted where needed, uploaded
// to a null device).
// Input: mode byte, stored texture length (2 bytes, little-endian), the stored
// texture, then the resource file's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzSupport.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/FileSystem/AsyncRead/AsyncReadManager.h"
#include "Runtime/Player/FileSystem/FileSystem.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
std::string s_Folder;

void StartStreaming()
{
    char pattern[] = "/tmp/streamed-texture-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        abort();
    s_Folder = pattern;
    CreateFileSystem();
    CreateAsyncReadManager();
    InitializeAsyncUploadManager();
    GetTextureHooks().streamingDataFolder = [] { return core::string(s_Folder.c_str()); };
}

bool WriteResourceFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes, 1, size, file) == size;
    return fclose(file) == 0 && written;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static TextureFuzzScope* scope = new TextureFuzzScope();
    if (s_Folder.empty())
        StartStreaming();
    // Bits 0-1: the kind; bit 2: through the type tree; bit 3: keep the stored path
    // (else the texture's range is taken against the input's resource file).
    const uint8_t mode = data[0];
    const size_t storedSize = std::min<size_t>(size - 3, size_t(data[1]) | (size_t(data[2]) << 8));
    const uint8_t* stored = data + 3;
    const std::string resource = s_Folder + "/sharedassets0.resS";
    if (!WriteResourceFile(resource, stored + storedSize, size - 3 - storedSize))
        abort();

    Texture* texture = scope->NewTexture(mode & 3);
    ReadObjectBytes(*texture, stored, storedSize, (mode & 4) != 0, 0);
    if ((mode & 8) == 0)
    {
        StreamingInfo info = texture->GetStreamData();
        info.path = resource.c_str();
        texture->SetStreamData(info);
    }
    if (IsFuzzTextureQuickToUpload(*texture))
    {
        texture->PrepareOnLoadThread();
        texture->AwakeAfterLoad(kAwakeLoadedFromFile);
    }
    scope->Destroy(texture);
    return 0;
}
