// The addition half of the component rules, and game object creation.
#include "Runtime/Objects/GameObjects/ComponentAddition.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Objects/GameObjects/ComponentRequirements.h"
#include "Runtime/Objects/GameObjects/ComponentRuleTables.h"
#include "Runtime/Objects/GameObjects/ComponentScriptRules.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/TransformAccess.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

MessageDescriptor kDidAddComponentMessage("OnDidAddComponent", 0, Orvix::Component::GetClassTypeRecord());

namespace
{
enum
{
    // Components added while the game runs awaken like clones.
    kAwakeAddedAtRunTime = kAwakeCloned,
    // Hide flag 8: a generated prefab that only an asset postprocessor may change.
    kHideFlagNotEditable = 8,
};

typedef dynamic_array<const ObjectTypeInfo*> TypeList;

// A class with the script class of a behaviour (null for anything else).
struct RequestedComponent
{
    const ObjectTypeInfo* type;
    KestromClass* script;
};
typedef dynamic_array<RequestedComponent> RequestList;

// One request: every component accepted so far, and what will be created, in order.
struct AdditionRequest
{
    RequestList pending{kMemTempAlloc};
    RequestList additions{kMemTempAlloc};
};

bool Refuse(core::string* error, const core::string& text)
{
    if (error != nullptr)
        error->append(text);
    return false;
}

bool AnyDerivesFrom(const RequestList& requests, const ObjectTypeInfo* base)
{
    for (const RequestedComponent& request : requests)
    {
        if (request.type->IsDerivedFrom(base))
            return true;
    }
    return false;
}

bool IsPendingOrPresent(const GameObject& gameObject, const AdditionRequest& request, const ObjectTypeInfo* type)
{
    return gameObject.HasComponentOfType(type) || AnyDerivesFrom(request.pending, type);
}

core::string ConcreteDescendantNames(const ObjectTypeInfo* type)
{
    TypeList derived(kMemTempAlloc);
    FindAllDerivedTypes(type, derived, true);
    core::string names;
    for (const ObjectTypeInfo* each : derived)
    {
        if (!names.empty())
            names.append(" or ");
        names.append(FormatString("'%s'", each->className));
    }
    return names;
}

bool CheckAddition(GameObject& gameObject, const ObjectTypeInfo* type, KestromClass* script, AdditionRequest& request,
                   core::string* error);

// The script asset's validity code as a refusal text; empty when accepted.
core::string ScriptRefusal(int32_t validity, bool isEditorScript, const char* className)
{
    if (validity == ComponentScriptRules::kScriptValid || validity == ComponentScriptRules::kNoScriptAsset)
        return core::string();
    if (validity == ComponentScriptRules::kScriptNameMismatch)
        return FormatString("Can't add script behaviour %s. The scripts file name does not match the name of the "
                            "class defined in the script!",
                            className);
    if (isEditorScript)
        return FormatString("Can't add script behaviour %s because it is an editor script. To attach a script it "
                            "needs to be outside the 'Editor' folder.",
                            className);
    if (validity == ComponentScriptRules::kScriptInterface)
        return FormatString("Can't add script behaviour %s. The script can't be an interface!", className);
    if (validity == ComponentScriptRules::kScriptAbstract)
        return FormatString("Can't add script behaviour %s. The script class can't be abstract!", className);
    if (validity == ComponentScriptRules::kScriptNotCompiled)
        return FormatString("Script %s has not finished compilation yet. Please wait until compilation of the script "
                            "has finished and try again.",
                            className);
    if (validity == ComponentScriptRules::kScriptGeneric)
        return FormatString("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", className);
    return FormatString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", className);
}

// The managed class of a pending entry: its script, else the class of its native type.
KestromClass* ClassOfRequest(ComponentScriptRules& rules, const RequestedComponent& request)
{
    return request.script != nullptr ? request.script : rules.GetClassOfNativeType(request.type);
}

bool HasComponentOfClass(ComponentScriptRules& rules, const GameObject& gameObject, const AdditionRequest& request,
                         KestromClass* base)
{
    for (const RequestedComponent& pending : request.pending)
    {
        KestromClass* klass = ClassOfRequest(rules, pending);
        if (klass != nullptr && rules.IsSameOrSubclass(klass, base))
            return true;
    }
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Orvix::Component* component = gameObject.GetComponentAt(i);
        KestromClass* klass = component != nullptr ? rules.GetComponentClass(*component) : nullptr;
        if (klass != nullptr && rules.IsSameOrSubclass(klass, base))
            return true;
    }
    return false;
}

