// The text mesh component: its stored form, the layout through the text mesh cache into its own
// mesh (scaled and flipped into y-up object space), and the hand-over to the mesh renderer.
#include "Modules/TextRendering/TextMesh.h"

#include <vector>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Core/Math/AABBUtility.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Strings/UTF8.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDispatchTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

using TextRendering::Font;

// Defined with the component addition of the game object layer.
extern MessageDescriptor kDidAddComponentMessage;

ObjectTypeInfo TextMesh::s_TypeRecord;

namespace
{
// Hidden and never saved.
const uint32_t kHiddenMeshFlags = 61;

MeshRenderer* FindRenderer(const GameObject* gameObject)
{
    return gameObject != nullptr
               ? static_cast<MeshRenderer*>(gameObject->FindComponentOfType(MeshRenderer::GetClassTypeRecord()))
               : nullptr;
}

// Hooks up the renderer when a component is added. The callback is registered for the TextMesh
// type, which is what allows the unchecked cast of the receiver.
void OnDidAddComponentMessage(Object* receiver, int32_t, MessageData&)
{
    static_cast<TextMesh*>(receiver)->SetupMeshRenderer();
}
} // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Orvix::Component(label, mode) {}

// Font size, font style, colour and rich text are not touched here and keep the initial values
// from their declarations.
void TextMesh::SetDefaultValues()
{
    m_OffsetZ = 0.0f;
    m_Alignment = 0;
    m_Anchor = 0;
    m_CharacterSize = 1.0f;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::CleanupBeforeDestroy()
{
    // This component alone owns the mesh, so it is destroyed here. Clearing the pointer keeps
    // later code from reaching the freed mesh.
    if (m_Mesh != nullptr)
        DestroyAndFreeObject(m_Mesh);
    m_Mesh = nullptr;
    Orvix::Component::CleanupBeforeDestroy();
}

void TextMesh::AwakeAfterLoad(int32_t mode)
{
    Orvix::Component::AwakeAfterLoad(mode);
    GameObject* gameObject = GetGameObjectPtr();
    // Text on an inactive object is not laid out on load; it stays that way until a later awake or
    // an explicit ApplyToMesh.
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Fills an empty material slot, which ApplyToMesh does not do.
    SetupMeshRenderer();
    ApplyToMesh();
}

Font* TextMesh::GetFont() const
{
    // Resolved from the instance ID on every call, so a font that was destroyed, or an ID that
    // names some other kind of object, falls through to the built-in font.
    Object* font = Object::IDToPointer(m_Font.GetInstanceID());
    if (font != nullptr && font->Is<Font>())
        return static_cast<Font*>(font);
    return GetBuiltinFont();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        // Produced by hand, so the defaults and the awake step have to be run here, before the
        // mesh is used. It needs no saving, since it can be rebuilt from the stored text at any
        // time.
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassTypeRecord(), Mesh::GetClassTypeRecord(), 0,
                                                    kMemBaseObject, kCreateObjectDefault));
        m_Mesh->SetDefaultValues();
        m_Mesh->AwakeAfterLoad(4);
        m_Mesh->SetHideFlags(kHiddenMeshFlags);
    }
    return m_Mesh;
}

void TextMesh::SetStoredText(const core::string& text)
{
    m_Text = text;
}

