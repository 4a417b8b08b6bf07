// Script behaviours under the component rules.
#include "Runtime/Mono/Bindings/ScriptComponentRules.h"

#include <unordered_map>

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Scripts/ManagedAttributeManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/GameObjects/ComponentScriptRules.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// The script of a class that has none listed, made on its first addition and reused while it
// lives: a behaviour names its class through its script, and that is what a copy of the
// behaviour (Instantiate) carries over.
MonoScript* ScriptMadeForClass(KestromClass* scriptClass)
{
    static std::unordered_map<KestromClass*, int32_t> s_MadeScripts;
    auto found = s_MadeScripts.find(scriptClass);
    if (found != s_MadeScripts.end())
    {
        MonoScript* made = dynamic_object_cast<MonoScript>(Object::IDToPointer(found->second));
        // A runtime started again may hand out the same class record for another class.
        if (made != nullptr && made->GetClass() == scriptClass)
            return made;
    }
    MonoScript* made = CreateMonoScriptForClass(scriptClass);
    if (made == nullptr)
        return nullptr;
    if (made->GetClass() != scriptClass)
    {
        // The scripting manager cannot name the class from the script (no such image loaded):
        // the behaviour keeps its class without a script.
        DestroyObjectImmediate(made, false);
        return nullptr;
    }
    s_MadeScripts[scriptClass] = made->GetInstanceID();
    return made;
}

class ScriptRules final : public ComponentScriptRules
{
public:
    int32_t CheckScript(KestromClass* scriptClass, bool& isEditorScript) override
    {
        isEditorScript = false;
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
        return scriptClass == base || ScriptingClassIsSubclassOf(scriptClass, base);
    }
    KestromClass* GetParentTypeDisallowingMultipleInclusion(KestromClass* scriptClass) override
    {
        return ManagedAttributeManager().GetParentTypeDisallowingMultipleInclusion(scriptClass);
    }
    void GetRequiredComponents(KestromClass* scriptClass, dynamic_array<KestromClass*>& types) override
    {
        ScriptingArrayPtr required = ManagedAttributeManager().GetRequiredComponents(scriptClass);
        const uint32_t count = GetScriptingArraySizeOrZero(required);
        for (uint32_t i = 0; i < count; ++i)
        {
            ScriptingObjectPtr type =
                *static_cast<ScriptingObjectPtr*>(GetScriptingArrayElementPtr(required, i, sizeof(ScriptingObjectPtr)));
            types.push_back(type != nullptr ? GetScriptingClassFromSystemType(type) : nullptr);
        }
    }
    KestromClass* GetComponentClass(const Orvix::Component& component) override
    {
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
        return script != nullptr ? script->GetClass() : nullptr;
    }
    bool HasScriptAsset(KestromClass*) override { return true; }
    bool AttachScript(Orvix::Component& component, KestromClass* scriptClass) override
    {
        MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&component);
        if (behaviour == nullptr)
            return false;
        const int32_t instanceID = behaviour->GetInstanceID();
        MonoScript* made = FindMonoScriptForClass(scriptClass) == nullptr ? ScriptMadeForClass(scriptClass) : nullptr;
        if (made != nullptr)
            behaviour->SetScript(made->GetInstanceID(), nullptr);
        else
            behaviour->SetScriptFromClass(scriptClass, nullptr);
        return Object::IDToPointer(instanceID) != nullptr;
    }
};
} // namespace

ComponentScriptRules* GetScriptComponentRules()
{
    static ScriptRules s_Rules;
    return &s_Rules;
}

ComponentScriptRules* InstallScriptComponentRules()
{
    return SetComponentScriptRules(GetScriptComponentRules());
}
