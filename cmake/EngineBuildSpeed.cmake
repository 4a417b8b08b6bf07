# What keeps the build fast as the engine grows: ccache, paths that do not depend
# on where the clone lives (so that a clone in another folder hits the cache of
# earlier builds), and a faster linker where Debian has one.

# Paths under the clone are hashed relative to the build folder (BASEDIR), the
# build folder itself is not hashed (NOHASHDIR), and the precompiled header of the
# tests is cacheable only with its two sloppiness settings. They are given to ccache
# here rather than left to the environment, so that every way of building agrees.
find_program(CCACHE_PROGRAM ccache)
find_program(ENV_PROGRAM env)
if(CCACHE_PROGRAM AND ENV_PROGRAM)
  set(launcher ${ENV_PROGRAM} CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# Debug info, __FILE__ and assertion texts name paths relative to the clone.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

# mold, else lld: linking the test executables with GNU ld is a large part of a
# rebuild once the code compiles from the cache.
option(ENGINE_FAST_LINKER "Link with mold or lld when installed" ON)
if(ENGINE_FAST_LINKER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(linker mold lld)
    find_program(ENGINE_LINKER_${linker} NAMES ld.${linker} ${linker})
    if(ENGINE_LINKER_${linker})
      add_link_options(-fuse-ld=${linker})
      message(STATUS "Linker: ${linker}")
      break()
    endif()
  endforeach()
endif()
