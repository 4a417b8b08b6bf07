// The generic binding cache: creating bindings from names, binding them on a transform's game object,
// the native and script classes' field tables built from their type trees, and reading and writing
// bound values.
#include "Modules/Animation/Module/GenericAnimationBindingCache.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Modules/Animation/Clip/GenericCurveNames.h"
#include "Modules/Animation/Module/ManagedFieldLookup.h"
#include "Runtime/Core/Hashing/CRC32.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Mono/SerializationCommands/InstanceIDToScriptingObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Serialize/Persistence/TypeTreeGeneration.h"
#include "Runtime/Serialize/TypeTree/TypeTreeBuildTransfer.h"

namespace
{
// Turns property names into hashed bindings, resolves those on a game object, and reads or writes
// the values they lead to. CreateGenericBinding hashes the names and lets registered custom
// bindings claim the property. BindGeneric or BindCustomOrScript then fills a BoundValue, which
// the GetBound and SetBound functions use without searching again. Fields are found through tables
// built from type trees on first use, one per native type and one per script class, sorted by
// hash. A BoundValue points straight into the component or script instance and owns nothing, so it
// must not outlive that object.
GenericAnimationBindingCache* s_Cache = nullptr;

// Fields the animation may not drive.
const uint32_t kDontAnimateFlag = 0x800000;
// A byte field shown and animated as a bool.
const uint32_t kTreatIntegerValueAsBoolean = 0x100;
const float kBoolThreshold = 0.001f;

// Property paths in the field tables are hashed with the same CRC32 over their bytes; the two must
// agree, or no attribute would match an entry.
uint32_t HashText(const core::string& text)
{
    return ComputeCRC32(text.c_str(), text.size());
}

// Works on both sides of zero: -0.5 is true, 0.0005 is false, and the threshold itself is false.
bool IsTruthy(float value)
{
    return value < -kBoolThreshold || value > kBoolThreshold;
}

// The managed field a dotted path of the script's type tree names, with its offset in the instance;
// only value types hold the next field in place, so a path through anything else finds nothing.
ScriptingFieldPtr ResolveManagedField(ScriptingClassPtr klass, const std::vector<std::string>& names, size_t level,
                                      int32_t& offset)
{
    offset = 0;
    ScriptingFieldPtr field = nullptr;
    // Starts at 1 because slot 0 belongs to the tree's root, which has no name in the path.
    for (size_t i = 1; i <= level; ++i)
    {
        if (klass == nullptr)
            return nullptr;
        field = FindManagedFieldInHierarchy(klass, names[i].c_str());
        if (field == nullptr)
            return nullptr;
        // From the second level on, the reported offset includes an object header that an embedded
        // value does not have. A struct at 48 with a field at header + 4 gives 48 + 4 = 52.
        offset += GetScriptingFieldOffset(field) - (i > 1 ? kNestedValueTypeHeaderSize : 0);
        if (i == level)
            break;
        klass = GetScriptingClassFromType(GetScriptingFieldType(field));
        if (klass == nullptr || !ScriptingClassIsValueType(klass))
            return nullptr;
    }
    return field;
}

// An object reference of a script binds when its class stands for a native type other than the
// engine's base object and the script behaviour.
bool IsAnimatableReferenceClass(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return false;
    const ObjectTypeInfo* type = FindNativeTypeForManagedClass(klass);
    return type != nullptr && type != Object::GetClassTypeRecord() && type->classID != kClassIDMonoBehaviour;
}

// A reference node: it has children and they are all leaves.
bool IsReferenceNode(const dynamic_array<TypeTreeNode>& nodes, size_t index)
{
    const int level = nodes[index].m_Level;
    size_t child = index + 1;
    // Nodes are stored depth first, so a first child can only be the very next node, one level
    // deeper.
    if (child >= nodes.size() || nodes[child].m_Level != level + 1)
        return false;
    // Walks the subtree until the level falls back to the node's own. A node two levels down means
    // that some child has children itself.
    for (; child < nodes.size() && nodes[child].m_Level > level; ++child)
        if (nodes[child].m_Level != level + 1)
            return false;
    return true;
}

// Every animatable field of the tree: float and bool fields at known offsets (for a script only
// its managed fields), and for a script the object references its class can hold.
void CollectEntries(const TypeTree& tree, ScriptingClassPtr scriptClass,
                    dynamic_array<GenericAnimationBindingCache::Entry>& entries)
{
    // The node names and dotted paths of the node at each level; the root (level 0) has none.
    std::vector<std::string> names;
    // Both lists are indexed by level and reused. A parent comes before its children, so the slot
    // above the current level holds the right parent, and stale deeper slots are overwritten
    // before they are read.
    std::vector<std::string> paths;
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const size_t level = node->m_Level;
        if (paths.size() <= level)
        {
            paths.resize(level + 1);
            names.resize(level + 1);
        }
        names[level] = node.Name();
        // A level 1 node named data has the path "data", and its child speed has "data.speed".
        paths[level] = level <= 1 ? names[level] : paths[level - 1] + "." + names[level];
        // Comes after the path is stored, because the children of a skipped node are still visited
        // and build their paths on it. Each child is judged by its own flag.
        if ((node->m_MetaFlag & kDontAnimateFlag) != 0)
            continue;
        const uint32_t hash = ComputeCRC32(paths[level].data(), paths[level].size());
        const std::string typeName = node.Type();
        const uint32_t offset = node.GetByteOffset();
        // An unknown offset is ruled out before the bit is tested, so it counts as not managed.
        const bool managed = offset != TypeTree::kUnknownByteOffset && (offset & TypeTree::kManagedByteOffsetBit) != 0;
        // A script's reference fields carry no managed offset in the tree. Their place is found by
        // walking the names through the managed class instead.
        if (scriptClass != nullptr && !managed && typeName.compare(0, 5, "PPtr<") == 0 && IsReferenceNode(nodes, i))
        {
            int32_t fieldOffset = 0;
            ScriptingFieldPtr field = ResolveManagedField(scriptClass, names, level, fieldOffset);
            ScriptingClassPtr fieldClass =
                field != nullptr ? GetScriptingClassFromType(GetScriptingFieldType(field)) : nullptr;
            // A reference whose class does not qualify gets no entry, and the loop moves on
            // without trying it as a float or bool.
            if (IsAnimatableReferenceClass(fieldClass))
                entries.push_back({hash, fieldOffset, kBoundValueObjectReference, fieldClass});
            continue;
        }
        // Script values are addressed from the managed instance and native ones from the
        // component, so an offset of the other sort would be applied to the wrong base.
        if (offset == TypeTree::kUnknownByteOffset || managed != (scriptClass != nullptr))
            continue;
        int32_t kind = kBoundValueNone;
        if (typeName == "float")
            kind = kBoundValueFloat;
        else if (typeName == "bool" || (typeName == "UInt8" && (node->m_MetaFlag & kTreatIntegerValueAsBoolean) != 0))
            kind = kBoundValueBool;
        // The bit that marks managed offsets is removed here, leaving a plain distance from the
        // start of the object.
        if (kind != kBoundValueNone)
            entries.push_back({hash, int32_t(offset & ~TypeTree::kManagedByteOffsetBit), kind, nullptr});
    }
    // LookUpField's binary search needs this order. If two paths have the same hash, the stable
    // sort keeps them in tree order and the search finds the first.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GenericAnimationBindingCache::Entry& a, const GenericAnimationBindingCache::Entry& b)
                     { return a.hash < b.hash; });
}

