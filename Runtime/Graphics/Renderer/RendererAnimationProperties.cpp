// Renderers' animated properties: attribute paths, material slots, material properties in the
// property block, receive shadows and the line width.
#include "Runtime/Graphics/Renderer/RendererAnimationProperties.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// The match length is sizeof minus one, so the terminating zero is not compared and longer paths
// can match.
const char kSlotPrefix[] = "m_Materials.Array.data[";
const char kPropertyPrefix[] = "material.";
// The low 28 bits carry the name's hash in a parsed attribute and its property name ID in a bound
// one. The upper four bits keep the same layout in both, so ComponentOf and KindOf work on either
// form.
const uint32_t kNameMask = 0x0FFFFFFFu;

// Made by this unit's static set-up: a name that waits for the registry must live as long as it.
struct EmissionColorName
{
    EmissionColorName() { name.Init("_EmissionColor"); }
    FastPropertyName name;
};
const EmissionColorName s_EmissionColor;

// Registers the name (so that binding finds it again by its hash) without queueing a request that
// would outlive this call while there is no registry.
uint32_t RegisteredHash(const std::string& name)
{
    GetPropertyNameID(name.c_str());
    // The hash loses its top four bits to make room for component and kind, so the lookup at
    // binding time must use the same 28 bits.
    return GetPropertyNameHash(name.c_str()) & kNameMask;
}

uint32_t ComponentOf(uint32_t attribute)
{
    return (attribute >> 28) & 3u;
}

// The unsigned shift leaves two bits, so the result can be 3, which is no kind: the getter returns
// 0 for it and the setter stores no value.
uint32_t KindOf(uint32_t attribute)
{
    return attribute >> 30;
}
} // namespace

bool ParseRendererMaterialSlotPath(const char* path, bool isReferenceCurve, uint32_t& slot)
{
    if (path == nullptr || *path == '\0')
        return false;
    const char* open = std::strchr(path, '[');
    if (open == nullptr || std::strchr(path, ']') == nullptr)
        return false;
    // Once the prefix matches, the first bracket is the prefix's own, so the number starts right
    // after it.
    if (std::strncmp(path, kSlotPrefix, sizeof(kSlotPrefix) - 1) != 0 || !isReferenceCurve)
        return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would reject a valid slot.
    errno = 0;
    // Parsing stops at the first character that is not a digit: "m_Materials.Array.data[12]" gives
    // 12.
    const long index = std::strtol(open + 1, nullptr, 10);
    // Every negative slot fails, not only -1: the writes would land before the list.
    if (index < 0 || index > INT32_MAX || errno == ERANGE)
        return false;
    slot = uint32_t(index);
    return true;
}

bool ParseRendererMaterialPropertyPath(const char* path, bool isReferenceCurve, uint32_t& attribute)
{
    if (isReferenceCurve || path == nullptr || std::strncmp(path, kPropertyPrefix, sizeof(kPropertyPrefix) - 1) != 0)
        return false;
    const std::string rest(path + sizeof(kPropertyPrefix) - 1);
    const size_t dot = rest.find('.');
    if (dot == std::string::npos)
    {
        // Without a dot the whole rest is the name: "material._Glossiness" becomes 0x80000000 with
        // the hash of "_Glossiness" in the low bits.
        attribute = (uint32_t(kRendererPropertyFloat) << 30) | RegisteredHash(rest);
        return true;
    }
    // The name is registered before the suffix is checked, so a path rejected below still leaves
    // its name registered.
    const uint32_t hash = RegisteredHash(rest.substr(0, dot));
    // Exactly one character must follow the first dot: in "_Color.g" the dot is at 6 and the size
    // is 8.
    if (dot + 2 != rest.size())
        return false;
    uint32_t component = 0, kind = 0;
    switch (rest[dot + 1])
    {
    case 'r':
        component = 0, kind = kRendererPropertyColor;
        break;
    case 'g':
        component = 1, kind = kRendererPropertyColor;
        break;
    case 'b':
        component = 2, kind = kRendererPropertyColor;
        break;
    case 'a':
        component = 3, kind = kRendererPropertyColor;
        break;
    case 'x':
        component = 0, kind = kRendererPropertyVector;
        break;
    case 'y':
        component = 1, kind = kRendererPropertyVector;
        break;
    case 'z':
        component = 2, kind = kRendererPropertyVector;
        break;
    case 'w':
        component = 3, kind = kRendererPropertyVector;
        break;
    default:
        return false;
    }
    // "_Color.g" has kind 1 and component 1, so its upper bits are 0x40000000 + 0x10000000 =
    // 0x50000000.
    attribute = (kind << 30) | (component << 28) | hash;
    return true;
}

uint32_t BindRendererMaterialProperty(uint32_t attribute)
{
    const int32_t id = FindPropertyNameIDByHash(attribute & kNameMask);
    // Masking the ID keeps a negative one from overwriting the component and kind bits.
    return (uint32_t(id) & kNameMask) | (attribute & ~kNameMask);
}

