# A dependency listed below its user: the table would allow a cycle.
engine_library(Core      FOLDERS Runtime/Core)
engine_library(Physics2D FOLDERS Modules/Physics2D DEPENDS GfxDevice)
engine_library(GfxDevice FOLDERS Runtime/GfxDevice DEPENDS Core Physics2D)
