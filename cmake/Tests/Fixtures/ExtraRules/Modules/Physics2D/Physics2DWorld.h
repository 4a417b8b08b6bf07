#pragma once
// The front end above the solver.
#include "Runtime/Core/Log.h"