// Binary search of the binding's attribute in a cache; on success fills the bound value at the
// field of the object's memory and answers the value's type.
const ObjectTypeInfo* LookUpField(const GenericAnimationBindingCache::PropertyCache& cache,
                                  const GenericBinding& binding, void* memory, Object* owner, BoundValue& bound)
{
    const auto& entries = cache.entries;
    const auto* found = std::lower_bound(entries.begin(), entries.end(), binding.attribute,
                                         [](const GenericAnimationBindingCache::Entry& entry, uint32_t hash)
                                         { return entry.hash < hash; });
    if (found == entries.end() || found->hash != binding.attribute)
        return nullptr;
    const bool isReference = found->kind == kBoundValueObjectReference;
    // A reference curve cannot drive a number, nor a float curve a reference, even when the hash
    // matches.
    if (isReference != binding.isPPtrCurve)
        return nullptr;
    const ObjectTypeInfo* type = isReference                       ? FindNativeTypeForManagedClass(found->managedClass)
                                 : found->kind == kBoundValueFloat ? &PseudoTypes::Float
                                                                   : &PseudoTypes::Bool;
    // Checked before anything is written, so a failed lookup leaves the bound value as the caller
    // had it.
    if (type == nullptr)
        return nullptr;
    // For a script, memory is the managed instance while owner is the behaviour; for a native
    // component both are the same object.
    bound.targetAddress = static_cast<char*>(memory) + found->offset;
    bound.kind = found->kind;
    bound.targetObject = owner;
    bound.managedClass = found->managedClass;
    return type;
}

