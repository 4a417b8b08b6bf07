// Script caches: classification, the checked method table, references.
#include "Runtime/Mono/Scripts/MonoScriptCache.h"

#include <map>
#include <string>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/Scripts/ManagedAttributeManager.h"
#include "Runtime/Mono/Scripts/ScriptCacheMap.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/ObjectTypeInfo.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

namespace
{
// Builds the record for a script class: it classifies the class, gathers its instance methods by
// name and stores those with an acceptable signature in a table indexed by slot. CreateScriptCache
// runs these steps in that order, and a rejected method leaves its slot null.
// GetOrCreateScriptCache wraps this in the manager's map and lock so that holders share one
// record, while acquire and release count the holders. The slot descriptions and the callback list
// are global and are read while a record is built, so changing them affects only records built
// afterwards.
const char* const kScriptCacheFile = "Runtime/Mono/MonoScriptCache";
const int32_t kScriptCompileErrorMode = 0x804;

// A null name makes the slot skipped. A null checker means the default rules: no parameters, and
// no coroutine except in the two coroutine slots.
struct SlotInfo
{
    const char* name;
    ScriptMethodChecker checker;
};

// Declared ahead because the table below takes their addresses.
ScriptingMethodPtr CheckRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
ScriptingMethodPtr CheckSerializeNetView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
ScriptingMethodPtr CheckNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
ScriptingMethodPtr CheckAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);