void TextMesh::SetText(const core::string& text)
{
    // Only the text is compared. After changing the font, size, colour or another setting, call
    // ApplyToMesh directly, because setting the same text again does nothing.
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();

    // UTF-16 never needs more units than UTF-8 has bytes: a two-byte character becomes one unit
    // and a four-byte character two. The extra element keeps the buffer non-empty for empty text.
    std::vector<uint16_t> text(m_Text.size() + 1);
    size_t length = 0;
    UTF8ToUTF16(m_Text.c_str(), m_Text.size(), text.data(), &length);
    TextMeshRequest request;
    request.text = text.data();
    request.length = int32_t(length);
    request.font = font;
    request.anchor = m_Anchor;
    request.alignment = m_Alignment;
    request.richText = m_RichText;
    request.color = m_Color;
    request.pixelCorrect = false;
    request.fontSize = m_FontSize;
    request.wrapWidth = 0.0f;
    request.tabSize = m_TabSize;
    request.lineSpacing = m_LineSpacing;
    request.pixelGrid = 1.0f;
    request.fontStyle = m_FontStyle;
    // The entry belongs to the cache and may be swept or flushed later, so it is read within this
    // call and never stored.
    CachedTextMesh* entry = font != nullptr ? GetTextMeshGenerator(request) : nullptr;

    if (entry == nullptr || entry->GetMesh() == nullptr)
    {
        // No font at all: nothing to lay out, so nothing is drawn.
        mesh->Clear(false);
        // Replaces the bounds left over from the previous text.
        mesh->SetLocalAABB(AABB(Vector3f::zero, Vector3f::zero));
    }
    else
    {
        const float w = entry->GetBounds().width, h = entry->GetBounds().height;
        // With this rectangle the anchor point lands on the object's origin. For w = 10, h = 4 and
        // a middle centre anchor the offset is (-5, 2), so the flipped text spans y from 2 down to
        // -2. An upper anchor gives y = 0 and a lower one gives y = 4.
        Vector2f offset = entry->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
        // Undoes the sideways shift that matches the alignment: a right anchor with right
        // alignment gives -w + w = 0.
        if (m_Alignment == 1)
            offset.x += w / 2.0f;
        else if (m_Alignment == 2)
            offset.x += w;
        // The y flip turns the layout's y-down frame into y-up object space.
        const float c = font->GetImpl().m_PixelScale * m_CharacterSize;
        Matrix4x4f matrix;
        // The offset is multiplied by c here because the scale applied next does not affect the
        // translation. With c = 0.1 and offset (-5, 2), the layout point (0, 4) ends at (-0.5,
        // -0.2). m_OffsetZ is added unscaled, in object units.
        matrix.SetTranslate(Vector3f(offset.x * c, offset.y * c, m_OffsetZ));
        matrix.Scale(Vector3f(c, -c, c));
        mesh->CopyTransformed(*entry->GetMesh(), matrix);
        mesh->SetLocalAABB(TransformAABB(entry->GetMesh()->GetLocalAABB(), matrix));
    }

    // Without a renderer the mesh is still brought up to date, and SetupMeshRenderer can hand it
    // over later.
    if (MeshRenderer* renderer = FindRenderer(GetGameObjectPtr()))
    {
        renderer->SetMeshID(mesh->GetInstanceID());
        // The bounds were set after the mesh told its users about the new vertices.
        renderer->UpdateLocalBounds();
    }
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    MeshRenderer* renderer = FindRenderer(gameObject);
    if (renderer == nullptr)
        return;
    renderer->SetMeshID(GetMesh()->GetInstanceID());
    // Only a first slot that exists and is empty gets the font's material, so a material somebody
    // assigned is kept.
    if (renderer->GetMaterialCount() > 0 && renderer->GetMaterialID(0) == 0)
        if (Font* font = GetFont())
            renderer->SetMaterialID(0, font->GetMaterial().instanceID);
}

void RefreshTextMeshes()
{
    // Must come before the layouts. A lookup does not consider the font texture, so old entries
    // would still match and bring back their old texture coordinates.
    FlushTextMeshCache();
    dynamic_array<Object*> labels(kMemTempAlloc);
    Object::FindObjectsOfType(TextMesh::GetClassTypeRecord(), labels, false);
    // ApplyToMesh is called directly because SetText would return early for the unchanged text.
    for (Object* label : labels)
        static_cast<TextMesh*>(label)->ApplyToMesh();
}

// The order and names of these fields define the stored form, so changing either affects existing
// data. The mesh is left out because AwakeAfterLoad builds it again.
template <class TransferFunction> void TextMesh::Transfer(TransferFunction& transfer)
{
    Orvix::Component::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    // Text of any length can end off a boundary, so the stream is realigned here, as it is again
    // after the single bool further down. Anchor and alignment need no such step: two 16-bit
    // values fill four bytes together.
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

IMPLEMENT_OBJECT_SERIALIZE(TextMesh)

void TextMesh::InitializeClass()
{
    GetMessageDispatchTable().RegisterMessageCallback(TextMesh::GetClassTypeRecord(), kDidAddComponentMessage,
                                                      &OnDidAddComponentMessage, nullptr);
}

void RegisterTextMeshClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(TextMesh::s_TypeRecord, Orvix::Component::GetClassTypeRecord(), "TextMesh", "",
                                  TextMesh::kClassID, sizeof(TextMesh), &ProduceObjectOfClass<TextMesh>, false, true);
    // Has to be set before RegisterType receives the description.
    desc.initCallback = &TextMesh::InitializeClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

static ClassRegistrar s_TextMeshRegistrar(&RegisterTextMeshClass);
