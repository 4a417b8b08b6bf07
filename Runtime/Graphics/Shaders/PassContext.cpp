// Copying a pass context: render loops and warm-up take private copies of the
// global one and change them without touching it.
#include "Runtime/Graphics/Shaders/PassContext.h"

void PassContext::Copy(const PassContext& other)
{
    if (&other == this)
        return;
    renderLoopValue = other.renderLoopValue;
    keywords = other.keywords;
    m_Properties.CopyFrom(other.m_Properties);
    applyStencil = other.applyStencil;
    jobifiedRendering = other.jobifiedRendering;
}
