#pragma once
// The device core.
#include "Runtime/Core/Log.h"
