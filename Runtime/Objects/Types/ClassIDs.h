#pragma once
// Class IDs that code needs by number because the class itself lives in a layer it cannot
// include (the scripting bridge) or arrives later. Classes the object model defines say their
// own ID as `kClassID`.
#include <cstdint>

// A script component; its serialized data is read through the script's own layout.
const int32_t kMonoBehaviourClassID = 114;
// A script asset; resources load these before the objects that depend on them.
const int32_t kMonoScriptClassID = 115;
// The class that script components of the built-in extra resources are migrated to on load.
const int32_t kBuiltinExtraBehaviourClassID = 218;
// The cube-array texture kind. Stored files carry no number for it, so this one is our own,
// the next free after the 2D array texture's 187.
const int32_t kCubemapArrayClassID = 188;
