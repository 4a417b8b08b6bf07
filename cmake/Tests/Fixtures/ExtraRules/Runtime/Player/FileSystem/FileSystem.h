#pragma once
// The file system.
#include "Runtime/Core/Log.h"
