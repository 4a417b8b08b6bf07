// The camera's engine messages.
#include "Runtime/Graphics/Camera/CameraMessages.h"

// The names are the script methods called; OnWillRenderObject alone adds the message mask, which
// spares objects that do not handle it.
MessageDescriptor kPreCullMessage("OnPreCull", kSendToScripts | kSkipDisabled);
MessageDescriptor kPostRenderMessage("OnPostRender", kSendToScripts | kSkipDisabled);
MessageDescriptor kPreRenderMessage("OnPreRender", kSendToScripts | kSkipDisabled);
MessageDescriptor kWillRenderObjectMessage("OnWillRenderObject", kSendToScripts | kSkipDisabled | kUseMessageMask);
