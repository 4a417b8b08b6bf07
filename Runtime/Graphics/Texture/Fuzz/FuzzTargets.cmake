# The stored forms of the texture kinds, seeded by their own writers; the same with
# pixels streamed from a resource file; the software decoders of compressed formats; the
# render texture's stored form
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
engine_add_fuzz_target(NAME RenderTextureRead
  FUZZER RenderTextureReadFuzzer.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  SEEDS RenderTextureReadSeeds.cc TextureFuzzSupport.cc ../../../Serialize/Persistence/Fuzz/ObjectFuzzSupport.cc
  LINK Graphics
  MAX_LEN 1024)
