# A backend two edges above Core, whose tests also use the threaded device.
engine_library(Core              FOLDERS Runtime/Core)
engine_library(GfxDevice         FOLDERS Runtime/GfxDevice          DEPENDS Core)
engine_library(Graphics          FOLDERS Runtime/Graphics           DEPENDS GfxDevice)
engine_library(GfxDeviceThreaded FOLDERS Runtime/GfxDevice/threaded DEPENDS Graphics)
engine_library(GfxDeviceGLES     FOLDERS Runtime/GfxDevice/opengles DEPENDS Graphics
                                 TESTS GfxDeviceThreaded)
