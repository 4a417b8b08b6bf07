// Script behaviours under the component rules.
#include "Runtime/Mono/Bindings/ScriptComponentRules.h"

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Scripts/ManagedAttributeManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/GameObjects/ComponentScriptRules.h"

namespace
{
// Holds no state: each answer comes from the arguments, the class API, the attribute manager or
// the script registry, so a single shared instance is enough.
class ScriptRules final : public ComponentScriptRules
{
public:
    int32_t CheckScript(KestromClass* scriptClass, bool& isEditorScript) override
    {
        isEditorScript = false;
        // Interfaces are tested before abstract classes because CLI metadata marks an interface as
        // abstract too; in the other order an interface could be reported as kScriptAbstract. The
        // first test that matches decides the result.
        if (ScriptingClassIsInterface(scriptClass))
            return kScriptInterface;
        if (ScriptingClassIsAbstract(scriptClass))
            return kScriptAbstract;
        if (ScriptingClassIsGeneric(scriptClass))
            return kScriptGeneric;
        return kScriptValid;
    }
    const char* GetClassName(KestromClass* scriptClass) override { return GetScriptingClassName(scriptClass); }
    const char* GetNamespace(KestromClass* scriptClass) override { return GetScriptingClassNamespace(scriptClass); }
    bool IsSameOrSubclass(KestromClass* scriptClass, KestromClass* base) override
    {
        // The equality test makes the answer for a class and itself independent of how the
        // subclass helper treats that case.
        return scriptClass == base || ScriptingClassIsSubclassOf(scriptClass, base);
    }
    KestromClass* GetParentTypeDisallowingMultipleInclusion(KestromClass* scriptClass) override
    {
        return ManagedAttributeManager().GetParentTypeDisallowingMultipleInclusion(scriptClass);
    }
    void GetRequiredComponents(KestromClass* scriptClass, dynamic_array<KestromClass*>& types) override
    {
        ScriptingArrayPtr required = ManagedAttributeManager().GetRequiredComponents(scriptClass);
        // A null array counts as zero elements, so a class without requirements adds nothing.
        // Results are appended to the list; whatever it already held stays.
        const uint32_t count = GetScriptingArraySizeOrZero(required);
        for (uint32_t i = 0; i < count; ++i)
        {
            ScriptingObjectPtr type =
                *static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(required, i, sizeof(ScriptingObjectPtr)));
            // A null entry is kept as a null class instead of being skipped, so positions are
            // preserved: A, null, B appends three items. Callers must expect nulls in the list.
            types.push_back(type != nullptr ? GetScriptingClassFromSystemType(type) : nullptr);
        }
    }
    KestromClass* GetComponentClass(const Orvix::Component& component) override
    {
        // Script behaviours share one native type, so a lookup by native type could not tell their
        // scripts apart; the behaviour is asked for its script class instead. The const_cast only
        // satisfies the cast helper, and the component is not changed here.
        if (const MonoBehaviour* behaviour =
                dynamic_object_cast<MonoBehaviour>(const_cast<Orvix::Component*>(&component)))
            return behaviour->GetClass();
        return GetScriptingClassForNativeType(component.GetTypeRecord());
    }
    KestromClass* GetClassOfNativeType(const ObjectTypeInfo* type) override
    {
        return GetScriptingClassForNativeType(type);
    }
    KestromClass* FindScriptClass(const char* name) override
    {
        MonoScript* script = FindMonoScriptByClassName(core::string(name));
        // A name without a script gives null, and so does a script that has no class, so callers
        // cannot tell the two apart.
        return script != nullptr ? script->GetClass() : nullptr;
    }
    bool HasScriptAsset(KestromClass*) override { return true; }
    bool AttachScript(Orvix::Component& component, KestromClass* scriptClass) override
    {
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&component);
        if (behaviour == nullptr)
            return false;
        // The ID is read first because setting the script can run managed code that destroys the
        // behaviour. After that the pointer must not be used, so survival is checked by looking
        // the ID up again; true means the component still exists.
        const int32_t instanceID = behaviour->GetInstanceID();
        behaviour->SetScriptFromClass(scriptClass, nullptr);
        return Object::IDToPointer(instanceID) != nullptr;
    }
};
} // namespace

ComponentScriptRules* GetScriptComponentRules()
{
    // Built on the first call and the same object from then on, so installing the rules again only
    // sets the same pointer.
    static ScriptRules s_Rules;
    return &s_Rules;
}

ComponentScriptRules* InstallScriptComponentRules()
{
    return SetComponentScriptRules(GetScriptComponentRules());
}
