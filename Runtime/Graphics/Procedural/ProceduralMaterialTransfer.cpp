// The procedural material's stored record: the material's, then its own fields, with the steps that
// some visitors take after particular fields (the old size field, the cache-stale bit, the loading
// behaviour carried in bit 0 of old flags, the prototype name defaulting to the object's name).
#include "Runtime/Graphics/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Procedural/ProceduralTexture.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/IdentifierTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

// Carries the material's fields through one visitor, with branches chosen at compile time by its
// kind. Remapping visitors see only the references: textures, package and input images. The others
// pass the fields in stored order, and reading and writing must keep that same order.
template <class V> void ProceduralMaterial::Transfer(V& transfer)
{
    Material::Transfer(transfer);
    if constexpr (V::IsRemap())
    {
        for (PPtr<ProceduralTexture>& texture : m_Textures)
            transfer.Transfer(texture, "m_Textures");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        for (SubstanceInput& input : m_Data.inputs)
            transfer.Transfer(input.value.texture, "texture");
    }
    else
    {
        bool sizeRead = false;
        if constexpr (V::IsSafeRead())
            if (transfer.IsVersionAtMost(2))
            {
                // Starts from the current width, so the size is left alone if the old field is
                // absent.
                int32_t maximum = m_Width;
                transfer.Transfer(maximum, "m_MaximumSize");
                if (transfer.DidReadLastProperty())
                    m_Width = m_Height = maximum;
                // Set even when the field was missing, because records up to version 2 are not
                // searched for separate width and height.
                sizeRead = true;
            }
        if (!sizeRead)
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
        transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
        if constexpr (V::IsSafeRead())
            if (!transfer.DidReadLastProperty())
                m_GenerateMipmaps = true;
        transfer.Align();
        transfer.Transfer(m_Textures, "m_Textures");
        transfer.Transfer(m_Data.flags, "m_Flags");
        if constexpr (V::IsReading())
        {
            // Flags of 0x21025 give behaviour 1 and leave 0x1024. This has to come before
            // m_LoadingBehavior is transferred, so that a stored value overrides the one taken
            // from the flags.
            m_Data.loadingBehavior = int32_t(m_Data.flags & 1u);
            m_Data.flags &= ~0x20001u;
        }
        else
            m_Data.flags &= ~kProceduralCacheStale;
        transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_Data.inputs, "m_Inputs");
        transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
    }
    // Runs for every kind of visitor, so writing or remapping can fill in the name as well.
    if (m_Data.prototypeName.empty())
        m_Data.prototypeName = GetName();
    if constexpr (!V::IsRemap())
    {
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        transfer.Transfer(m_Data.hash, "m_Hash");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)