bool IsEngineNamespace(const char* name)
{
    static const char kEngine[] = "OrvixEngine";
    const size_t length = sizeof(kEngine) - 1;
    return name != nullptr && strncmp(name, kEngine, length) == 0 && (name[length] == '\0' || name[length] == '.');
}

// The requirement test of a type found for a requirement: abstract, then the full check.
bool CheckRequirement(GameObject& gameObject, const ObjectTypeInfo* required, KestromClass* script,
                      AdditionRequest& request, core::string* error)
{
    if (required->isAbstract)
        return Refuse(error, FormatString("Adding component failed. Add required component of type %s to the game "
                                          "object '%s' first.",
                                          ConcreteDescendantNames(required).c_str(), gameObject.GetName()));
    return CheckAddition(gameObject, required, script, request, error);
}

// A script behaviour: its script, the disallow-multiple attribute and the
// components its attributes require.
bool CheckScriptAddition(ComponentScriptRules& rules, GameObject& gameObject, KestromClass* script,
                         AdditionRequest& request, core::string* error)
{
    const char* className = rules.GetClassName(script);
    bool isEditorScript = false;
    const int32_t validity = rules.CheckScript(script, isEditorScript);
    const core::string refusal = ScriptRefusal(validity, isEditorScript, className);
    if (!refusal.empty())
        return Refuse(error, refusal);

    if (KestromClass* disallowed = rules.GetParentTypeDisallowingMultipleInclusion(script))
    {
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const Orvix::Component* component = gameObject.GetComponentAt(i);
            KestromClass* existing = component != nullptr ? rules.GetComponentClass(*component) : nullptr;
            if (existing == nullptr || !rules.IsSameOrSubclass(existing, disallowed))
                continue;
            if (existing == disallowed)
                return Refuse(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game "
                                                  "object!",
                                                  className, gameObject.GetName(), rules.GetClassName(existing)));
            return Refuse(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game "
                                              "object!\nA GameObject can only contain one '%s' component.",
                                              className, gameObject.GetName(), rules.GetClassName(existing),
                                              rules.GetClassName(disallowed)));
        }
    }

    dynamic_array<KestromClass*> required(kMemTempAlloc);
    rules.GetRequiredComponents(script, required);
    const ObjectTypeInfo* behaviourType = FindTypeByName("MonoBehaviour");
    for (KestromClass* requiredClass : required)
    {
        if (requiredClass == nullptr || HasComponentOfClass(rules, gameObject, request, requiredClass))
            continue;
        const ObjectTypeInfo* native = nullptr;
        if (IsEngineNamespace(rules.GetNamespace(requiredClass)))
        {
            native = FindTypeByName(rules.GetClassName(requiredClass));
            if (native != nullptr && !native->IsDerivedFrom(Orvix::Component::GetClassTypeRecord()))
                native = nullptr;
        }
        if (native != nullptr)
        {
            if (!CheckRequirement(gameObject, native, nullptr, request, error))
                return false;
            continue;
        }
        if (behaviourType == nullptr || !rules.HasScriptAsset(requiredClass))
            continue;
        if (!CheckRequirement(gameObject, behaviourType, requiredClass, request, error))
            return false;
    }
    return true;
}

