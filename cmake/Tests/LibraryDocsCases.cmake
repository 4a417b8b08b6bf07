# Runs one of the document checks of cmake/LibraryDocs.cmake on a copy of the small tree
# Fixtures/LibraryDocs, changed as the case says, and compares the outcome with what the case
# expects: whether the check fails, and the lines its output must hold.
#   cmake -DCASE=<case> -DFIXTURE=<tree> -DSCRATCH=<folder> -DCHECK=<cmake/LibraryDocs.cmake> -P LibraryDocsCases.cmake
# The tree's docs/libraries.dot is written by hand from its table: ranks 0 to 3 are Core; Objects and
# Kit; Physics2D and Writer; Shell. Physics2D -> Core is implied by Physics2D -> Objects and
# Shell -> Objects by Shell -> Physics2D, so neither is drawn. Its libraries.svg carries the stamp of
# that file's SHA-256, as scripts/library-graph writes it.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/CheckOutcome.cmake)

set(redraw "run scripts/library-graph and commit docs/libraries.dot and docs/libraries.svg")
# The tree as it is: the generated DOT equals the hand-written one.
set(PictureCurrent_ACTION picture)
set(PictureCurrent_FAILS FALSE)
set(PictureCurrent_LINES
    "library picture: docs/libraries.dot and docs/libraries.svg follow cmake/EngineLibraries.cmake (6 libraries)")
# A table line loses a dependency whose arrow the picture draws; the picture is left as it was.
set(TableLineChanged_ACTION picture)
set(TableLineChanged_FAILS TRUE)
set(TableLineChanged_LINES
    "library picture: docs/libraries.dot does not follow cmake/EngineLibraries.cmake: ${redraw}")
# The DOT file is current but the picture was drawn from another one.
set(PictureNotRedrawn_ACTION picture)
set(PictureNotRedrawn_FAILS TRUE)
set(PictureNotRedrawn_LINES
    "library picture: docs/libraries.svg was not drawn from docs/libraries.dot: ${redraw}")
# Six library folders and the tool folder Notes, which holds no library.
set(ReadmesPresent_ACTION readmes)
set(ReadmesPresent_FAILS FALSE)
set(ReadmesPresent_LINES
    "library READMEs: 7 folders have a README.md of at most 8192 bytes, and the map links all 6 libraries")
# A stand-in without its README, and a tool folder without a library and without a README.
set(ReadmeMissing_ACTION readmes)
set(ReadmeMissing_FAILS TRUE)
set(ReadmeMissing_LINES "StandIns/Kit: no README.md" "Tools/Notes: no README.md")
# The map lost a library's line, and another links a folder that is not the library's first.
set(MapLineMissing_ACTION readmes)
set(MapLineMissing_FAILS TRUE)
set(MapLineMissing_LINES
    "docs/ARCHITECTURE.md: no line for Kit linking [Kit](../StandIns/Kit/README.md)"
    "docs/ARCHITECTURE.md: no line for Writer linking [Writer](../Tools/Writer/README.md)")
set(MapLineMissing_ABSENT "no line for Core")
# One byte over the limit fails; exactly the limit passes.
set(ReadmeTooLong_ACTION readmes)
set(ReadmeTooLong_FAILS TRUE)
set(ReadmeTooLong_LINES "Tools/Writer/README.md: 8193 bytes, more than 8192")
set(ReadmeTooLong_ABSENT "Runtime/Core/README.md")

if(NOT DEFINED ${CASE}_FAILS)
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()
set(tree "${SCRATCH}/${CASE}")
file(REMOVE_RECURSE "${tree}")
file(MAKE_DIRECTORY "${SCRATCH}")
file(COPY "${FIXTURE}/" DESTINATION "${tree}")

if(CASE STREQUAL "TableLineChanged")
  file(READ "${tree}/cmake/EngineLibraries.cmake" table)
  string(REPLACE "DEPENDS Physics2D Kit Objects" "DEPENDS Physics2D Objects" changed "${table}")
  if(changed STREQUAL table)
    message(FATAL_ERROR "${CASE}: the fixture's Shell line has changed; update the case")
  endif()
  file(WRITE "${tree}/cmake/EngineLibraries.cmake" "${changed}")
elseif(CASE STREQUAL "PictureNotRedrawn")
  file(READ "${tree}/docs/libraries.svg" picture)
  string(REGEX REPLACE "libraries.dot [0-9a-f]+" "libraries.dot 0123456789abcdef" changed "${picture}")
  file(WRITE "${tree}/docs/libraries.svg" "${changed}")
elseif(CASE STREQUAL "ReadmeMissing")
  file(REMOVE "${tree}/StandIns/Kit/README.md" "${tree}/Tools/Notes/README.md")
elseif(CASE STREQUAL "MapLineMissing")
  file(READ "${tree}/docs/ARCHITECTURE.md" map)
  string(REGEX REPLACE "- \\[Kit\\][^\n]*\n" "" map "${map}")
  string(REPLACE "(../Tools/Writer/README.md)" "(../Tools/README.md)" map "${map}")
  file(WRITE "${tree}/docs/ARCHITECTURE.md" "${map}")
elseif(CASE STREQUAL "ReadmeTooLong")
  string(REPEAT "x" 8192 limit)
  file(WRITE "${tree}/Runtime/Core/README.md" "${limit}")
  file(WRITE "${tree}/Tools/Writer/README.md" "${limit}y")
endif()

check_outcome(${CASE} ${${CASE}_FAILS}
              COMMAND ${CMAKE_COMMAND} -DENGINE_ROOT=${tree} -DACTION=${${CASE}_ACTION} -P ${CHECK}
              LINES ${${CASE}_LINES} ABSENT ${${CASE}_ABSENT})
file(REMOVE_RECURSE "${tree}")