// Custom bindings take a BoundCurve, of which the object and the index from BindValue are filled
// in here.
BoundCurve AsBoundCurve(const BoundValue& bound)
{
    BoundCurve curve;
    curve.targetObject = bound.targetObject;
    curve.boundIndex = bound.customIndex;
    return curve;
}
} // namespace

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_RegisteredTypes(kMemAnimation), m_NativeCaches(kMemAnimation), m_ScriptCaches(kMemAnimation),
      m_ActiveHash(HashText("m_IsActive"))
{
}

// Frees the field tables. The registered custom bindings are not deleted, so they stay with
// whoever registered them.
GenericAnimationBindingCache::~GenericAnimationBindingCache()
{
    ClearPropertyCaches();
}

void GenericAnimationBindingCache::ClearPropertyCaches()
{
    for (PropertyCache* cache : m_NativeCaches)
        delete cache;
    // The slots go along with the tables. GetNativeCache grows the list again and rebuilds a table
    // when it is next needed.
    m_NativeCaches.clear();
    ClearScriptPropertyCaches();
}

// Script tables hold class pointers and managed offsets, and can be dropped without losing the
// native ones. Bound values copy what they need from an entry, so they do not refer to the deleted
// tables.
void GenericAnimationBindingCache::ClearScriptPropertyCaches()
{
    for (PropertyCache* cache : m_ScriptCaches)
        delete cache;
    m_ScriptCaches.clear();
}

void GenericAnimationBindingCache::RegisterBinding(const ObjectTypeInfo* type, int32_t index,
                                                   IAnimationBinding* binding)
{
    // Index 0 is refused because a customType of 0 means that a binding has no custom handler.
    if (index <= 0 || index >= kCustomBindingCount)
        return;
    // One index can be registered for several types; the binding given last serves them all. The
    // order of registration is also the order in which CreateGenericBinding tries them.
    m_RegisteredTypes.push_back({type, index});
    m_CustomBindings[index] = binding;
}

void GenericAnimationBindingCache::UnregisterBinding(int32_t index)
{
    if (index <= 0 || index >= kCustomBindingCount)
        return;
    m_CustomBindings[index] = nullptr;
    // Removes each type registered under the index, not just the first.
    m_RegisteredTypes.erase(std::remove_if(m_RegisteredTypes.begin(), m_RegisteredTypes.end(),
                                           [index](const RegisteredType& entry) { return entry.index == index; }),
                            m_RegisteredTypes.end());
}

IAnimationBinding* GenericAnimationBindingCache::GetBinding(int32_t index) const
{
    // Index 0 and numbers outside the table give null, so callers can pass a binding's customType
    // unchecked.
    return index > 0 && index < kCustomBindingCount ? m_CustomBindings[index] : nullptr;
}

void GenericAnimationBindingCache::CreateGenericBinding(const core::string& path, const ObjectTypeInfo* type,
                                                        int32_t scriptInstanceID, const core::string& attribute,
                                                        bool isObjectReference, GenericBinding& binding) const
{
    // Starts from defaults, so nothing is left from an earlier use of the caller's binding.
    binding = GenericBinding();
    binding.path = HashText(path);
    binding.attribute = HashText(attribute);
    binding.script = scriptInstanceID;
    binding.typeID = type != nullptr ? type->classID : -1;
    binding.isPPtrCurve = isObjectReference;
    // For an animator, a known curve name replaces the attribute hash with the curve's index, and
    // the custom type records that change of meaning. An unknown name keeps its hash and goes on
    // to the registered bindings.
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
        // A binding registered for a base type also serves the types derived from it.
        if (type != entry.type && !type->IsDerivedFrom(entry.type))
            continue;
        IAnimationBinding* custom = m_CustomBindings[entry.index];
        // A binding that declines the attribute does not end the search; the next matching
        // registration gets its turn. If none accepts, customType stays at its default and the
        // property is looked up as a plain field.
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
    Object* component = nullptr;
    // All scripts share one native type, so the type alone could pick the wrong behaviour; the
    // script's instance ID decides.
    if (type != nullptr && type->classID == kClassIDMonoBehaviour)
        component = FindBehaviourWithScript(gameObject, binding.script);
    else if (type != nullptr)
        component = gameObject.FindComponentOfType(type);
    if (component == nullptr || custom == nullptr)
        return nullptr;
    int32_t index = 0;
    // The custom binding has the last word: a null type refuses the property, and otherwise index
    // holds its own key for later reads and writes.
    const ObjectTypeInfo* valueType = custom->BindValue(component, binding, index);
    if (valueType == nullptr)
        return nullptr;
    // The kind takes the custom type's number, which leads the accessors to their default branch
    // and from there to customBinding.
    bound.kind = binding.customType;
    bound.customBinding = custom;
    bound.targetObject = component;
    bound.customIndex = index;
    return valueType;
}

