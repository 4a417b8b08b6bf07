# The LZMA SDK as Debian's lzma-dev ships it (C sources under /usr/include/lzma/):
# the decoder for the engine, and the encoder for the tools and tests that write
# archives. Single-threaded; the SDK's own code is built without our warnings.
set(ENGINE_LZMA_SDK_DIR /usr/include/lzma)
if(NOT EXISTS ${ENGINE_LZMA_SDK_DIR}/LzmaDec.c)
  message(FATAL_ERROR "LZMA SDK sources not found in ${ENGINE_LZMA_SDK_DIR} (install lzma-dev)")
endif()

if(NOT TARGET EngineLzmaDec)
  add_library(EngineLzmaDec STATIC ${ENGINE_LZMA_SDK_DIR}/LzmaDec.c)
  target_compile_definitions(EngineLzmaDec PUBLIC _7ZIP_ST)
  target_compile_options(EngineLzmaDec PRIVATE -w)

  add_library(EngineLzmaEnc STATIC ${ENGINE_LZMA_SDK_DIR}/LzmaEnc.c ${ENGINE_LZMA_SDK_DIR}/LzFind.c)
  target_compile_definitions(EngineLzmaEnc PUBLIC _7ZIP_ST)
  target_compile_options(EngineLzmaEnc PRIVATE -w)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(ENGINE_LZ4 REQUIRED IMPORTED_TARGET liblz4)