float GetRendererMaterialPropertyValue(const Renderer& renderer, uint32_t boundAttribute)
{
    const int name = int(boundAttribute & kNameMask);
    const uint32_t component = ComponentOf(boundAttribute);
    const uint32_t kind = KindOf(boundAttribute);
    if (kind > kRendererPropertyFloat)
        return 0.0f;
    if (const ShaderPropertySheet* block = renderer.GetPropertyBlock())
    {
        if (kind == kRendererPropertyFloat)
        {
            const int index = block->FindPropertyIndex(name, kShaderPropFloat);
            if (index >= 0)
                return block->GetFloat(index);
        }
        else
        {
            // Colours and vectors are both stored as vectors in the block, so one lookup serves
            // both kinds and the component picks the float.
            const int index = block->FindPropertyIndex(name, kShaderPropVector);
            if (index >= 0)
                return block->GetVector(index).GetPtr()[component];
        }
    }
    // The bound attribute already holds the name ID, so it goes straight into the index without a
    // name string.
    FastPropertyName property;
    property.index = name;
    for (const PPtr<Material>& slot : renderer.GetMaterials())
    {
        // An empty slot, or an ID that resolves to no material, is passed over and the search goes
        // on.
        const int32_t id = slot.GetInstanceID();
        Material* material = id != 0 ? dynamic_object_cast<Material>(Object::IDToPointer(id)) : nullptr;
        if (material == nullptr || !material->HasProperty(property))
            continue;
        if (kind == kRendererPropertyFloat)
            return material->GetFloat(property);
        return material->GetColor(property).GetPtr()[component];
    }
    return 0.0f;
}

bool SetRendererMaterialPropertyValue(Renderer& renderer, uint32_t boundAttribute, float value, ColorRGBA& emission)
{
    const int name = int(boundAttribute & kNameMask);
    const int component = int(ComponentOf(boundAttribute));
    const uint32_t kind = KindOf(boundAttribute);
    ShaderPropertySheet& block = renderer.GetWritablePropertyBlock();
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    if (kind == kRendererPropertyVector)
        block.SetVectorComponent(name, component, zero, 0, value);
    else if (kind == kRendererPropertyColor)
        block.SetVectorComponent(name, component, zero, ShaderPropertySheet::kGammaFlag, value);
    else if (kind == kRendererPropertyFloat)
        block.SetFloat(name, 0, value);
    // Rehashing comes before the early returns, so red, green and alpha writes leave the hash
    // current too.
    block.ComputeHash();
    // A colour curve writes red, green, then blue: the colour is whole once blue is in.
    if (component != 2 || name != s_EmissionColor.name.index ||
        renderer.GetRendererData().m_DynamicLightmapIndex > 0xFFFD)
        return false;
    // This call wrote a single component, so the full colour is read back from the block; emission
    // stays untouched if no vector is found.
    const int index = block.FindPropertyIndex(name, kShaderPropVector);
    if (index < 0)
        return false;
    const Vector4f colour = block.GetVector(index);
    emission = ColorRGBA(colour.x, colour.y, colour.z, colour.w);
    return true;
}

int32_t GetRendererMaterialSlot(const Renderer& renderer, uint32_t slot)
{
    // The unsigned comparison comes first, so the cast to int32_t cannot turn a large slot into a
    // negative index.
    return slot < uint32_t(renderer.GetMaterialCount()) ? renderer.GetMaterialID(int32_t(slot)) : 0;
}

void SetRendererMaterialSlot(Renderer& renderer, uint32_t slot, int32_t instanceID)
{
    // Checking here keeps a slot past the list from reaching SetMaterialID, which would report it.
    if (slot < uint32_t(renderer.GetMaterialCount()))
        renderer.SetMaterialID(int32_t(slot), instanceID);
}

float GetRendererReceiveShadows(Object* target)
{
    const Renderer* renderer = dynamic_object_cast<Renderer>(target);
    return renderer != nullptr && renderer->GetReceiveShadows() ? 1.0f : 0.0f;
}

void SetRendererReceiveShadows(Object* target, float value)
{
    // A value of exactly 0.001 clears the flag, as does NaN, for which both comparisons are false;
    // a curve passing 0.5 sets it.
    if (Renderer* renderer = dynamic_object_cast<Renderer>(target))
        renderer->SetFlagBits(kRendererReceiveShadows, 8, (value < -0.001f || value > 0.001f) ? 1u : 0u);
}

float GetLineRendererWidthMultiplier(Object* target)
{
    const LineRenderer* line = dynamic_object_cast<LineRenderer>(target);
    return line != nullptr ? line->GetWidthMultiplier() : 0.0f;
}

void SetLineRendererWidthMultiplier(Object* target, float value)
{
    // A target of another type is ignored, and the getter reads 0 for it.
    if (LineRenderer* line = dynamic_object_cast<LineRenderer>(target))
        line->SetWidthMultiplier(value);
}