// The narrower way to bind: it takes custom bindings and script fields, and answers null for
// native fields and for a game object's active state.
const ObjectTypeInfo* GenericAnimationBindingCache::BindCustomOrScript(const GenericBinding& binding, Transform& target,
                                                                       BoundValue& bound)
{
    // Clears results of an earlier bind, so a failure cannot leave an old address behind.
    bound = BoundValue();
    GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    if (binding.customType != 0)
        return BindCustom(binding, *gameObject, bound);
    if (binding.typeID == kClassIDMonoBehaviour)
        return BindScript(binding, *gameObject, bound);
    return nullptr;
}

const ObjectTypeInfo* GenericAnimationBindingCache::BindScript(const GenericBinding& binding, GameObject& gameObject,
                                                               BoundValue& bound)
{
    MonoBehaviour* behaviour = FindBehaviourWithScript(gameObject, binding.script);
    if (behaviour == nullptr)
        return nullptr;
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ScriptingClassPtr klass = behaviour->GetClass();
    // A behaviour without a managed instance has no memory to point at, and without a class there
    // is no table to search.
    if (instance == nullptr || klass == nullptr)
        return nullptr;
    return LookUpField(GetScriptCache(*behaviour, klass), binding, instance, behaviour, bound);
}

const GenericAnimationBindingCache::PropertyCache&
GenericAnimationBindingCache::GetScriptCache(MonoBehaviour& behaviour, ScriptingClassPtr klass)
{
    // Classes are compared by pointer in a linear search. The table made from the first behaviour
    // of a class serves all later ones, since the field offsets belong to the class.
    for (const PropertyCache* cache : m_ScriptCaches)
        if (cache->scriptClass == klass)
            return *cache;
    PropertyCache* cache = new PropertyCache();
    cache->scriptClass = klass;
    TypeTree tree;
    GenerateTypeTree(behaviour, tree, kNoTransferInstructionFlags, nullptr, 0);
    CollectEntries(tree, klass, cache->entries);
    // Added only once it is filled and sorted, so the list never holds a half-built table.
    m_ScriptCaches.push_back(cache);
    return *cache;
}

const GenericAnimationBindingCache::PropertyCache& GenericAnimationBindingCache::GetNativeCache(Object& component)
{
    const ObjectTypeInfo* type = component.GetTypeRecord();
    // The slot comes from the component's own type, not from the type named in the binding, so a
    // component of a derived type gets a table with its own offsets.
    const size_t slot = type->runtimeTypeIndex;
    // The list grows on demand, and the null in the new slots means that no table has been built
    // yet.
    if (slot >= m_NativeCaches.size())
        m_NativeCaches.resize_initialized(slot + 1, nullptr);
    if (m_NativeCaches[slot] != nullptr)
        return *m_NativeCaches[slot];

    PropertyCache* cache = new PropertyCache();
    TypeTree tree;
    GenerateTypeTree(component, tree, kNoTransferInstructionFlags, nullptr, 0);
    CollectEntries(tree, nullptr, cache->entries);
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
    // A custom type goes first, because its attribute may no longer be a name hash and would mean
    // nothing in a field table.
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
        // No address is stored: the active state is read and changed through the game object's own
        // methods.
        bound.kind = kBoundValueGameObjectActive;
        bound.targetObject = gameObject;
        return &PseudoTypes::Bool;
    }
    // Answers the value type alone. The bound value stays as it was reset above, with no object or
    // address filled in.
    if (type->classID == kClassIDAnimator)
        return &PseudoTypes::Float;
    if (type->classID == kClassIDMonoBehaviour)
        return BindScript(binding, *gameObject, bound);
    Object* component = gameObject->FindComponentOfType(type);
    if (component == nullptr)
        return nullptr;
    return LookUpField(GetNativeCache(*component), binding, component, component, bound);
}

