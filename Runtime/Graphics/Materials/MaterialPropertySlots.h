#pragma once
// A material's saved properties with the place of their values in its built sheet, found by one
// hashed lookup: a script's write then stores into both without searching either.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

struct ColorRGBA;
struct OrvixPropertySheet;
struct OrvixTexEnv;
class ShaderPropertySheet;

class MaterialPropertySlots
{
public:
    enum Kind : uint8_t
    {
        kFloat = 0,
        kColor = 1,
        kTexEnv = 2,
        kEmpty = 0xFF,
    };

    struct Slot
    {
        int32_t nameID;
        Kind kind;
        // The value's descriptor carries the gamma flag (colours stored linear in linear space).
        bool gamma;
        // A change makes the material's hashes stale.
        bool hashInput;
        // Float and colour: the value's offset; texture: its tiling companion's.
        uint32_t valueOffset;
        // The saved entry of its kind: float, ColorRGBA or OrvixTexEnv.
        void* saved;

        float* SavedFloat() const { return static_cast<float*>(saved); }
        ColorRGBA* SavedColor() const { return static_cast<ColorRGBA*>(saved); }
        OrvixTexEnv* SavedTexEnv() const { return static_cast<OrvixTexEnv*>(saved); }
    };

    MaterialPropertySlots();

    // Offsets stay right while the sheet only grows and is copied whole (copy-on-write); saved
    // entries stay put while the maps only gain entries. Anything else (a rebuild, a cleared sheet,
    // maps read or assigned) must invalidate.
    void Invalidate() { m_Valid = false; }
    bool IsValid() const { return m_Valid; }
    // One slot per saved entry whose value the sheet holds: floats, colours, and textures with a
    // tiling companion. hashInputs is sorted.
    void Build(OrvixPropertySheet& saved, const ShaderPropertySheet& sheet, const dynamic_array<int32_t>& hashInputs);

    // Only while valid.
    Slot* Find(int32_t nameID, Kind kind)
    {
        for (uint32_t at = Hash(nameID, kind) & m_Mask;; at = (at + 1) & m_Mask)
        {
            Slot& slot = m_Table[at];
            if (slot.nameID == nameID && slot.kind == kind)
                return &slot;
            if (slot.kind == kEmpty)
                return nullptr;
        }
    }

private:
    static uint32_t Hash(int32_t nameID, Kind kind) { return (uint32_t(nameID) * 4u + kind) * 0x9E3779B1u >> 7; }
    void Insert(const Slot& slot);

    // Open addressing with linear probing; at most half full, so a probe always meets an empty slot.
    dynamic_array<Slot> m_Table;
    uint32_t m_Mask = 0;
    bool m_Valid = false;
};
