// Core is two edges away; a sibling by a relative path; headers of no library are skipped.
#include "GLIncludes.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Texture.h"
#include "NotInTheTree.h"
#include <cstdint>
