#pragma once
// The engine messages the game object layer sends itself.
#include "Runtime/Objects/Messages/MessageDescriptor.h"

// Payload: the removed component (type Orvix::Component).
extern MessageDescriptor kDidRemoveComponentMessage;
// No payload.
extern MessageDescriptor kLayersChangedMessage;
