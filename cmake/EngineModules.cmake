# Modules: a library that plugs into the player declares its registration function with one line in
# its CMakeLists.txt, and the composition root links a list of them that the build writes, in the
# order the libraries declared them (the layer order of the top-level CMakeLists.txt). Adding a
# module so touches no file outside its own folder.
#
#   engine_declare_module(<library> <registration function> [TEST])
#       The function is `void <name>(ModuleRegistrar& registrar)` at global scope
#       (Runtime/Core/Modules/EngineModule.h). TEST modules serve test programs only and never
#       enter the player's list.
#   engine_add_module_list(<target> <accessor> [TEST])
#       Adds to <target> a source the build writes that defines `EngineModuleList <accessor>()`:
#       the player's modules, or with TEST the test modules. The target must link the modules'
#       libraries (it does through its dependencies).
#
# The sources are written once every CMakeLists.txt was read (a call deferred to the end of the
# top-level directory), and rewritten only when their text changes.

function(engine_declare_module library function)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  if(ARG_TEST)
    set_property(GLOBAL APPEND PROPERTY ENGINE_TEST_MODULES "${library}:${function}")
  else()
    set_property(GLOBAL APPEND PROPERTY ENGINE_PLAYER_MODULES "${library}:${function}")
  endif()
endfunction()

function(engine_add_module_list target accessor)
  cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
  set(kind PLAYER)
  if(ARG_TEST)
    set(kind TEST)
  endif()
  set(source ${CMAKE_BINARY_DIR}/generated/modules/${target}Modules.cpp)
  set_property(GLOBAL APPEND PROPERTY ENGINE_MODULE_LISTS "${source}|${accessor}|${kind}")
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(_engine_write_module_lists)
  get_property(lists GLOBAL PROPERTY ENGINE_MODULE_LISTS)
  foreach(list IN LISTS lists)
    string(REPLACE "|" ";" fields "${list}")
    list(GET fields 0 source)
    list(GET fields 1 accessor)
    list(GET fields 2 kind)
    get_property(modules GLOBAL PROPERTY ENGINE_${kind}_MODULES)
    set(declarations "")
    set(entries "")
    foreach(module IN LISTS modules)
      string(REPLACE ":" ";" parts "${module}")
      list(GET parts 0 library)
      list(GET parts 1 function)
      string(APPEND declarations "void ${function}(ModuleRegistrar& registrar);\n")
      string(APPEND entries "    {\"${library}\", &${function}},\n")
    endforeach()
    if(entries)
      set(body "static const EngineModule kModules[] = {\n${entries}};\n\nEngineModuleList ${accessor}()\n{\n    return EngineModuleList{kModules, sizeof(kModules) / sizeof(kModules[0])};\n}\n")
    else()
      set(body "EngineModuleList ${accessor}()\n{\n    return EngineModuleList{};\n}\n")
    endif()
    string(TOLOWER "${kind}" kind_name)
    file(CONFIGURE OUTPUT ${source} @ONLY CONTENT
"// Written by cmake/EngineModules.cmake: the ${kind_name} modules the libraries declare, in library order.
#include \"Runtime/Core/Modules/EngineModule.h\"

${declarations}
${body}")
  endforeach()
endfunction()

get_property(_engine_modules_deferred GLOBAL PROPERTY ENGINE_MODULES_DEFERRED)
if(NOT _engine_modules_deferred)
  set_property(GLOBAL PROPERTY ENGINE_MODULES_DEFERRED ON)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _engine_write_module_lists)
endif()
