#pragma once
// What the application shell installs to run on the GLES device: the backend
// factory for the OpenGL ES renderer kinds and the context probe of the
// rendering API selection.
#include <cstdint>

class GfxDevice;

// The GLES device for renderer kinds 8, 11 and 17; null for other kinds or when it cannot start.
GfxDevice* CreateGfxDeviceGLESForRenderer(int rendererKind);
// Whether a context of that API (2: ES 2, 3: ES 3) can be made here; none stays current.
bool CanCreateGLESContext(int32_t api);
