# Batched compilation of the test executables and the engine libraries (CMake's
# UNITY_BUILD in GROUP mode): their files are compiled a batch at a time, so
# GoogleTest's precompiled header is loaded, and the engine and standard headers the
# files share are parsed and instantiated, once per batch instead of once per file.
# This is most of the cost of a cold CI run.
#
# Source files are full of file-local helpers with common names (Events, Str,
# s_Calls, LogError), so the batches are not cut blindly: each file's top-level names (the lines that
# start in the first column and declare a class, alias, function or variable, outside raw string
# literals) are read, and a file joins the first batch with room that declares none of them.
# What can still go wrong when files share a translation unit, and how it shows:
# - A clash the scan does not see (a name declared off the first column, or a local
#   name that hides a name another file's headers bring): the batch stops compiling
#   with "redefinition of" or "is ambiguous" naming the files. Put one of them in
#   cmake/BatchBuildSkip.cmake, which lists the files compiled on their own.
# - A file defines a macro: every macro a file defines is put back after that file to
#   what it was before it (undefined, or the value the command line gave), so it cannot
#   leak into the next file of its batch, and a file's "#ifndef X / #define X 0"
#   default cannot take a -DX=1 away from the files after it.
# - A file leans on a header an earlier file of its batch included: it compiles here
#   but not alone. -DENGINE_BATCH_TESTS=OFF / -DENGINE_BATCH_LIBRARIES=OFF compile
#   every file on its own (the fuzz build does, so that each file is still checked).
# GCC warns about a type from an anonymous namespace used as a base outside the main
# file (-Wsubobject-linkage); in a batch every file is outside the main file, so that
# warning is off for the batched targets (it still guards the files compiled alone).
option(ENGINE_BATCH_TESTS "Compile the test files in batches" ON)
option(ENGINE_BATCH_LIBRARIES "Compile the engine libraries' files in batches" ON)
set(ENGINE_BATCH_SIZE 8 CACHE STRING "Source files per batch")

include(${CMAKE_CURRENT_LIST_DIR}/BatchBuildSkip.cmake)

# Appends to the list named <list_name> the further names a declaration's line gives after its first
# (const int64_t kA = 1, kB = 2;).
function(engine_further_declared_names line list_name)
  set(list ${${list_name}})
  string(REGEX MATCHALL ", *[A-Za-z_][A-Za-z0-9_]* *=" further "${line}")
  foreach(name IN LISTS further)
    string(REGEX REPLACE "^, *([A-Za-z_][A-Za-z0-9_]*) *=$" "\\1" name "${name}")
    list(APPEND list ${name})
  endforeach()
  set(${list_name} ${list} PARENT_SCOPE)
endfunction()

