#pragma once
// The command-buffer fuzzer's world: a null device with the pass state and temporary pool up, and a
// buffer whose tables hold a drawable material, a missing one, a missing texture, a render texture,
// a property block and two draw entries (a mesh and nothing), so that indices in a stream can name
// real, missing and absent entries.
#include <cstddef>
#include <cstdint>

enum : int32_t
{
    kFuzzMaterialDrawable = 0,
    kFuzzMaterialMissing = 1,
    kFuzzTextureMissing = 0,
    kFuzzRenderTexture = 0,
    kFuzzPropertyBlock = 0,
    kFuzzEntryMesh = 0,
    kFuzzEntryNothing = 1,
};

class CommandBufferFuzzScope
{
public:
    CommandBufferFuzzScope();
    ~CommandBufferFuzzScope();
    CommandBufferFuzzScope(const CommandBufferFuzzScope&) = delete;
    CommandBufferFuzzScope& operator=(const CommandBufferFuzzScope&) = delete;

    // Runs the bytes as a buffer's stream over the tables above, then gives everything back.
    void Execute(const uint8_t* data, size_t size);
};
