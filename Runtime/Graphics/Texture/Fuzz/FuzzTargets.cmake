# The stored forms of the texture kinds, seeded by their own writers; the same with
# pixels streamed from a resource file; the software decoders of compressed formats; the
# render texture's stored form and the trail renderer's
# (see cmake/EngineFuzz.cmake).
engine_add_fuzz_target(NAME TextureRead
  FUZZER TextureReadFuzzer.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS TextureReadSeeds.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 65536)
engine_add_fuzz_target(NAME TextureDecode
  FUZZER TextureDecodeFuzzer.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS TextureDecodeSeeds.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 8192)
engine_add_fuzz_target(NAME StreamedTexture
  FUZZER StreamedTextureFuzzer.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS StreamedTextureSeeds.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 65536)
# It reads the trail renderer's stored settings too, from the renderers' folder: Rendering brings
# Graphics with it.
engine_add_fuzz_target(NAME RenderTextureRead
  FUZZER RenderTextureReadFuzzer.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
         ../../Renderer/Fuzz/TrailRecordFuzz.cc
  SEEDS RenderTextureReadSeeds.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
        ../../Renderer/Fuzz/TrailRecordFuzz.cc
  LINK Rendering
  MAX_LEN 1024)
