/*
 * Rewrites the finished mesh in place, one vertex at a time, so that a shader can read the vertex
 * position from uv1; the vertex count, order and triangles stay as they were.
 */
#include "Managed/UI/Graphics/PositionAsUV1.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* PositionAsUV1::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<PositionAsUV1>(UIImage(), "OrvixEngine.UI", "PositionAsUV1",
                                                                         ManagedClassOf<BaseMeshEffect>())
                                       .Method<&PositionAsUV1::Construct>(".ctor")
                                       .Method<&PositionAsUV1::ModifyMesh>("ModifyMesh", kKestromMethodVirtual)
                                       .Overriding()
                                       // An interface call takes the mapped method itself, not its override.
                                       .Implementing(ManagedClassOf<IMeshModifier>())
                                       .Done();
    return s_Class;
}

void PositionAsUV1::ModifyMesh(VertexHelper* vh)
{
    UIVertex vertex = {};
    for (int32_t i = 0; i < vh->get_currentVertexCount(); ++i)
    {
        // The whole vertex is read, changed and written back, so position, colour and the other
        // channels keep their values.
        vh->PopulateUIVertex(&vertex, i);
        // The position goes in unscaled: a vertex at (-50, 20) gets uv1 (-50, 20), not a 0..1
        // fraction of the rectangle. Whatever uv1 held before is lost.
        vertex.uv1 = Vector2{vertex.position.x, vertex.position.y};
        vh->SetUIVertex(vertex, i);
    }
}

namespace
{
const KestromImageRegistrar s_PositionAsUV1Registrar([] { PositionAsUV1::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
