# Two backends beside each other above the device core, and a module beside them.
engine_library(Core          FOLDERS Runtime/Core)
engine_library(GfxDevice     FOLDERS Runtime/GfxDevice          DEPENDS Core)
engine_library(GfxDeviceGLES FOLDERS Runtime/GfxDevice/opengles DEPENDS GfxDevice)
engine_library(GfxDeviceMetal FOLDERS Runtime/GfxDevice/metal   DEPENDS GfxDevice)
engine_library(Physics2D     FOLDERS Modules/Physics2D          DEPENDS Core)
