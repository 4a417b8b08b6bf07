// Making a material's property slots from its saved maps and its freshly built sheet.
#include "Runtime/Graphics/Materials/MaterialPropertySlots.h"

#include <algorithm>

#include "Runtime/Graphics/Materials/OrvixPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

// Turns the saved maps and a built sheet into one open-addressed table keyed by name and kind.
// Build sizes and empties the table, then adds the floats, colours and textures through Insert,
// and marks it valid last. Slots hold raw pointers into the saved maps and offsets into the sheet,
// so they depend on both staying in place.
MaterialPropertySlots::MaterialPropertySlots() : m_Table(kMemMaterial) {}

void MaterialPropertySlots::Insert(const Slot& slot)
{
    uint32_t at = Hash(slot.nameID, slot.kind) & m_Mask;
    // There is no check for duplicates: map keys are unique, and the kind is part of the key, so a
    // float and a colour may share an ID.
    while (m_Table[at].kind != kEmpty)
        at = (at + 1) & m_Mask;
    m_Table[at] = slot;
}

void MaterialPropertySlots::Build(OrvixPropertySheet& saved, const ShaderPropertySheet& sheet,
                                  const dynamic_array<int32_t>& hashInputs)
{
    size_t capacity = 8;
    const size_t count = saved.m_Floats.size() + saved.m_Colors.size() + saved.m_TexEnvs.size();
    // Keeps the table at most half full with a power-of-two size, which the mask needs: 5 entries
    // grow 8 to 16, mask 15.
    while (capacity < 2 * count)
        capacity *= 2;
    Slot empty{};
    empty.nameID = 0;
    empty.kind = kEmpty;
    // Cleared first so that the resize fills every element with the empty slot and no old one
    // survives.
    m_Table.clear();
    m_Table.resize_initialized(capacity, empty);
    m_Mask = uint32_t(capacity - 1);

    // A slot for the entry whose value is at that index of the sheet (none for -1).
    auto add = [&](int32_t nameID, Kind kind, int index, bool gamma, void* entry)
    {
        if (index < 0)
            return;
        const uint32_t descriptor = sheet.GetDescriptor(index);
        Slot slot;
        slot.nameID = nameID;
        slot.kind = kind;
        slot.gamma = gamma && (descriptor & ShaderPropertySheet::kGammaFlag) != 0;
        slot.hashInput = std::binary_search(hashInputs.begin(), hashInputs.end(), nameID);
        slot.valueOffset = ShaderPropertySheet::DescriptorOffset(descriptor);
        slot.saved = entry;
        Insert(slot);
    };
    for (auto& entry : saved.m_Floats)
        add(entry.first.index, kFloat, sheet.FindPropertyIndex(entry.first.index, kShaderPropFloat), true,
            &entry.second);
    for (auto& entry : saved.m_Colors)
        add(entry.first.index, kColor, sheet.FindPropertyIndex(entry.first.index, kShaderPropVector), true,
            &entry.second);
    for (auto& entry : saved.m_TexEnvs)
    {
        // A texture without a tiling companion gets no slot, so Find answers null for it.
        const ShaderTextureProperty* texture = sheet.GetTexture(entry.first.index);
        if (texture == nullptr || texture->scaleOffsetIndex < 0)
            continue;
        // The tiling companion is written as given, whatever its descriptor says.
        add(entry.first.index, kTexEnv, sheet.GetKindBegin(kShaderPropVector) + texture->scaleOffsetIndex, false,
            &entry.second);
    }
    m_Valid = true;
}
