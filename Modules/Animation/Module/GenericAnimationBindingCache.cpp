// The generic binding cache: creating bindings from names, binding them on a transform's game object,
// the native classes' field tables built from their type trees, and reading and writing bound values.
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/GenericCurveNames.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
GenericAnimationBindingCache* s_Cache = nullptr;

// Fields the animation may not drive.
const uint32_t kDontAnimateFlag = 0x800000;
// A byte field shown and animated as a bool.
const uint32_t kTreatIntegerValueAsBoolean = 0x100;
const float kBoolThreshold = 0.001f;

uint32_t HashText(const core::string& text)
{
    return ComputeCRC32(text.c_str(), text.size());
}

bool IsTruthy(float value)
{
    return value < -kBoolThreshold || value > kBoolThreshold;
}

BoundCurve AsBoundCurve(const BoundValue& bound)
{
    BoundCurve curve;
    curve.targetObject = bound.targetObject;
    curve.boundIndex = bound.customIndex;
    return curve;
}
} // namespace

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_RegisteredTypes(kMemAnimation), m_NativeCaches(kMemAnimation), m_ActiveHash(HashText("m_IsActive"))
{
}

GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    ClearPropertyCaches();
}

void GenericAnimationBindingCache::ClearPropertyCaches()
{
    for (PropertyCache* cache : m_NativeCaches)
        delete cache;
    m_NativeCaches.clear();
}

void GenericAnimationBindingCache::RegisterBinding(const ObjectTypeInfo* type, int32_t index,
                                                   IAnimationBinding* binding)
{
    if (index <= 0 || index >= kCustomBindingCount)
        return;
    m_RegisteredTypes.push_back({type, index});
    m_CustomBindings[index] = binding;
}

void GenericAnimationBindingCache::UnregisterBinding(int32_t index)
{
    if (index <= 0 || index >= kCustomBindingCount)
        return;
    m_CustomBindings[index] = nullptr;
    m_RegisteredTypes.erase(std::remove_if(m_RegisteredTypes.begin(), m_RegisteredTypes.end(),
                                           [index](const RegisteredType& entry) { return entry.index == index; }),
                            m_RegisteredTypes.end());
}

IAnimationBinding* GenericAnimationBindingCache::GetBinding(int32_t index) const
{
    return index > 0 && index < kCustomBindingCount ? m_CustomBindings[index] : nullptr;
}

void GenericAnimationBindingCache::CreateGenericBinding(const core::string& path, const ObjectTypeInfo* type,
                                                        int32_t scriptInstanceID, const core::string& attribute,
                                                        bool isObjectReference, GenericBinding& binding) const
{
    binding = GenericBinding();
    binding.path = HashText(path);
    binding.attribute = HashText(attribute);
    binding.script = scriptInstanceID;
    binding.typeID = type != nullptr ? type->classID : -1;
    binding.isPPtrCurve = isObjectReference;
    if (!isObjectReference && type != nullptr && type->classID == kClassIDAnimator)
    {
        const int32_t index = FindGenericCurveIndex(binding.attribute);
        if (index >= 0)
        {
            binding.attribute = uint32_t(index);
            binding.customType = kBoundValueGenericCurve;
            return;
        }
    }
    if (type == nullptr)
        return;
    for (const RegisteredType& entry : m_RegisteredTypes)
    {
        if (type != entry.type && !type->IsDerivedFrom(entry.type))
            continue;
        IAnimationBinding* custom = m_CustomBindings[entry.index];
        if (custom != nullptr && custom->GenerateBinding(attribute, isObjectReference, binding))
        {
            binding.customType = uint8_t(entry.index);
            return;
        }
    }
}

const ObjectTypeInfo* GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, GameObject& gameObject,
                                                               BoundValue& bound)
{
    const ObjectTypeInfo* type = binding.typeID != -1 ? FindTypeByClassID(binding.typeID) : nullptr;
    IAnimationBinding* custom = GetBinding(binding.customType);
    // Script fields bind through the scripting side's binding, which finds its behaviour itself.
    Object* component = type != nullptr && type->classID != kClassIDMonoBehaviour
                            ? static_cast<Object*>(gameObject.FindComponentOfType(type))
                            : nullptr;
    if (component == nullptr || custom == nullptr)
        return nullptr;
    int32_t index = 0;
    const ObjectTypeInfo* valueType = custom->BindValue(component, binding, index);
    if (valueType == nullptr)
        return nullptr;
    bound.kind = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = component;
    bound.customIndex = index;
    return valueType;
}

const ObjectTypeInfo* GenericAnimationBindingCache::BindCustomOrScript(const GenericBinding& binding, Transform& target,
                                                                       BoundValue& bound)
{
    bound = BoundValue();
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || binding.customType == 0)
        return nullptr;
    return BindCustom(binding, *gameObject, bound);
}

