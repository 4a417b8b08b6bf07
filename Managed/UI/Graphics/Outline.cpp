/*
 * Draws an outline by running the inherited ShadowPass four times over one flattened vertex
 * stream, with another pair of signs on the effect distance each time. The originals end up last
 * in the stream, so the graphic is drawn over its four copies.
 */
#include "Managed/UI/Graphics/Outline.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
KestromClass* Outline::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Outline>(UIImage(), "OrvixEngine.UI", "Outline", ManagedClassOf<Shadow>())
            .Method<&Outline::Construct>(".ctor")
            .Method<&Outline::ModifyMesh>("ModifyMesh", kKestromMethodVirtual)
            .Overriding()
            // An interface call takes the mapped method itself, not its override.
            .Implementing(ManagedClassOf<IMeshModifier>())
            .Done();
    return s_Class;
}

void Outline::ModifyMesh(VertexHelper* vh)
{
    if (!IsActiveVirtual())
        return;
    // Room for four copies plus the originals, so no pass has to grow the array. The count is
    // taken once here because it rises as the passes append.
    ManagedValueList<UIVertex>* stream = ReadStream(vh, 5);
    const int32_t n = stream->get_Count();
    const Color32 color = Color::OperatorToColor32(m_EffectColor);
    const float x = m_EffectDistance.x, y = m_EffectDistance.y;
    // Each pass copies the originals the previous one moved to the end.
    ShadowPass(stream, color, 0, n, x, y);
    ShadowPass(stream, color, n, 2 * n, x, -y);
    // With n = 6 this pass turns slots 12 to 17 into copies and moves the originals to 18 to 23.
    ShadowPass(stream, color, 2 * n, 3 * n, -x, y);
    ShadowPass(stream, color, 3 * n, 4 * n, -x, -y);
    WriteStream(vh, stream);
}

namespace
{
const KestromImageRegistrar s_OutlineRegistrar([] { Outline::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