// The position in this array is the ScriptMethodSlot value, so entries can't be reordered on their
// own. Start and Main are listed twice, at 5 and 11 and at 6 and 12, the second time as coroutine
// slots. Slots 22 to 28 have no entry here and stay nameless until RegisterScriptMethodSlot fills
// them.
SlotInfo s_Slots[kFixedMethodSlotCount] = {
    {"Update", nullptr},
    {"LateUpdate", nullptr},
    {"FixedUpdate", nullptr},
    {"Awake", nullptr},
    {"__internalAwake", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderObject", nullptr},
    {"OnEnable", nullptr},
    {"OnDisable", nullptr},
    {"OnDisableINTERNAL", nullptr},
    {"Start", nullptr},
    {"Main", nullptr},
    {"OnRenderImage", &CheckRenderImage},
    {"OnDrawGizmos", nullptr},
    {"OnGUI", nullptr},
    {"OnValidate", nullptr},
    {"OnSerializeNetworkView", &CheckSerializeNetView},
    {"OnNetworkInstantiate", &CheckNetworkInstantiate},
    {"OnDestroy", nullptr},
    {"OnAudioFilterRead", &CheckAudioFilterRead},
    {"OnDidApplyAnimationProperties", nullptr},
};

dynamic_array<ScriptCacheCreatedCallback>& CreatedCallbacks()
{
    // Built on first use, so a callback can be registered during static initialisation whatever
    // order the source files are initialised in.
    static dynamic_array<ScriptCacheCreatedCallback> s_Callbacks(kMemScriptManager);
    return s_Callbacks;
}

int32_t ManagerInstanceID()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void ReportScriptError(const core::string& text, Object* context)
{
    LogMessage(text.c_str(), 0, kScriptCacheFile, 0, kScriptCompileErrorMode,
               context != nullptr ? context->GetInstanceID() : 0, ManagerInstanceID());
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    return GetScriptingClassFromType(GetScriptingMethodParameterType(method, index));
}

ScriptingMethodPtr CheckRenderImage(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const ScriptingClassPtr expected[2] = {GetCoreScriptingClasses().renderTexture,
                                           GetCoreScriptingClasses().renderTexture};
    return CheckMethodSignature(method, klass, expected, 2, context) ? method : nullptr;
}

ScriptingMethodPtr CheckSerializeNetView(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const ScriptingClassPtr expected[2] = {GetCoreScriptingClasses().bitStream,
                                           GetCoreScriptingClasses().networkMessageInfo};
    // The handler may take the stream alone or the stream and the message info. Any other count,
    // such as 0 or 3, is checked against two and reported as needing exactly 2 parameters.
    const int32_t count = GetScriptingMethodParameterCount(method) == 1 ? 1 : 2;
    return CheckMethodSignature(method, klass, expected, count, context) ? method : nullptr;
}

ScriptingMethodPtr CheckNetworkInstantiate(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const ScriptingClassPtr expected[1] = {GetCoreScriptingClasses().networkMessageInfo};
    return CheckMethodSignature(method, klass, expected, 1, context) ? method : nullptr;
}

ScriptingMethodPtr CheckAudioFilterRead(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context)
{
    const ScriptingClassPtr expected[2] = {GetCommonScriptingClasses().floatSingleArray,
                                           GetCommonScriptingClasses().int32};
    return CheckMethodSignature(method, klass, expected, 2, context) ? method : nullptr;
}

int32_t Classify(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return kScriptTypeMissing;
    // The order of tests decides the answer: an abstract class derived from MonoBehaviour is
    // reported as abstract (-4), not as a MonoBehaviour (0).
    if (ScriptingClassIsAbstract(klass))
        return kScriptTypeClassIsAbstract;
    // An inflated class is a generic one with its type arguments filled in; it is refused just
    // like the open form.
    if (ScriptingClassIsGeneric(klass) || ScriptingClassIsInflated(klass))
        return kScriptTypeClassIsGeneric;
    const ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    if (classes.monoBehaviour != nullptr && ScriptingClassHasParent(klass, classes.monoBehaviour))
        return kScriptTypeMonoBehaviour;
    if (classes.scriptableObject != nullptr && ScriptingClassHasParent(klass, classes.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}

// Instance methods by name: the first of a name in the most derived class
// that declares one.
typedef std::map<std::string, ScriptingMethodPtr> MethodsByName;
void GatherMethods(ScriptingClassPtr klass, MethodsByName& byName)
{
    dynamic_array<ScriptingMethodPtr> all(kMemTempAlloc);
    ScriptingClassPtr stop = GetManagedSerializationClasses().engineObject;
    for (ScriptingClassPtr k = klass; k != nullptr; k = GetScriptingClassParent(k))
    {
        GetScriptingClassMethods(k, all);
        // Tested after the methods are taken, so engineObject's own methods are included and those
        // of its parents are not.
        if (k == stop)
            break;
    }
    // The list runs from the derived class to its bases, so going backwards lets derived methods
    // overwrite inherited ones. With Update in the class and Update and Start in its base, the
    // base's Start and Update are written first, then the class's Update replaces the base's.
    for (size_t i = all.size(); i-- > 0;)
        if (ScriptingMethodIsInstance(all[i]))
            byName[GetScriptingMethodName(all[i])] = all[i];
}

ScriptingMethodPtr Find(const MethodsByName& byName, const char* name)
{
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

void FillFixedSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* context)
{
    const char* className = GetScriptingClassName(cache.klass);
    for (int32_t slot = 0; slot < kFixedMethodSlotCount; ++slot)
    {
        if (s_Slots[slot].name == nullptr)
            continue;
        ScriptingMethodPtr method = Find(byName, s_Slots[slot].name);
        if (method == nullptr)
            continue;
        if (s_Slots[slot].checker != nullptr)
        {
            // The checker's answer is final, null included; the parameter and coroutine tests
            // below are not applied to such slots.
            cache.methods[slot] = s_Slots[slot].checker(method, cache.klass, context);
            continue;
        }
        if (GetScriptingMethodParameterCount(method) > 0)
        {
            ReportScriptError(FormatString("Script error (%s): %s() can not take parameters.", className, s_Slots[slot].name),
                              context);
            continue;
        }
        // Start is looked up for slot 5 and again for slot 11. One returning an enumerator is
        // passed over silently at 5 and kept at 11, while an enumerator Update is reported and
        // dropped. A plain Start passes this test both times and is stored in both slots.
        if (ScriptMethodReturnsEnumerator(method))
        {
            if (slot == kSlotCoroutineStart || slot == kSlotCoroutineMain)
                cache.methods[slot] = method;
            else if (slot != kSlotStart && slot != kSlotMain)
                ReportScriptError(
                    FormatString("Script error (%s): %s() can not be a coroutine.", className, s_Slots[slot].name), context);
            continue;
        }
        cache.methods[slot] = method;
    }
}

bool InSubtree(const ObjectTypeInfo* type, const ObjectTypeInfo* root)
{
    // Relies on a type's descendants being numbered right after it. A root at index 10 with a
    // descendantCount of 4 covers 10 to 13, differences 0 to 3, so the count includes the root
    // itself.
    return type != nullptr && root != nullptr && type->runtimeTypeIndex - root->runtimeTypeIndex < root->descendantCount;
}

bool AcceptsMessageParameter(const MessageDescriptor& message, ScriptingClassPtr parameter)
{
    // Must not be null, since its size is read below; FillMessageSlots rules that out before
    // calling.
    const ObjectTypeInfo* type = message.parameterType;
    // A match by class name is enough, but a mismatch is not a refusal: the tests below still get
    // their turn.
    if (message.scriptParameterName != nullptr)
    {
        ScriptingImagePtr core = GetCommonScriptingClasses().engineCoreModuleImage;
        if (core != nullptr &&
            GetScriptingClassFromImage(core, "OrvixEngine", message.scriptParameterName) == parameter)
            return true;
    }
    // A parameter of type object takes any message value. The null test keeps an unresolved
    // parameter from matching an unset systemObject.
    if (parameter != nullptr && parameter == GetCommonScriptingClasses().systemObject)
        return true;
    if (type == &PseudoTypes::MonoObject)
        return true;
    // A type of size 0 has to match exactly, with no allowance for base classes.
    if (type->size == 0)
        return FindNativeTypeForScriptingClass(parameter) == type;
    // The message's type must lie at or below the parameter's. A handler may thus declare the type
    // that is sent or a native base of it, but not a more derived one.
    return InSubtree(type, FindNativeTypeForManagedClass(parameter));
}

void FillMessageSlots(MonoScriptCache& cache, const MethodsByName& byName, Object* context)
{
    const MessageDescriptorList& messages = GetMessageDescriptorList();
    const char* className = GetScriptingClassName(cache.klass);
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const MessageDescriptor& message = *messages[i];
        // Skipped messages still use up their index, so the slot of a later message does not
        // shift.
        if ((message.options & kSendToScripts) == 0)
            continue;
        ScriptingMethodPtr method = Find(byName, message.messageName);
        if (method == nullptr)
            continue;
        // This only warns; the handler is still checked and stored like the others.
        if (std::string(message.messageName) == "OnLevelWasLoaded")
            LogMessage(FormatString("%s was found on %s\n%s", message.messageName, className,
                              "This message has been deprecated and will be removed in a later version of Orvix.\n"
                              "Add a delegate to SceneManager.sceneLoaded instead to get notifications after scene "
                              "loading has completed")
                           .c_str(),
                       0, "", 0, kLogModeWarning, context != nullptr ? context->GetInstanceID() : 0);
        const int32_t parameters = GetScriptingMethodParameterCount(method);
        const char* problem = nullptr;
        // Owns the text that problem may point to, so it has to live until the report below.
        core::string typeProblem;
        // A handler without parameters passes for any message. The test for a message with no
        // parameter type must come before AcceptsMessageParameter, which reads through that type.
        if (parameters >= 2)
            problem = "The message must have 0 or 1 parameters.\n";
        else if (parameters == 1 && message.parameterType == nullptr)
            problem = "The message may not have any parameters.\n";
        else if (parameters == 1 && !AcceptsMessageParameter(message, ParameterClass(method, 0)))
        {
            typeProblem = FormatString("This message parameter has to be of type: %s\n", message.parameterType->className);
            problem = typeProblem.c_str();
        }
        if (problem != nullptr)
        {
            ReportScriptError(FormatString("Script error: %s\n%sThe message will be ignored.", message.messageName, problem),
                              context);
            continue;
        }
        // The slot is 29 plus the message's position in the list: position 3 lands in slot 32.
        cache.methods[kFixedMethodSlotCount + i] = method;
    }
}
} // namespace

MonoScriptCache* CreateScriptCache(ScriptingClassPtr klass, Object* context, int32_t executionOrder)
{
    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = klass;
    cache->key = ScriptCacheKey(klass);
    cache->executionOrder = executionOrder;
    cache->commands.klass = klass;
    cache->scriptType = Classify(klass);
    // An unusable class still gets a record, which carries the reason in scriptType. Its method
    // table stays empty, so GetMethod gives null for every slot, and the created callbacks are not
    // run for it.
    if (!ScriptTypeIsValid(cache->scriptType))
        return cache;
    // Sized and nulled before either fill, as both write by index. The size is fixed here, so a
    // message added to the list later has no slot in this record.
    cache->methods.resize_initialized(kFixedMethodSlotCount + GetMessageDescriptorList().size(), nullptr);
    MethodsByName byName;
    GatherMethods(klass, byName);
    FillFixedSlots(*cache, byName, context);
    FillMessageSlots(*cache, byName, context);
    // Zero counts as "not set": a nonzero order from the caller wins over the attribute, and the
    // attribute is asked only when the caller gives 0.
    if (cache->executionOrder == 0)
        if (ManagedAttributeManager* attributes = GetManagedAttributeManager())
            cache->executionOrder = attributes->GetDefaultExecutionOrderFor(klass);
    // Iterates over a copy, so a callback may register or unregister callbacks without disturbing
    // this loop.
    dynamic_array<ScriptCacheCreatedCallback> callbacks(CreatedCallbacks(), kMemTempAlloc);
    for (ScriptCacheCreatedCallback callback : callbacks)
        callback(*cache);
    return cache;
}

MonoScriptCache* GetOrCreateScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                        int32_t executionOrder)
{
    (void)isEditorScript;
    // With no manager there is nothing to share through: each call builds a separate record whose
    // single reference belongs to the caller.
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
        return CreateScriptCache(klass, context, executionOrder);
    ScriptCacheMap& map = manager->GetScriptCacheMap();
    // Held during creation too, so checkers and created callbacks run under it. They must not
    // acquire or release a script cache, because std::mutex can't be locked again by the same
    // thread.
    std::lock_guard<std::mutex> guard(map.GetLock());
    if (MonoScriptCache* found = map.Find(ScriptCacheKey(klass)))
    {
        // The record is shared, so a nonzero order replaces the value for every holder; 0 leaves
        // the present one.
        if (executionOrder != 0)
            found->executionOrder = executionOrder;
        return found;
    }
    // The new cache's one reference is the map's.
    return map.Register(CreateScriptCache(klass, context, executionOrder));
}

void RetainScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    cache->refCount.fetch_add(1);
    if (MonoManager* manager = GetMonoManagerPtr())
    {
        ScriptCacheMap& map = manager->GetScriptCacheMap();
        std::lock_guard<std::mutex> guard(map.GetLock());
        // Covers a record that was made while there was no manager and so never entered the map.
        if (map.Find(cache->key) == nullptr)
        {
            // The map takes a reference of its own.
            cache->refCount.fetch_add(1);
            map.Register(cache);
        }
    }
}

MonoScriptCache* AcquireScriptCache(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                    int32_t executionOrder)
{
    MonoScriptCache* cache = GetOrCreateScriptCache(klass, isEditorScript, context, executionOrder);
    // With a manager, a new class goes from count 1, the map's, to 2 here, and a second holder
    // makes it 3. Without one the count stays at 1 and that reference is the holder's, so
    // retaining again would leak the record.
    if (GetMonoManagerPtr() == nullptr)
        return cache;
    RetainScriptCache(cache);
    return cache;
}

void ReleaseScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr)
    {
        // fetch_sub returns the value before the subtraction, so 1 means this was the last
        // reference.
        if (cache->refCount.fetch_sub(1) == 1)
            DestroyScriptCache(cache);
        return;
    }
    ScriptCacheMap& map = manager->GetScriptCacheMap();
    std::lock_guard<std::mutex> guard(map.GetLock());
    // Copied while the caller's reference still counts; after the decrement the record is no
    // longer the caller's to read.
    const uint64_t key = cache->key;
    // While the map holds its reference, the last holder takes the count from 2 to 1 and goes on
    // to map.Release. Reaching 0 here means no reference was left, the map's included, so the
    // record is freed directly.
    if (cache->refCount.fetch_sub(1) == 1)
    {
        DestroyScriptCache(cache);
        return;
    }
    map.Release(key);
}