const GenericAnimationBindingCache::PropertyCache& GenericAnimationBindingCache::GetNativeCache(Object& component)
{
    const ObjectTypeInfo* type = component.GetTypeRecord();
    const size_t slot = type->runtimeTypeIndex;
    if (slot >= m_NativeCaches.size())
        m_NativeCaches.resize_initialized(slot + 1, nullptr);
    if (m_NativeCaches[slot] != nullptr)
        return *m_NativeCaches[slot];

    PropertyCache* cache = new PropertyCache();
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree);
    transfer.SetObjectRange(&component, size_t(std::max(type->size, 0)));
    component.TransferTypeTreeBuild(transfer);
    // The dotted path of the node at each level; the root (level 0) has none.
    std::vector<std::string> paths;
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const size_t level = node->m_Level;
        if (paths.size() <= level)
            paths.resize(level + 1);
        paths[level] = level <= 1 ? std::string(node.Name()) : paths[level - 1] + "." + node.Name();
        const uint32_t offset = node.GetByteOffset();
        if ((node->m_MetaFlag & kDontAnimateFlag) != 0 || offset == TypeTree::kUnknownByteOffset ||
            (offset & TypeTree::kManagedByteOffsetBit) != 0)
            continue;
        const std::string typeName = node.Type();
        int32_t kind = kBoundValueNone;
        if (typeName == "float")
            kind = kBoundValueFloat;
        else if (typeName == "bool" || (typeName == "UInt8" && (node->m_MetaFlag & kTreatIntegerValueAsBoolean) != 0))
            kind = kBoundValueBool;
        if (kind != kBoundValueNone)
            cache->entries.push_back({ComputeCRC32(paths[level].data(), paths[level].size()), int32_t(offset), kind});
    }
    std::stable_sort(cache->entries.begin(), cache->entries.end(),
                     [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    m_NativeCaches[slot] = cache;
    return *cache;
}

const ObjectTypeInfo* GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& target,
                                                                BoundValue& bound)
{
    bound = BoundValue();
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    const ObjectTypeInfo* type = binding.typeID != -1 ? FindTypeByClassID(binding.typeID) : nullptr;
    if (type == nullptr)
        return nullptr;
    if (type->classID == kClassIDGameObject)
    {
        // The animated object's own game object cannot be switched off by its animation.
        if (binding.attribute != m_ActiveHash || binding.path == HashText(core::string()))
            return nullptr;
        bound.kind = kBoundValueGameObjectActive;
        bound.targetObject = gameObject;
        return &PseudoTypes::Bool;
    }
    if (type->classID == kClassIDAnimator)
        return &PseudoTypes::Float;
    if (type->classID == kClassIDMonoBehaviour)
        return nullptr;
    Object* component = gameObject->FindComponentOfType(type);
    if (component == nullptr)
        return nullptr;
    const PropertyCache& cache = GetNativeCache(*component);
    const Entry* found = std::lower_bound(cache.entries.begin(), cache.entries.end(), binding.attribute,
                                          [](const Entry& entry, uint32_t hash) { return entry.hash < hash; });
    if (found == cache.entries.end() || found->hash != binding.attribute || binding.isPPtrCurve)
        return nullptr;
    bound.targetAddress = reinterpret_cast<char*>(component) + found->offset;
    bound.kind = found->kind;
    bound.targetObject = component;
    return found->kind == kBoundValueFloat ? &PseudoTypes::Float : &PseudoTypes::Bool;
}

float GetBoundFloat(const BoundValue& bound)
{
    switch (bound.kind)
    {
    case kBoundValueFloat:
        return *static_cast<const float*>(bound.targetAddress);
    case kBoundValueBool:
        return *static_cast<const uint8_t*>(bound.targetAddress) != 0 ? 1.0f : 0.0f;
    case kBoundValueGameObjectActive:
        return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default:
        return bound.customBinding != nullptr ? bound.customBinding->GetFloatValue(AsBoundCurve(bound)) : 0.0f;
    }
}

bool SetBoundFloat(const BoundValue& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundValueFloat:
    {
        float& field = *static_cast<float*>(bound.targetAddress);
        const bool changed = field != value;
        field = value;
        return changed;
    }
    case kBoundValueBool:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.targetAddress);
        const uint8_t stored = IsTruthy(value) ? 1 : 0;
        const bool changed = field != stored;
        field = stored;
        return changed;
    }
    case kBoundValueGameObjectActive:
    {
        GameObject* gameObject = static_cast<GameObject*>(bound.targetObject);
        const bool active = IsTruthy(value);
        if (gameObject->IsSelfActive() == active)
            return false;
        gameObject->SetActive(active);
        return true;
    }
    default:
        return bound.customBinding != nullptr && bound.customBinding->SetFloatValue(AsBoundCurve(bound), value);
    }
}

void SetBoundObject(const BoundValue& bound, int32_t instanceID)
{
    if (bound.kind != kBoundValueObjectReference && bound.customBinding != nullptr)
        bound.customBinding->SetPPtrValue(AsBoundCurve(bound), instanceID);
}

int32_t GetBoundObject(const BoundValue& bound)
{
    if (bound.kind != kBoundValueObjectReference && bound.customBinding != nullptr)
        return bound.customBinding->GetPPtrValue(AsBoundCurve(bound));
    return 0;
}

void NotifyAnimatedObject(Object* object)
{
    if (object != nullptr)
        object->AwakeAfterLoad(16);
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return s_Cache;
}

void SetGenericAnimationBindingCache(GenericAnimationBindingCache* cache)
{
    s_Cache = cache;
}
