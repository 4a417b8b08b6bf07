// The process-wide GLES capability record.
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"

GraphicsCapsGLES& GetGraphicsCapsGLES()
{
    // Allocated on first use and not freed here, so exit-time destructors can still read it.
    static GraphicsCapsGLES* caps = new GraphicsCapsGLES();
    return *caps;
}

void ResetGraphicsCapsGLES()
{
    // Assigns in place, so references handed out earlier stay valid.
    GetGraphicsCapsGLES() = GraphicsCapsGLES();
}