// Gives each kind as a float, with bools and the active state as 0 or 1. A value without a field
// or custom binding reads as 0.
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

// Returns whether the stored value changed, so a caller can tell a real change from a repeated
// write. For custom bindings the answer is the one they give.
bool SetBoundFloat(const BoundValue& bound, float value)
{
    switch (bound.kind)
    {
    case kBoundValueFloat:
    {
        float& field = *static_cast<float*>(bound.targetAddress);
        // Compared before the write. NaN differs from itself, so writing it reports a change each
        // time.
        const bool changed = field != value;
        field = value;
        return changed;
    }
    case kBoundValueBool:
    {
        uint8_t& field = *static_cast<uint8_t*>(bound.targetAddress);
        // The byte is normalised to 0 or 1 before the comparison. A field holding 2 that is set to
        // true becomes 1 and counts as changed.
        const uint8_t stored = IsTruthy(value) ? 1 : 0;
        const bool changed = field != stored;
        field = stored;
        return changed;
    }
    case kBoundValueGameObjectActive:
    {
        GameObject* gameObject = static_cast<GameObject*>(bound.targetObject);
        const bool active = IsTruthy(value);
        // SetActive is called only for a real switch, so repeating the same value has no effect on
        // the object.
        if (gameObject->IsSelfActive() == active)
            return false;
        gameObject->SetActive(active);
        return true;
    }
    default:
        return bound.customBinding != nullptr && bound.customBinding->SetFloatValue(AsBoundCurve(bound), value);
    }
}

bool SetBoundObject(const BoundValue& bound, int32_t instanceID)
{
    if (bound.kind == kBoundValueObjectReference)
    {
        ScriptingObjectPtr& field = *static_cast<ScriptingObjectPtr*>(bound.targetAddress);
        // The ID is turned into a managed object of the field's class first; the comparison is
        // then between two references, not two IDs.
        ScriptingObjectPtr value =
            InstanceIDToScriptingObject(instanceID, bound.managedClass, kNoTransferInstructionFlags);
        if (field == value)
            return false;
        field = value;
        return true;
    }
    if (bound.customBinding == nullptr)
        return false;
    // The custom bindings do not say whether the reference changed.
    bound.customBinding->SetPPtrValue(AsBoundCurve(bound), instanceID);
    return true;
}

// The counterpart of SetBoundObject: it turns the managed reference back into an instance ID, and
// gives 0 when nothing is bound.
int32_t GetBoundObject(const BoundValue& bound)
{
    if (bound.kind == kBoundValueObjectReference)
        return GetInstanceIDFromScriptingObject(*static_cast<ScriptingObjectPtr*>(bound.targetAddress));
    if (bound.customBinding != nullptr)
        return bound.customBinding->GetPPtrValue(AsBoundCurve(bound));
    return 0;
}

MonoBehaviour* FindBehaviourWithScript(GameObject& gameObject, int32_t scriptInstanceID)
{
    Object* script = scriptInstanceID != 0 ? Object::IDToPointer(scriptInstanceID) : nullptr;
    // The ID may belong to an object of another kind, so the type is checked before the components
    // are searched.
    if (script == nullptr || !script->GetTypeRecord()->IsDerivedFrom(MonoScript::GetClassTypeRecord()))
        return nullptr;
    const ObjectTypeInfo* behaviourType = MonoBehaviour::GetClassTypeRecord();
    // If several behaviours on the object use the same script, the first in component order is
    // taken.
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Object* component = gameObject.GetComponentAt(i);
        if (component != nullptr && component->GetTypeRecord()->IsDerivedFrom(behaviourType) &&
            static_cast<MonoBehaviour*>(component)->GetScriptInstanceID() == scriptInstanceID)
            return static_cast<MonoBehaviour*>(component);
    }
    return nullptr;
}

void NotifyAnimatedObject(Object* object)
{
    // Accepts null, so the target of an unbound value can be passed without a check.
    if (object != nullptr)
        object->AwakeAfterLoad(16);
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return s_Cache;
}

void SetGenericAnimationBindingCache(GenericAnimationBindingCache* cache)
{
    // Only the pointer is replaced. The previous cache is not deleted, so the caller keeps
    // ownership and should set null before destroying the current one.
    s_Cache = cache;
}

// Does nothing while no cache is set. Otherwise the script tables go and are rebuilt at the next
// bind, while native tables and registrations stay.
void FreeScriptPropertyCaches()
{
    if (s_Cache != nullptr)
        s_Cache->ClearScriptPropertyCaches();
}