# The names a source declares at file scope (clang-format keeps them in the first
# column), a list in <out>.
function(engine_file_scope_names source out)
  set(identifier "[A-Za-z_][A-Za-z0-9_]*")
  # Lines of raw string literals (shader texts in tests) are text, not declarations: the lines
  # that open and close them are read too, and what lies between them is passed over.
  set(opens "R\"[A-Za-z_]*\\(")
  set(closes "\\)[A-Za-z_]*\"")
  # A declaration too long for a line goes on with its names indented on the next ones
  # (const InternalCall<...>\n    s_Raycast("..."), or const int kA = 1,\n    kB = 2): such a
  # line counts when the line before it was a first-column one, or one of these, that stopped
  # short (on ">" or a comma). Braces in the first column are read too: a function's body
  # ends what its first line started.
  set(continued "^ +(${identifier}) *[(={[]")
  file(STRINGS ${source} lines REGEX "^[A-Za-z_{}]|${opens}|${closes}|${continued}")
  set(names "")
  set(in_raw_string OFF)
  set(stopped_short OFF)
  foreach(line IN LISTS lines)
    if(in_raw_string)
      if(line MATCHES "${closes}")
        set(in_raw_string OFF)
      endif()
      continue()
    endif()
    if(line MATCHES "${opens}" AND NOT line MATCHES "${opens}.*${closes}")
      set(in_raw_string ON)
    endif()
    if(line MATCHES "${continued}")
      set(name ${CMAKE_MATCH_1})
      if(stopped_short AND NOT name MATCHES "^(if|for|while|switch|return|do|else|case)$")
        list(APPEND names ${name})
        engine_further_declared_names("${line}" names)
        if(NOT line MATCHES ",$")
          set(stopped_short OFF)
        endif()
      endif()
      continue()
    endif()
    set(stopped_short OFF)
    if(NOT line MATCHES "^[A-Za-z_]")
      continue()
    endif()
    if(line MATCHES "[>,]$")
      set(stopped_short ON)
    endif()
    # Template arguments may hold parentheses (InternalCall<void(Canvas*)> s_Call), which the
    # patterns below stop at: they are emptied first, inner ones before outer ones.
    string(REGEX REPLACE "<[^<>]*>" "<>" line "${line}")
    string(REGEX REPLACE "<[^<>]*>" "<>" line "${line}")
    string(REGEX REPLACE "<[^<>]*>" "<>" line "${line}")
    # An attribute ahead of a declaration hides its name from the patterns below.
    string(REGEX REPLACE "^(__attribute__\\(\\(([^()]|\\([^()]*\\))*\\)\\)|\\[\\[[^]]*\\]\\]) *" "" line "${line}")
    if(line MATCHES "^(TEST|TYPED_TEST|INSTANTIATE_|REGISTER_|namespace|using namespace|template|extern \"|return|static_assert)")
      continue()
    endif()
    if(line MATCHES "^(class|struct|union|enum|enum class|enum struct) +(${identifier})")
      list(APPEND names ${CMAKE_MATCH_2})
    elseif(line MATCHES "^using +(${identifier}) *=")
      list(APPEND names ${CMAKE_MATCH_1})
    elseif(line MATCHES "^[^(=]*[ *&](${identifier}) *(\\(|=|\\[|;|{)")
      list(APPEND names ${CMAKE_MATCH_1})
      engine_further_declared_names("${line}" names)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# engine_use_batch_build(<target> <sources...>): compiles the target's C++ sources
# in batches of files that declare no file-scope name in common; those listed in
# ENGINE_BATCH_SKIP (paths relative to the source root) are compiled on their own.
function(engine_use_batch_build target)
  set(saves "")
  set(restores "")
  set(batches 0)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    if(relative IN_LIST ENGINE_BATCH_SKIP)
      continue()
    endif()
    file(STRINGS ${source} defines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*")
    foreach(define IN LISTS defines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" macro "${define}")
      string(APPEND saves "#pragma push_macro(\"${macro}\")\n")
      string(APPEND restores "#undef ${macro}\n#pragma pop_macro(\"${macro}\")\n")
    endforeach()

    engine_file_scope_names(${source} names)
    set(chosen -1)
    if(batches GREATER 0)
      math(EXPR last "${batches} - 1")
      foreach(batch RANGE ${last})
        if(batch_${batch}_size LESS ENGINE_BATCH_SIZE)
          set(clash OFF)
          foreach(name IN LISTS names)
            if(name IN_LIST batch_${batch}_names)
              set(clash ON)
              break()
            endif()
          endforeach()
          if(NOT clash)
            set(chosen ${batch})
            break()
          endif()
        endif()
      endforeach()
    endif()
    if(chosen EQUAL -1)
      set(chosen ${batches})
      math(EXPR batches "${batches} + 1")
      set(batch_${chosen}_size 0)
      set(batch_${chosen}_names "")
    endif()
    math(EXPR batch_${chosen}_size "${batch_${chosen}_size} + 1")
    list(APPEND batch_${chosen}_names ${names})
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP batch${chosen})
  endforeach()
  if(batches EQUAL 0)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_MODE GROUP
    UNITY_BUILD_CODE_BEFORE_INCLUDE "${saves}"
    UNITY_BUILD_CODE_AFTER_INCLUDE "${restores}")
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
