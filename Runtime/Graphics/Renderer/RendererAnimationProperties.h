// What animation curves can drive on renderers, for the shell to wrap into the animation module's
// bindings (rendering cannot reach the animation layer): material slots by attribute path, shader
// properties of the materials written into the renderer's property block, the receive-shadows
// switch, and a line renderer's width multiplier.
#pragma once

#include <cstdint>

class Object;
class Renderer;
struct ColorRGBA;

// The animation module's identifiers of the renderer's bindings.
enum
{
    kRendererMaterialSlotBindingID = 21,
    kRendererMaterialPropertyBindingID = 22,
    kRendererReceiveShadowsBindingID = 26,
    kLineRendererWidthBindingID = 29,
};

// Kinds of a material-property attribute (bits 30-31).
enum RendererMaterialPropertyKind : uint32_t
{
    kRendererPropertyVector = 0,
    kRendererPropertyColor = 1,
    kRendererPropertyFloat = 2,
};

// "m_Materials.Array.data[<slot>]" on an object-reference curve: the slot. The slot is the
// decimal number after the first "[" (0 when there are no digits); it must not be negative (the
// -1 of "no slot" included) and must fit 31 bits, since the writes compare it with the material
// count. False for every other path.
bool ParseRendererMaterialSlotPath(const char* path, bool isReferenceCurve, uint32_t& slot);

// "material.<name>" (a float), or "material.<name>.<c>" with c one of r g b a (colour components)
// or x y z w (vector components), on a float curve: the attribute packs the name's 28-bit hash,
// the component (bits 28-29) and the kind (bits 30-31). The name is registered as a property name.
bool ParseRendererMaterialPropertyPath(const char* path, bool isReferenceCurve, uint32_t& attribute);
// The bound form: the hash replaced by the property's name ID (0x0FFFFFFF, matching nothing, when
// no registered name has that hash).
uint32_t BindRendererMaterialProperty(uint32_t attribute);

// The property block's value first, else the first material (in list order) that has the property;
// 0 when none has it.
float GetRendererMaterialPropertyValue(const Renderer& renderer, uint32_t boundAttribute);
// Writes the component or float into the renderer's own property block (copied when shared), then
// rehashes the block. True when the write is the blue (z) component of "_EmissionColor" on a
// renderer with a dynamic lightmap: the realtime GI then wants the block's colour, given in `emission`.
bool SetRendererMaterialPropertyValue(Renderer& renderer, uint32_t boundAttribute, float value, ColorRGBA& emission);

// The slot's material instance ID, 0 for a slot past the list; a write past the list is ignored
// (the list keeps its size).
int32_t GetRendererMaterialSlot(const Renderer& renderer, uint32_t slot);
void SetRendererMaterialSlot(Renderer& renderer, uint32_t slot, int32_t instanceID);

// The generic properties' getters and setters (the target is a renderer, or a line renderer).
// Receive shadows reads 1 or 0 and is set by any value farther than 0.001 from 0.
float GetRendererReceiveShadows(Object* target);
void SetRendererReceiveShadows(Object* target, float value);
// The width multiplier of the line's settings, written into a private copy.
float GetLineRendererWidthMultiplier(Object* target);
void SetLineRendererWidthMultiplier(Object* target, float value);
