#pragma once
// How the stand-in reports misuse: through the foundation's error callback, filtered by its level.
#include "StandIns/PhysicsKit/PxFoundation.h"

namespace physx
{
void ReportKitError(PxErrorCode::Enum code, const char* message, const char* file, int line);
}

#define PX_KIT_ERROR(code, message) ::physx::ReportKitError((code), (message), __FILE__, __LINE__)
