#pragma once
// The engine messages of the transform hierarchy.
#include "Runtime/Objects/Messages/MessageDescriptor.h"

// To native handlers only, through the message mask; payload: int32 change flags.
extern MessageDescriptor kTransformChangedMessage;
// To native handlers and scripts; no payload.
extern MessageDescriptor kBeforeTransformParentChangedMessage;
extern MessageDescriptor kTransformParentChangedMessage;
extern MessageDescriptor kTransformChildrenChangedMessage;
