# Media files through the decoder's custom-scheme reader, seeded with clips that FFmpeg's own
# encoders write at seed time (see cmake/EngineFuzz.cmake). The decoder's own files are built in
# rather than the media library, which would bring the whole platform layer and player runtime; the
# clip author brings the FFmpeg libraries.
set(MEDIA_DECODER_SOURCES ../MediaDecoder.cpp ../FFmpegLibrary.cpp ../MediaLoadingRequest.cpp ../MediaPixelBuffer.cpp ../VideoDataBufferPool.cpp
    ../../../../Runtime/Core/Config/Fuzz/ConfigFuzzSupport.cc)
engine_add_fuzz_target(NAME MediaDecoder
  FUZZER MediaDecoderFuzzer.cc ${MEDIA_DECODER_SOURCES}
  SEEDS MediaDecoderSeeds.cc ${MEDIA_DECODER_SOURCES}
  LINK Core ClipAuthoring
  MAX_LEN 65536)