void DestroyScriptCache(MonoScriptCache* cache)
{
    // Comes before the delete because the command slot is a member of the record.
    ReleaseScriptClassCommandSlot(cache->commands);
    delete cache;
}

bool ScriptTypeIsValid(int32_t type)
{
    return type == kScriptTypeMonoBehaviour || type == kScriptTypeScriptableObject ||
           type == kScriptTypeEditorScriptableObject;
}

core::string GetScriptTypeMessage(int32_t type, const char* className)
{
    // A null or empty name is shown as "Unknown".
    const char* name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (type)
    {
    case kScriptTypeNotInitialized:
        return FormatString("The class named '%s' is not yet initialized!", name);
    case kScriptTypeNotDerived:
        return FormatString("The class named '%s' is not derived from MonoBehaviour or ScriptableObject!", name);
    case kScriptTypeClassDoesNotExist:
        return FormatString("The class named '%s' does not exist!", name);
    case kScriptTypeClassIsAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptTypeClassIsInterface:
        return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptTypeClassIsGeneric:
        return FormatString("The class named '%s' is generic. Generic MonoBehaviours are not supported!", name);
    case kScriptTypeMissing:
        return "The referenced script on this Behaviour is missing!";
    // The three valid types end up here, so an empty message means there is nothing to report.
    default:
        return core::string();
    }
}

