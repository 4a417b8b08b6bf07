# Third-party libraries from Debian, as imported targets under Dep:: names.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(POLYCLIPPING REQUIRED IMPORTED_TARGET polyclipping)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(BSON REQUIRED IMPORTED_TARGET libbson-1.0)
# Character categories and case mapping of the UI's text entry.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)

find_library(GLU_LIBRARY GLU REQUIRED)
add_library(Dep::GLU UNKNOWN IMPORTED)
set_target_properties(Dep::GLU PROPERTIES IMPORTED_LOCATION ${GLU_LIBRARY})

add_library(Dep::ZLIB ALIAS ZLIB::ZLIB)
add_library(Dep::xxHash ALIAS PkgConfig::XXHASH)
add_library(Dep::FreeType ALIAS PkgConfig::FREETYPE)
add_library(Dep::Bullet ALIAS PkgConfig::BULLET)
add_library(Dep::Clipper ALIAS PkgConfig::POLYCLIPPING)
add_library(Dep::SndFile ALIAS PkgConfig::SNDFILE)
add_library(Dep::ENet ALIAS PkgConfig::ENET)
add_library(Dep::BSON ALIAS PkgConfig::BSON)
add_library(Dep::ICU ALIAS PkgConfig::ICU)

# Reference libraries, linked by benchmark programs only.
if(ENGINE_BUILD_BENCHMARKS)
  find_package(TBB REQUIRED)
  find_package(glm REQUIRED)
  find_package(box2d REQUIRED)
endif()