bool CheckAddition(GameObject& gameObject, const ObjectTypeInfo* type, KestromClass* script, AdditionRequest& request,
                   core::string* error)
{
    const char* typeName = type->className;
    const char* objectName = gameObject.GetName();
    if (gameObject.IsBeingDestroyed())
        return Refuse(error, "Can't add component to object that is being destroyed.");
    if (!type->IsDerivedFrom(Orvix::Component::GetClassTypeRecord()))
        return Refuse(error, FormatString("Can't add component because '%s' is not derived from Component.", typeName));

    const ComponentTypeSet& conflicts = GetConflictingComponents(type);
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Orvix::Component* existing = gameObject.GetComponentAt(i);
        if (existing == nullptr)
            continue;
        for (const ObjectTypeInfo* conflict : conflicts)
        {
            if (existing->IsDerivedFrom(conflict))
                return Refuse(error, FormatString("Can't add component '%s' to %s because it conflicts with the "
                                                  "existing '%s' derived component!",
                                                  typeName, objectName, existing->GetTypeRecord()->className));
        }
    }
    for (const ObjectTypeInfo* conflict : conflicts)
    {
        if (AnyDerivesFrom(request.pending, conflict))
            return Refuse(error,
                          FormatString("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                       "component!",
                                       typeName, objectName, conflict->className));
    }
    if (gameObject.HasComponentOfType(type) && !IsComponentAllowedMultipleTimes(type))
        return Refuse(error, FormatString("Can't add component '%s' to %s because such a component is already added "
                                          "to the game object!",
                                          typeName, objectName));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagNotEditable) != 0)
        return Refuse(error, FormatString("Can't add component '%s' to %s because the game object is a generated "
                                          "prefab and can only be modified through an AssetPostprocessor.",
                                          typeName, objectName));
    if (type->isAbstract)
        return Refuse(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component "
                                          "of type that is derived from '%s' instead.",
                                          typeName, typeName));

    request.pending.push_back(RequestedComponent{type, script});
    for (const ObjectTypeInfo* required : GetRequiredComponents(type))
    {
        if (IsPendingOrPresent(gameObject, request, required))
            continue;
        if (!CheckRequirement(gameObject, required, nullptr, request, error))
            return false;
    }
    ComponentScriptRules* rules = GetComponentScriptRules();
    if (rules != nullptr && script != nullptr && type == FindTypeByName("MonoBehaviour") &&
        !CheckScriptAddition(*rules, gameObject, script, request, error))
        return false;
    request.additions.push_back(RequestedComponent{type, script});
    return true;
}

void SendDidAddComponent(GameObject& gameObject, Orvix::Component* component)
{
    // Numbered with the engine's messages; a list built without it has no receivers.
    if (kDidAddComponentMessage.messageID < 0)
        return;
    MessageData data;
    data.SetData<Orvix::Component*>(component, Orvix::Component::GetClassTypeRecord());
    gameObject.SendMessage(kDidAddComponentMessage, data);
}