void RegisterScriptMethodSlot(int32_t index, ScriptMethodChecker checker, const char* name)
{
    if (index < 0 || index >= kFixedMethodSlotCount)
        return;
    // Replaces whatever the slot had, built-in entries included. Only the pointer is kept, so the
    // name must outlive the table; a null name switches the slot off.
    s_Slots[index].name = name;
    s_Slots[index].checker = checker;
}

const char* GetScriptMethodSlotName(int32_t index)
{
    return index >= 0 && index < kFixedMethodSlotCount ? s_Slots[index].name : nullptr;
}

// expected must hold at least count entries. Failure is logged here, so callers only need to drop
// the method.
bool CheckMethodSignature(ScriptingMethodPtr method, ScriptingClassPtr klass, const ScriptingClassPtr* expected,
                          int32_t count, Object* context)
{
    const char* className = GetScriptingClassName(klass);
    const char* methodName = GetScriptingMethodName(method);
    if (GetScriptingMethodParameterCount(method) != count)
    {
        ReportScriptError(FormatString("Script error (%s): %s.\n%sThe function must have exactly %i parameters.\n%s",
                                 className, methodName, "", count, "The function will be ignored."),
                          context);
        return false;
    }
    bool matches = true;
    for (int32_t i = 0; i < count && matches; ++i)
    {
        ScriptingClassPtr parameter = ParameterClass(method, i);
        // The parameter may be object, the expected class or one of its bases, so OnRenderImage
        // may declare a base class of RenderTexture. Where the expected class is null, only object
        // is accepted.
        matches = parameter != nullptr && (parameter == GetCommonScriptingClasses().systemObject ||
                                           (expected[i] != nullptr && (expected[i] == parameter ||
                                                                      ScriptingClassIsSubclassOf(expected[i], parameter))));
    }
    if (matches)
        return true;
    core::string text = FormatString("Script error(%s): %s.\nThe function parameters have to be of type: ", className,
                               methodName);
    // Two expected classes are listed as "A and B."; a null one adds no name.
    for (int32_t i = 0; i < count; ++i)
    {
        text += expected[i] != nullptr ? GetScriptingClassName(expected[i]) : "";
        text += i + 1 < count ? " and " : ".";
    }
    text += "\nThe function will be ignored.";
    ReportScriptError(text, context);
    return false;
}

bool ScriptMethodReturnsEnumerator(ScriptingMethodPtr method)
{
    ScriptingClassPtr returned = GetScriptingClassFromType(GetScriptingMethodReturnType(method));
    // Only IEnumerator itself counts, not a class implementing it. The null test stops an
    // unresolved return type from matching an unset iEnumerator.
    return returned != nullptr && returned == GetCommonScriptingClasses().iEnumerator;
}

ScriptingArrayPtr GetScriptRequiredComponents(ScriptingClassPtr klass)
{
    ManagedAttributeManager* attributes = GetManagedAttributeManager();
    return attributes != nullptr ? attributes->GetRequiredComponents(klass) : nullptr;
}

void RegisterScriptCacheCreatedCallback(ScriptCacheCreatedCallback callback)
{
    // Duplicates are not filtered: a callback registered twice runs twice for each new cache and
    // has to be unregistered twice.
    CreatedCallbacks().push_back(callback);
}

void UnregisterScriptCacheCreatedCallback(ScriptCacheCreatedCallback callback)
{
    dynamic_array<ScriptCacheCreatedCallback>& callbacks = CreatedCallbacks();
    for (size_t i = 0; i < callbacks.size(); ++i)
        if (callbacks[i] == callback)
        {
            // Removes the first match only and returns at once, so the loop never goes on over the
            // shifted list. An unknown callback changes nothing.
            callbacks.erase(callbacks.begin() + i);
            return;
        }
}
