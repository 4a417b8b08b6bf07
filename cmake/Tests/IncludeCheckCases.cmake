# Runs the include check on one fixture tree (Fixtures/<case>, with its own library table) and
# compares the outcome with what the case expects: whether the check fails, and the lines its
# output must hold. The expected lines follow from each fixture's table and includes.
#   cmake -DCASE=<case> -DFIXTURES=<folder> -DCHECK=<cmake/IncludeCheck.cmake> -P IncludeCheckCases.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckOutcome.cmake)

# A module including both graphics backends: two sideways edges, each named with its file.
set(SidewaysInclude_FAILS TRUE)
set(SidewaysInclude_LINES
    "Modules/Physics2D/Physics2DDebugDraw.cpp: includes Runtime/GfxDevice/metal/GfxDeviceMetal.h: no path Physics2D -> GfxDeviceMetal in cmake/EngineLibraries.cmake"
    "Modules/Physics2D/Physics2DDebugDraw.cpp: includes Runtime/GfxDevice/opengles/GfxDeviceGLES.h: no path Physics2D -> GfxDeviceGLES in cmake/EngineLibraries.cmake"
    "include check: 2 include(s) break the library graph (5 files checked)")
# Edges reached through the graph, a sibling by relative path, test code using its tests' library.
set(AllowedEdges_FAILS FALSE)
set(AllowedEdges_LINES "include check: 10 files in 5 libraries follow the library graph")
# A test-only library in library code, test code in library code, another library's Tests/ folder,
# the solver reaching its front end, the game's scripts reaching Core beside their module header; the
# allowed test and fuzz includes stay silent.
set(ExtraRules_FAILS TRUE)
set(ExtraRules_LINES
    "Runtime/Player/FileSystem/FileSystem.cpp: includes Runtime/Player/FileSystem/Archive/Writer/ArchiveWriter.h: no path FileSystem -> ArchiveWriter in cmake/EngineLibraries.cmake"
    "Runtime/Player/FileSystem/FileSystem.cpp: includes Runtime/Player/FileSystem/Tests/FileSystemTestHelpers.h: library code may not include test code"
    "Modules/Physics2D/Tests/Physics2DTests.cpp: includes Runtime/Player/FileSystem/Tests/FileSystemTestHelpers.h: the tests of Physics2D reach no path Physics2D -> FileSystem in cmake/EngineLibraries.cmake"
    "Modules/Physics2D/Tests/Physics2DTests.cpp: includes Runtime/Player/FileSystem/Tests/FileSystemTestHelpers.h: the Tests/ folders of FileSystem are its own"
    "Modules/Physics2D/Solver/b2Body.cpp: includes Modules/Physics2D/Physics2DWorld.h: the 2D solver includes only Core and itself"
    "Game/Scripts/GameModule.cpp: includes Runtime/Core/Log.h: the game's scripts include only the managed API, the UI package, the plugins and the runtime"
    "include check: 6 include(s) break the library graph (13 files checked)")
# A dependency listed below the library that uses it.
set(BadTable_FAILS TRUE)
set(BadTable_LINES "library table: Physics2D depends on a library not listed above it: GfxDevice")

if(NOT DEFINED ${CASE}_FAILS)
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
check_outcome(${CASE} ${${CASE}_FAILS} COMMAND ${CMAKE_COMMAND} -DENGINE_ROOT=${FIXTURES}/${CASE} -P ${CHECK}
              LINES ${${CASE}_LINES})