Orvix::Component* CreateComponentObject(const ObjectTypeInfo* type, core::string* error)
{
    Object* object = Object::Produce(type, type, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        Refuse(error, FormatString("Failure to create component of type '%s' (0x%08X)", type->className,
                                   uint32_t(type->classID)));
    return static_cast<Orvix::Component*>(object);
}

bool IsTransformType(const ObjectTypeInfo* type)
{
    TransformAccess* access = GetTransformAccess();
    return access != nullptr && access->GetTransformType() != nullptr &&
           type->IsDerivedFrom(access->GetTransformType());
}

// Attached without awakening; the caller finishes. A transform goes first.
void Attach(GameObject& gameObject, Orvix::Component* component, bool first)
{
    gameObject.AddComponentToList(component);
    if (first)
    {
        GameObject::ComponentList& list = gameObject.GetComponentListInternal();
        std::rotate(list.begin(), list.end() - 1, list.end());
    }
    component->SetHideFlags(gameObject.GetHideFlags());
    gameObject.UpdateMessageMask();
}

Orvix::Component* AddComponentInternal(GameObject& gameObject, const ObjectTypeInfo* type, KestromClass* script,
                                       core::string* error)
{
    const bool isTransform = IsTransformType(type);
    if (isTransform && type == GetTransformAccess()->GetTransformType() &&
        gameObject.GetTransformComponent() != nullptr)
    {
        Refuse(error, FormatString("Can't add a %s component because one is already added.", "Transform"));
        return nullptr;
    }
    Orvix::Component* component = CreateComponentObject(type, error);
    if (component == nullptr)
        return nullptr;
    if (isTransform && gameObject.GetTransformComponent() != nullptr)
    {
        // Takes over the old transform's place, children and slot, and is
        // awakened there; the old one goes.
        gameObject.ReplaceTransform(component);
        SendDidAddComponent(gameObject, component);
        return component;
    }
    Attach(gameObject, component, isTransform);
    ComponentScriptRules* rules = GetComponentScriptRules();
    // The script's own code runs here and may destroy the behaviour again.
    if (rules != nullptr && script != nullptr && !rules->AttachScript(*component, script))
        return nullptr;
    component->SetDefaultValues();
    component->ResetFromContext();
    SendDidAddComponent(gameObject, component);
    component->AwakeAfterLoad(kAwakeAddedAtRunTime);
    return component;
}

core::string NameWithoutEnginePrefix(const char* name)
{
    static const char kPrefix[] = "OrvixEngine.";
    const size_t prefixLength = sizeof(kPrefix) - 1;
    if (strncmp(name, kPrefix, prefixLength) == 0)
        name += prefixLength;
    return core::string(name);
}

void AddComponentList(GameObject& gameObject, const char* firstName, va_list names)
{
    for (const char* name = firstName; name != nullptr; name = va_arg(names, const char*))
    {
        core::string error;
        if (AddComponentByName(gameObject, name, &error) == nullptr)
            ErrorStringObject(error.c_str(), gameObject.GetInstanceID());
    }
}

GameObject* NewGameObject(const char* name, bool activate, bool setHideFlags, uint32_t hideFlags,
                          const char* firstComponent, va_list names)
{
    GameObject* gameObject = static_cast<GameObject*>(Object::Produce(
        GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    if (gameObject == nullptr)
        return nullptr;
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeAddedAtRunTime);
    if (activate)
        gameObject->Activate();
    AddComponentList(*gameObject, firstComponent, names);
    return gameObject;
}
} // namespace

bool CanAddComponent(GameObject& gameObject, const ObjectTypeInfo* type, core::string* error)
{
    if (type == nullptr)
        return Refuse(error, "Can't add component because class '(null)' doesn't exist!");
    AdditionRequest request;
    return CheckAddition(gameObject, type, nullptr, request, error);
}

Orvix::Component* AddComponent(GameObject& gameObject, const ObjectTypeInfo* type, core::string* error)
{
    return AddComponent(gameObject, type, nullptr, error);
}

Orvix::Component* AddComponent(GameObject& gameObject, const ObjectTypeInfo* type, KestromClass* script,
                               core::string* error)
{
    if (type == nullptr)
    {
        Refuse(error, "Can't add component because class '(null)' doesn't exist!");
        return nullptr;
    }
    AdditionRequest request;
    if (!CheckAddition(gameObject, type, script, request, error) || request.additions.empty())
        return nullptr;
    Orvix::Component* last = nullptr;
    for (const RequestedComponent& addition : request.additions)
        last = AddComponentInternal(gameObject, addition.type, addition.script, error);
    return last;
}

Orvix::Component* AddComponentUnchecked(GameObject& gameObject, const ObjectTypeInfo* type)
{
    Orvix::Component* component = CreateComponentObject(type, nullptr);
    if (component == nullptr)
        return nullptr;
    Attach(gameObject, component, false);
    component->SetDefaultValues();
    component->ResetFromContext();
    component->AwakeAfterLoad(kAwakeAddedAtRunTime);
    return component;
}

Orvix::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error)
{
    const core::string name = NameWithoutEnginePrefix(className != nullptr ? className : "");
    const ObjectTypeInfo* type = FindTypeByName(name.c_str());
    if (type != nullptr && type->IsDerivedFrom(Orvix::Component::GetClassTypeRecord()))
        return AddComponent(gameObject, type, error);
    ComponentScriptRules* rules = GetComponentScriptRules();
    const ObjectTypeInfo* behaviourType = FindTypeByName("MonoBehaviour");
    if (KestromClass* script = rules != nullptr && behaviourType != nullptr ? rules->FindScriptClass(name.c_str())
                                                                            : nullptr)
        return AddComponent(gameObject, behaviourType, script, error);
    if (type != nullptr)
        Refuse(error, FormatString("Can't add component because '%s' is not derived from Component.", name.c_str()));
    else
        Refuse(error, FormatString("Can't add component because class '%s' doesn't exist!", name.c_str()));
    return nullptr;
}

void AddComponentsByName(GameObject& gameObject, const char* firstName, ...)
{
    va_list names;
    va_start(names, firstName);
    AddComponentList(gameObject, firstName, names);
    va_end(names);
}

GameObject* CreateGameObject(const char* name, const char* firstComponent, ...)
{
    va_list names;
    va_start(names, firstComponent);
    GameObject* gameObject = NewGameObject(name, true, false, 0, firstComponent, names);
    va_end(names);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          const char* firstComponent, ...)
{
    va_list names;
    va_start(names, firstComponent);
    GameObject* gameObject = NewGameObject(name, activate, true, hideFlags, firstComponent, names);
    va_end(names);
    return gameObject;
}
