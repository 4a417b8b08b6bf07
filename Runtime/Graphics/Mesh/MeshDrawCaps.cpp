// Process-wide record of the mesh drawing abilities of the active device.
#include "Runtime/Graphics/Mesh/MeshDrawCaps.h"

namespace
{
MeshDrawCaps g_MeshDrawCaps;
}

MeshDrawCaps& GetMeshDrawCaps()
{
    return g_MeshDrawCaps;
}
void ResetMeshDrawCaps()
{
    g_MeshDrawCaps = MeshDrawCaps();
}
