// The solver includes only Core and itself, never its front end.
#include "Modules/Physics2D/Physics2DWorld.h"
#include "Modules/Physics2D/Solver/b2Body.h"
#include "Runtime/Core/Log.h"
