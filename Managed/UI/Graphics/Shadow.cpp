/*
 * Adds a tinted, shifted copy of a graphic's triangles behind it. ModifyMesh takes the mesh out as
 * a flat vertex stream with ReadStream, lets ShadowPass double it, and puts it back with
 * WriteStream. The stream is one list kept in a managed static field and shared by all shadows, so
 * a read must be finished by its write before another effect starts. The setters mark the
 * graphic's vertices dirty, which is how a changed setting reaches the mesh.
 */
#include "Managed/UI/Graphics/Shadow.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI
{
namespace
{
KestromField* s_StreamField = nullptr;

// Limits one component to the range from -kMaxEffectDistance to kMaxEffectDistance, keeping its
// sign.
float Clamped(float value)
{
    return value > Shadow::kMaxEffectDistance    ? Shadow::kMaxEffectDistance
           : value < -Shadow::kMaxEffectDistance ? -Shadow::kMaxEffectDistance
                                                 : value;
}
} // namespace

KestromClass* Shadow::ManagedClass()
{
    constexpr uint32_t kVirtual = kKestromMethodVirtual;
    // Built in a lambda because the static field has to be added to the class after the definition
    // is opened and before Done completes it.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<Shadow> definition(UIImage(), "OrvixEngine.UI", "Shadow",
                                                  ManagedClassOf<BaseMeshEffect>());
        definition.Field<&Shadow::m_EffectColor>("m_EffectColor")
            .Field<&Shadow::m_EffectDistance>("m_EffectDistance")
            .Field<&Shadow::m_UseGraphicAlpha>("m_UseGraphicAlpha")
            .Method<&Shadow::Construct>(".ctor")
            .Method<&Shadow::get_effectColor>("get_effectColor")
            .Method<&Shadow::set_effectColor>("set_effectColor")
            .Method<&Shadow::get_effectDistance>("get_effectDistance")
            .Method<&Shadow::set_effectDistance>("set_effectDistance")
            .Method<&Shadow::get_useGraphicAlpha>("get_useGraphicAlpha")
            .Method<&Shadow::set_useGraphicAlpha>("set_useGraphicAlpha")
            .Method<&Shadow::ShadowPass>("ShadowPass")
            .Method<&Shadow::ApplyShadow>("ApplyShadow")
            .Method<&Shadow::ModifyMesh>("ModifyMesh", kVirtual)
            .Overriding()
            // An interface call takes the mapped method itself, not its override.
            .Implementing(ManagedClassOf<IMeshModifier>());
        s_StreamField = AddManagedStaticField<ManagedValueList<UIVertex>*>(definition.Class(), "s_Stream");
        return definition.Done();
    }();
    return s_Class;
}

void Shadow::Construct()
{
    m_EffectColor = Color{0.0f, 0.0f, 0.0f, 0.5f};
    m_EffectDistance = Vector2{1.0f, -1.0f};
    m_UseGraphicAlpha = true;
    BaseMeshEffect::Construct();
}

ManagedValueList<UIVertex>* Shadow::ReadStream(VertexHelper* vh, int32_t copies)
{
    // Makes sure the class has been built, since that is what fills in s_StreamField.
    ManagedClass();
    // A reference to the static slot itself, so the list created below is stored there and found
    // again by the next call.
    ManagedValueList<UIVertex>*& stream = ManagedStatic<ManagedValueList<UIVertex>*>(s_StreamField);
    if (stream == nullptr)
        stream = ManagedValueList<UIVertex>::New(0);
    vh->GetUIVertexStream(stream);
    ReserveStream(stream, copies * stream->get_Count());
    return stream;
}

// Drops the shared list; the next ReadStream creates a new one.
void Shadow::ResetStatics()
{
    ManagedClass();
    ManagedStatic<ManagedValueList<UIVertex>*>(s_StreamField) = nullptr;
}

void Shadow::WriteStream(VertexHelper* vh, ManagedValueList<UIVertex>* stream)
{
    // The old geometry has to go first, or the new triangles would join it. Emptying the stream
    // afterwards leaves no vertices behind for its next user.
    vh->Clear();
    vh->AddUIVertexTriangleStream(stream);
    stream->Clear();
}

// Makes the backing array hold at least capacity vertices and leaves the count alone. It grows to
// exactly that size, so callers ask for the final total up front to avoid repeated copying.
void Shadow::ReserveStream(ManagedValueList<UIVertex>* verts, int32_t capacity)
{
    if (verts->_items != nullptr && verts->_items->Length() >= uint64_t(capacity))
        return;
    ManagedArray<UIVertex>* grown = ManagedArray<UIVertex>::New(uint64_t(capacity));
    for (int32_t i = 0; i < verts->_size; ++i)
        grown->Elements()[i] = verts->_items->Elements()[i];
    verts->_items = grown;
}

void Shadow::set_effectColor(Color value)
{
    m_EffectColor = value;
    MarkGraphicVerticesDirty();
}

void Shadow::set_effectDistance(Vector2 value)
{
    const Vector2 clamped{Clamped(value.x), Clamped(value.y)};
    // The clamped value is compared, so assigning the same out-of-range distance again does not
    // rebuild the mesh.
    if (Vector2::OperatorEqual(m_EffectDistance, clamped))
        return;
    m_EffectDistance = clamped;
    MarkGraphicVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkGraphicVerticesDirty();
}

// Appends each vertex of start..end unchanged and turns the one in place into the shadow. Earlier
// vertices are drawn first, so the shadow lies behind: with 6 vertices, slots 0 to 5 become the
// shadow and 6 to 11 hold the originals.
void Shadow::ShadowPass(ManagedValueList<UIVertex>* verts, Color32 color, int32_t start, int32_t end, float x, float y)
{
    ReserveStream(verts, verts->get_Count() + end - start);
    for (int32_t i = start; i < end; ++i)
    {
        UIVertex vertex = verts->_items->Elements()[i];
        verts->Add(vertex);
        // Saved before the colour is overwritten, as the alpha product below needs the original
        // value.
        const uint8_t sourceAlpha = vertex.color.a;
        vertex.position.x += x;
        vertex.position.y += y;
        vertex.color = color;
        // The shadow fades with its graphic: a shadow alpha of 128 over a vertex alpha of 128
        // gives 128 * 128 / 255 = 64, rounded down. The product is formed in 32 bits, since it
        // does not fit in 8.
        if (m_UseGraphicAlpha)
            vertex.color.a = uint8_t(uint32_t(color.a) * uint32_t(sourceAlpha) / 255u);
        verts->_items->Elements()[i] = vertex;
    }
}

void Shadow::ModifyMesh(VertexHelper* vh)
{
    if (!IsActiveVirtual())
        return;
    ManagedValueList<UIVertex>* stream = ReadStream(vh, 2);
    // The count is passed by value before anything is appended, so the pass ends at the last
    // original instead of chasing its own copies.
    ShadowPass(stream, Color::OperatorToColor32(m_EffectColor), 0, stream->get_Count(), m_EffectDistance.x,
               m_EffectDistance.y);
    WriteStream(vh, stream);
}

namespace
{
const KestromImageRegistrar s_ShadowRegistrar([] { Shadow::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI
