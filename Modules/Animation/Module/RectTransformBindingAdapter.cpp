// The rect transform's binding as an IAnimationBinding.
#include "Modules/Animation/Module/RectTransformBindingAdapter.h"

#include "Modules/Animation/Module/GenericAnimationBindingCache.h"
#include "Runtime/Objects/Transforms/RectTransformHooks.h"
#include "Runtime/Objects/Transforms/RectTransformPropertyBinding.h"

namespace
{
// Wraps a RectTransformPropertyBinding as an IAnimationBinding, passing value reads and writes on
// with the bound curve's target object. Installing only sets a hook; the adapter is built and
// entered in the generic binding cache when that hook is called with a type, a kind and a binding.
// One adapter is kept at a time, in s_Adapter. The cache refers to it by plain pointer, so its
// entry has to go before the adapter is deleted.
class RectTransformBindingAdapter : public IAnimationBinding
{
public:
    explicit RectTransformBindingAdapter(RectTransformPropertyBinding* binding) : m_Binding(binding) {}

    float GetFloatValue(const BoundCurve& bound) const override { return m_Binding->GetFloatValue(bound.targetObject); }
    bool SetFloatValue(const BoundCurve& bound, float value) const override
    {
        // The change is judged by reading the value back, not by comparing with the argument: if 2
        // is stored and still reads as 2 after the write, the answer is false. A NaN read back
        // counts as a change each time.
        const float before = m_Binding->GetFloatValue(bound.targetObject);
        m_Binding->SetFloatValue(bound.targetObject, value);
        return m_Binding->GetFloatValue(bound.targetObject) != before;
    }
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override
    {
        m_Binding->SetReferenceValue(bound.targetObject, instanceID);
    }
    int32_t GetPPtrValue(const BoundCurve& bound) const override
    {
        return m_Binding->GetReferenceValue(bound.targetObject);
    }
    bool GenerateBinding(const core::string& attributePath, bool isPPtrCurve, GenericBinding& binding) const override
    {
        // Only the attribute is handed over to be filled; the other fields of the generic binding
        // are left as they came.
        return m_Binding->GenerateBinding(attributePath.c_str(), isPPtrCurve, binding.attribute);
    }
    const ObjectTypeInfo* BindValue(Object*, const GenericBinding& binding, int32_t& boundIndex) const override
    {
        // The attribute alone selects the value, so the index carries nothing and is set to 0.
        boundIndex = 0;
        return m_Binding->GetBindingValueType(binding.attribute);
    }
    core::string SerializedPropertyPathToCurveAttribute(Object*, const char* path) const override
    {
        return m_Binding->AttributeToPath(path);
    }
    core::string CurveAttributeToSerializedPath(Object*, const GenericBinding&) const override
    {
        return m_Binding->GetPropertyName();
    }

private:
    // Not owned: the adapter never deletes it, so it must outlive the adapter.
    RectTransformPropertyBinding* m_Binding;
};

RectTransformBindingAdapter* s_Adapter = nullptr;

void RegisterRectTransformBinding(const ObjectTypeInfo* type, int32_t kind, RectTransformPropertyBinding* binding)
{
    GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache();
    // Leaves early without touching an adapter that an earlier call registered.
    if (cache == nullptr || binding == nullptr)
        return;
    if (s_Adapter != nullptr)
    {
        cache->UnregisterBinding(kind);
        delete s_Adapter;
    }
    s_Adapter = new RectTransformBindingAdapter(binding);
    cache->RegisterBinding(type, kind, s_Adapter);
}
} // namespace

void InstallRectTransformBindingAdapter()
{
    GetRectTransformHooks().registerAnimationBinding = &RegisterRectTransformBinding;
}

void RemoveRectTransformBindingAdapter()
{
    // Clears the hook only if it is still this one, so a function set by someone else stays.
    if (GetRectTransformHooks().registerAnimationBinding == &RegisterRectTransformBinding)
        GetRectTransformHooks().registerAnimationBinding = nullptr;
    // Null when the hook was never called with both a cache and a binding present.
    if (s_Adapter == nullptr)
        return;
    // With the cache already gone there is no entry to withdraw, and the adapter is just freed.
    if (GenericAnimationBindingCache* cache = GetGenericAnimationBindingCache())
        cache->UnregisterBinding(RectTransformPropertyBinding::kBindingKind);
    delete s_Adapter;
    s_Adapter = nullptr;
}
