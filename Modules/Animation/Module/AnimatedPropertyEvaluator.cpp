// Binding dotted field paths to offsets in a managed object, and writing curve values there.
#include "Modules/Animation/Module/AnimatedPropertyEvaluator.h"

#include <cstring>
#include <string>

#include "Modules/Animation/Module/ManagedFieldLookup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

namespace
{
// Resolves dotted field paths to byte offsets once, when the evaluator is created, so that each
// evaluation only samples curves and writes to memory. Create runs Bind for each item against the
// target's class, and Evaluate later adds the stored offsets to the object memory it is given.
// That memory must therefore belong to an object with the same field layout as the target. The
// name check here marks the engine classes that bound the field search through the base classes.
bool IsSearchBoundary(ScriptingClassPtr klass)
{
    const char* name = GetScriptingClassName(klass);
    const char* space = GetScriptingClassNamespace(klass);
    if (name == nullptr || space == nullptr)
        return false;
    return (std::strcmp(space, "OrvixEngine.Playables") == 0 && std::strcmp(name, "PlayableBehaviour") == 0) ||
           (std::strcmp(space, "OrvixEngine") == 0 && std::strcmp(name, "ScriptableObject") == 0);
}
} // namespace

AnimatedPropertyEvaluator::AnimatedPropertyEvaluator() : m_Properties(kMemAnimation) {}

AnimatedPropertyEvaluator::~AnimatedPropertyEvaluator()
{
    for (BoundProperty* property : m_Properties)
        delete property;
}

AnimatedPropertyEvaluator* AnimatedPropertyEvaluator::Create(const AnimatedPropertyItems* items,
                                                             ScriptingObjectPtr target)
{
    if (items == nullptr)
        return nullptr;
    AnimatedPropertyEvaluator* evaluator = new AnimatedPropertyEvaluator();
    // Without a target there is no class to search, so the evaluator comes back empty and Evaluate
    // writes nothing.
    if (target != nullptr)
        for (const AnimatedPropertyItem& item : *items)
            evaluator->Bind(item, GetScriptingObjectClass(target));
    return evaluator;
}

void AnimatedPropertyEvaluator::Bind(const AnimatedPropertyItem& item, ScriptingClassPtr klass)
{
    const std::string path(item.path.c_str(), item.path.size());
    int32_t offset = 0;
    size_t start = 0;
    bool first = true;
    while (klass != nullptr)
    {
        const size_t dot = path.find('.', start);
        const std::string element = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        ScriptingFieldPtr field = FindManagedFieldInHierarchy(klass, element.c_str(), &IsSearchBoundary);
        // An unknown name drops the whole item; nothing has been stored for it yet.
        if (field == nullptr)
            return;
        // A value type's field offsets count an object header that is absent when the value is
        // embedded. With the outer field at 32 and the inner one at header + 8, the sum is 32 + 8
        // = 40.
        offset += GetScriptingFieldOffset(field) - (first ? 0 : kNestedValueTypeHeaderSize);
        first = false;
        ScriptingTypePtr type = GetScriptingFieldType(field);
        if (dot == std::string::npos)
        {
            const uint32_t code = uint32_t(GetScriptingTypeEnum(type));
            if (code == kTypeBoolean || code == kTypeSingle || code == kTypeDouble)
                m_Properties.push_back(new BoundProperty{code, offset, item.curve});
            return;
        }
        // Only a value type holds the next class's fields in place.
        klass = GetScriptingClassFromType(type);
        if (klass == nullptr || !ScriptingClassIsValueType(klass))
            return;
        start = dot + 1;
    }
}

void AnimatedPropertyEvaluator::Evaluate(void* objectMemory, float time)
{
    if (objectMemory == nullptr)
        return;
    char* base = static_cast<char*>(objectMemory);
    for (const BoundProperty* property : m_Properties)
    {
        const AnimationCurve& curve = property->curve;
        // A curve with one key is constant, so its value is read directly at any time.
        const float value = curve.GetKeyCount() == 1 ? curve.GetKey(0).value : curve.Evaluate(time);
        char* field = base + property->offset;
        // Float and double are copied as bytes in the field's own width. The remaining type is
        // bool, stored as one byte: -0.5 gives 1, 0.0005 gives 0.
        if (property->typeCode == kTypeSingle)
            std::memcpy(field, &value, sizeof(float));
        else if (property->typeCode == kTypeDouble)
        {
            const double wide = value;
            std::memcpy(field, &wide, sizeof(double));
        }
        else
            *reinterpret_cast<uint8_t*>(field) = value < -0.001f || value > 0.001f ? 1 : 0;
    }
}
