// The engine messages a camera sends to the components of its game object, and of the renderers it
// draws, while it culls and renders.
#pragma once

#include "Runtime/Objects/Messages/MessageDescriptor.h"

// To the camera's game object, before it culls, before and after it renders; scripts of disabled
// behaviours are skipped.
extern MessageDescriptor kPreCullMessage;
extern MessageDescriptor kPreRenderMessage;
extern MessageDescriptor kPostRenderMessage;
// To each visible renderer's game object that asks for it (a mask message).
extern MessageDescriptor kWillRenderObjectMessage;
