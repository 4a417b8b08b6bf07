// Writes the command-buffer fuzzer's seed corpus with the stream writer: draws over the fuzz
// tables, targets and temporaries, globals of every kind and a stream that ends at an unknown
// kind. Usage: CommandBufferExecuteSeeds <folder>.
#include <cstdio>
#include <string>

#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Camera/Fuzz/CommandBufferFuzzSupport.h"
#include "Runtime/Graphics/Camera/TestSupport/RenderCommandStreamWriter.h"

namespace
{
// Writes four seed files, each from a lambda that fills a fresh stream through the writer.
// WriteSeed owns the stream and saves it once the lambda returns, so a lambda only appends records
// and keeps nothing. Material, texture and draw-entry indices come from the fuzz support's
// constants, so the streams match the tables that the fuzzer's buffer is given. Records written
// with Begin spell out their values one by one, in the order and width the executor reads them.
template <class Write> void WriteSeed(const std::string& folder, const char* name, Write write)
{
    dynamic_array<uint8_t> stream(kMemTempAlloc);
    RenderCommandStreamWriter writer(stream);
    write(writer);
    WriteFuzzSeed(folder, name, stream);
}
} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; otherwise no seed is written and the exit code is 2.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Matrix4x4f world = Matrix4x4f::identity;
    // One translation serves as the draws' world matrix and, in the globals seed, as the global,
    // view and projection matrix.
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    WriteSeed(folder, "draws",
              [&](RenderCommandStreamWriter& w)
              {
                  w.DrawMesh(world, kFuzzMaterialDrawable, 0, -1, kFuzzPropertyBlock, kFuzzEntryMesh);
                  // Names the missing material and the empty draw entry together, so the corpus
                  // also covers table entries that lead to no object.
                  w.DrawMesh(world, kFuzzMaterialMissing, 0, 0, -1, kFuzzEntryNothing);
                  w.DrawRenderer(kFuzzMaterialDrawable, 0, 0xFFFF, kFuzzEntryMesh);
                  w.Begin(kRenderCommandDrawProcedural).Matrix(world).Ints({kFuzzMaterialDrawable, -1, 0, 3, 1, -1});
                  w.Begin(kRenderCommandDrawMeshInstancedIndirect)
                      .Int(kFuzzMaterialDrawable)
                      .Short(0)
                      .Short(-1)
                      .Ints({0, 0, -1, kFuzzEntryMesh});
              });
    WriteSeed(folder, "targets",
              [&](RenderCommandStreamWriter& w)
              {
                  // Temporary 7 is created first because the later records use it as a target, in
                  // the blit and in the copy; the last record of this seed releases it.
                  w.GetTempRT(7, 32, 32).SetRenderTarget(-1, 0, 7).SetRenderTarget(kFuzzRenderTexture, 0, -1, 0, -1, 0);
                  w.Begin(kRenderCommandClearRenderTarget).Floats({0, 0, 0, 1}).Int(7).Float(1.0f).Int(0);
                  w.SetViewport(0, 0, 16, 16);
                  w.Begin(kRenderCommandBlit).Ints({-1, 0, 7, -1, 1, -1, kFuzzMaterialDrawable});
                  w.Short(-1).Short(0).Floats({1, 1, 0, 0});
                  // The value lists stay eight long although the leading count is 2.
                  w.Begin(kRenderCommandSetRenderTargetMulti).Int(2).Ints({kFuzzRenderTexture, -1, 0, 0, 0, 0, 0, 0});
                  w.Ints({0, 0, 0, 0, 0, 0, 0, 0}).Ints({-1, 7, -1, -1, -1, -1, -1, -1}).Ints({-1, 2, -1, 0, -1, 0});
                  w.Begin(kRenderCommandCopyTexture).Ints({-1, 0, 7, 0, 0, 0, 0, 8, 8, -1, 0, 7, 0, 0, 0, 0, 4});
                  w.ReleaseTempRT(7);
              });
    WriteSeed(folder, "globals",
              [&](RenderCommandStreamWriter& w)
              {
                  w.SetGlobalFloat(3, 1.0f).SetGlobalVector(0x40000001, 1, 2, 3, 4).SetGlobalMatrix(0x80000001, world);
                  w.SetGlobalTexture(4, kFuzzTextureMissing, -1, -1).SetGlobalFloatArray(5, {1, 2, 3});
                  // One vector, so the count of 1 is followed by four floats.
                  w.Begin(kRenderCommandSetGlobalVectorArray).Int(6).Int(1).Floats({1, 2, 3, 4});
                  w.SetKeyword(25, true).SetDepthBias(1, 1);
                  w.SetViewProjectionMatrices(world, world, true, false);
                  w.Begin(kRenderCommandSetShadowSamplingMode).Ints({kFuzzRenderTexture, 0, -1, 1});
              });
    WriteSeed(folder, "unknown-kind",
              [&](RenderCommandStreamWriter& w)
              {
                  // Known records come first, so the walk has already done work when it meets kind
                  // 41.
                  w.SetGlobalFloat(3, 1.0f).PluginEvent(0x1234, 1).Begin(kRenderCommandBeginMarker).Address(0);
                  w.Begin(41).Int(0);
              });
    return 0;
}
