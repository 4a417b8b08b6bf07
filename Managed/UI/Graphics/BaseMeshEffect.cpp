/*
 * Lets a component change the generated mesh of the graphic beside it. Enabling, disabling and
 * animating the effect all end in MarkGraphicVerticesDirty, which finds the graphic and queues it
 * for a rebuild. During that rebuild the graphic calls back through IMeshModifier, with a vertex
 * helper or, on the legacy path, with a mesh that ModifyMeshOf wraps in a helper.
 */
#include "Managed/UI/Graphics/BaseMeshEffect.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
// Both overloads are registered as ModifyMesh and differ by parameter; the one with the helper is
// abstract, so a concrete effect has to supply it.
KestromClass* BaseMeshEffect::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    static KestromClass* s_Class =
        ManagedClassDefinition<BaseMeshEffect>(UIImage(), "OrvixEngine.UI", "BaseMeshEffect",
                                               ManagedClassOf<EventSystems::UIComponentBehaviour>(),
                                               kKestromClassAbstract)
            .Field<&BaseMeshEffect::m_Graphic>("m_Graphic", kKestromFieldPrivate)
            .Method<&BaseMeshEffect::Construct>(".ctor")
            .Method<&BaseMeshEffect::get_graphic>("get_graphic", kVirtual)
            .Method<&BaseMeshEffect::OnEnable>("OnEnable", kVirtual)
            .Overriding()
            .Method<&BaseMeshEffect::OnDisable>("OnDisable", kVirtual)
            .Overriding()
            .Method<&BaseMeshEffect::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kVirtual)
            .Overriding()
            .Method<&BaseMeshEffect::ModifyMesh>("ModifyMesh", kVirtual | kKestromMethodAbstract)
            .Method<&BaseMeshEffect::ModifyMeshOf>("ModifyMesh", kVirtual)
            .Implementing(ManagedClassOf<IMeshModifier>())
            .Done();
    return s_Class;
}

Graphic* BaseMeshEffect::get_graphic()
{
    if (Object::op_Equality(m_Graphic, nullptr))
        m_Graphic = get_gameObject()->GetComponent<Graphic>();
    return m_Graphic;
}

void BaseMeshEffect::MarkGraphicVerticesDirty()
{
    // Asked through the managed virtual, so a subclass may name another graphic. With no graphic
    // there is nothing to mark.
    Graphic* graphic = ManagedVirtualOf<&BaseMeshEffect::get_graphic>(this);
    if (Object::op_Inequality(graphic, nullptr))
        graphic->MarkVerticesDirtyVirtual();
}

void BaseMeshEffect::OnEnable()
{
    MarkGraphicVerticesDirty();
}

void BaseMeshEffect::OnDisable()
{
    MarkGraphicVerticesDirty();
}

void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    MarkGraphicVerticesDirty();
}

void BaseMeshEffect::ModifyMeshOf(Mesh* mesh)
{
    VertexHelper* helper = VertexHelper::New(mesh);
    try
    {
        ManagedVirtualOf<&BaseMeshEffect::ModifyMesh>(this, helper);
        // Reached only when ModifyMesh returned normally; after a throw the mesh isn't filled from
        // the half-changed helper.
        helper->FillMesh(mesh);
    }
    catch (...)
    {
        helper->Dispose();
        throw;
    }
    helper->Dispose();
}

namespace
{
const KestromImageRegistrar s_BaseMeshEffectRegistrar([] { BaseMeshEffect::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
