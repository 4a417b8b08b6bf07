// Which fields of a managed class are serialized, in which order, and the
// commands each one gets from the table of the list's kind.
#include "Runtime/Mono/SerializationCommands/SerializationCommandBuilder.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingObjectApi.h"

namespace
{
// Turns a managed class into a flat list of serialization commands. BuildClassCommandList sets up
// the context and BuildSerializationCommands walks the class, base classes first;
// IsSerializableField filters the fields and BuildFieldCommands picks functions from the table. A
// nested class goes through the same walk into a list of its own, which is then appended right
// behind its owner's command, with nestedCommandCount giving the length of that range. The depth
// warning flag travels through the whole recursion, so one build logs at most one warning.
enum : int32_t
{
    kTypeI8 = 10,
    kTypeU8 = 11,
    kTypeValueType = 17,
    kTypeClass = 18,
    kTypeGenericInstance = 21,
    kTypeSZArray = 29,
};
// The access bits hold one number rather than separate flags, so they are masked and compared,
// while the others are tested bit by bit. Flags of 0x16 mean a public static field: 0x16 & 0x7 is
// 6, and 0x10 is set.
enum : int32_t
{
    kFieldAccessMask = 0x7,
    kFieldPublic = 6,
    kFieldStatic = 0x10,
    kFieldInitOnly = 0x20,
    kFieldNotSerialized = 0x80,
};
constexpr uint32_t kClassSerializable = 0x2000;
constexpr uint32_t kFixedBufferMetaFlag = 0x8000000;

// Optional hook; while it is null, log messages get 0 as their context.
ScriptAssetForClassFunction s_ScriptAssetForClass = nullptr;

int32_t ContextInstanceIDForClass(ScriptingClassPtr klass)
{
    return s_ScriptAssetForClass != nullptr ? s_ScriptAssetForClass(klass) : 0;
}

// Lists the chain of enclosing fields, innermost first, with the level counting down from
// kMaxSerializationDepth. The chain ends at the first field that has no enclosing one.
void LogDepthWarning(const SerializableFieldInfo& info)
{
    core::string lines;
    int32_t level = kMaxSerializationDepth;
    for (const SerializableFieldInfo* at = &info; at != nullptr; at = at->enclosing, --level)
    {
        char prefix[16];
        snprintf(prefix, sizeof(prefix), "%i: ", level);
        lines += prefix;
        lines += FormatSerializedFieldPath(*at);
        lines += "\n";
    }
    const core::string path = FormatSerializedFieldPath(info);
    core::string message = "Serialization depth limit ";
    char limit[16];
    // The limit shown is one less than the constant because kMaxSerializationDepth is the first
    // depth at which fields are refused.
    snprintf(limit, sizeof(limit), "%i", kMaxSerializationDepth - 1);
    message += limit;
    message += " exceeded at '";
    message += path;
    message += "'. There may be an object composition cycle in one or more of your serialized classes.\n\n"
               "Serialization hierarchy:\n";
    message += lines;
    // Off the main thread the hook is not called and the message goes out with context 0.
    const int32_t context =
        Thread::CurrentThreadIsMainThread() ? ContextInstanceIDForClass(GetScriptingFieldParent(info.field)) : 0;
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, 0x200, context);
}

// Exclusions come before visibility, so a static, init-only or not-serialized field is dropped
// even when it is public or carries the serializeField attribute. Also resets extraMetaFlags,
// which MakeFieldCommand later copies into the command.
bool IsSerializableField(uint8_t& depthWarning, ScriptingClassPtr walked, SerializableFieldInfo& info)
{
    info.extraMetaFlags = 0;
    const ManagedSerializationClasses& c = *info.classes;
    if ((info.flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (info.fieldClass != nullptr && IsCorlibGenericDictionary(info.fieldClass))
        return false;
    if (info.typeCode == kTypeClass)
    {
        ScriptingClassPtr typeClass = GetScriptingClassFromType(info.type);
        if (c.multicastDelegate != nullptr && ScriptingClassIsSubclassOf(typeClass, c.multicastDelegate))
            return false;
        // A class holding a field of its own type would nest without end. Classes derived from
        // engineObject are exempt because they can use the table's engine-object row instead of
        // being nested. A longer cycle, such as A holding B holding A, passes this test and is
        // stopped by the depth limit.
        if (info.fieldClass == GetScriptingFieldParent(info.field) &&
            (c.engineObject == nullptr || !ScriptingClassIsSubclassOf(info.fieldClass, c.engineObject)))
            return false;
    }
    const bool isList = info.fieldClass != nullptr && IsCorlibGenericList(info.fieldClass);
    // Primitives and plain structs still pass at the limit: a struct can only contain itself
    // through a class, array or list, and those are refused here.
    if (info.depth >= kMaxSerializationDepth &&
        (info.typeCode == kTypeClass || info.typeCode == kTypeSZArray || isList))
    {
        if (!depthWarning)
        {
            LogDepthWarning(info);
            depthWarning = 1;
        }
        return false;
    }
    if (strchr(info.name, '.') != nullptr)
        return false;
    if ((info.flags & kFieldAccessMask) == kFieldPublic)
        return true;
    // While base-class fields are visited, walked is the base class, so this attribute on a
    // derived class does not open up the private fields of its base.
    if (c.serializePrivateVariables != nullptr && ScriptingClassHasAttribute(walked, c.serializePrivateVariables))
        return true;
    return c.serializeField != nullptr && ScriptingFieldHasAttribute(walked, info.field, c.serializeField);
}

// Looks for an exact row first and then falls back to the engine-object row. The result points
// into the table, so it is valid only while the table's rows stay in place.
const SerializationCommandTableEntry* FindCommandTableEntry(const SerializationCommandTable& table,
                                                            ScriptingClassPtr klass, ScriptingFieldPtr field,
                                                            const ManagedSerializationClasses& classes)
{
    if (klass == nullptr)
        return nullptr;
    // An enum uses the row of its underlying type, so one based on int shares the row of int.
    // Enums with a 64-bit base are logged as an error and get no row.
    if (ScriptingClassIsEnum(klass))
    {
        ScriptingTypePtr base = GetScriptingEnumBaseType(klass);
        const int32_t code = GetScriptingTypeEnum(base);
        if (code == kTypeI8 || code == kTypeU8)
        {
            // The field is described by its declaring class and name, not the enum.
            const core::string error = field != nullptr ? FormatUnsupportedEnumTypeError(field) : core::string();
            LogMessage(error.c_str(), 0, __FILE__, __LINE__, 1);
            return nullptr;
        }
        klass = GetScriptingClassFromType(base);
    }
    for (const SerializationCommandTableEntry& entry : table.entries)
        if (entry.klass == klass)
            return &entry;
    if (GetScriptingTypeEnum(GetScriptingClassType(klass)) == kTypeClass && classes.engineObject != nullptr &&
        ScriptingClassIsSubclassOf(klass, classes.engineObject))
        return &table.engineObject;
    return nullptr;
}

// The value class starts out as the field's own class; the array branch of BuildFieldCommands
// replaces it with the element class. The names are stored as borrowed pointers, so the strings
// must outlive the command list.
SerializationCommand MakeFieldCommand(const SerializableFieldInfo& info, SerializationCommandFunction function)
{
    SerializationCommand command;
    command.function = function;
    SerializationCommandArgs& a = command.args;
    a.field = info.field;
    a.fieldName = info.name;
    a.fieldClass = info.fieldClass;
    a.fieldClassName = info.fieldClass != nullptr ? GetScriptingClassName(info.fieldClass) : "";
    a.typeCode = info.typeCode;
    a.fieldOffset = GetScriptingFieldOffset(info.field);
    a.metaFlags = static_cast<uint32_t>(info.extraMetaFlags);
    a.valueClass = info.fieldClass;
    a.valueTypeCode = info.typeCode;
    a.valueClassIsValueType = info.fieldClass != nullptr && ScriptingClassIsValueType(info.fieldClass);
    return command;
}

void AppendList(SerializationCommandList& to, const SerializationCommandList& from)
{
    for (const SerializationCommand& command : from.commands)
        to.commands.push_back(command);
}

// Builds a nested class's own list at depth + 1 with this field enclosing it.
void BuildNestedList(const SerializationCommandTable& table, const SerializableFieldInfo& info, ScriptingClassPtr klass,
                     SerializationCommandList& nested, uint8_t& depthWarning)
{
    CommandBuildContext context;
    context.walked = klass;
    context.listed = klass;
    context.classes = info.classes;
    // Depth grows only here, on entering a nested class; walking up to a base class keeps it.
    context.depth = info.depth + 1;
    context.key = info.key;
    context.table = &table;
    // The flag goes in and comes back out, so a warning logged for an earlier sibling silences
    // this subtree, and one logged here silences later siblings.
    nested.depthWarningLogged = depthWarning;
    BuildSerializationCommands(context, nested, nested.depthWarningLogged, false, &info);
    depthWarning |= nested.depthWarningLogged;
}

// Tries array or list, fixed buffer, table row and nested class, in that order. A field that fits
// none of them adds no command and logs nothing here. With a references-only key, rows that hold
// no references and nested classes that come out empty are left out as well.
void BuildFieldCommands(const SerializationCommandTable& table, SerializableFieldInfo& info,
                        SerializationCommandList& list, uint8_t& depthWarning)
{
    const ManagedSerializationClasses& classes = *info.classes;
    const bool referencesOnly = IsReferencesOnlyKey(info.key);
    const bool isList = info.fieldClass != nullptr && IsCorlibGenericList(info.fieldClass);
    if (info.typeCode == kTypeSZArray || isList)
    {
        ScriptingClassPtr elementClass = nullptr;
        if (isList)
        {
            // The element class of a list comes from the type of its storage field; if that field
            // is not found, elementClass stays null and the list is skipped.
            ScriptingFieldPtr items = GetCorlibGenericListField(info.fieldClass);
            if (items != nullptr)
                elementClass = GetScriptingClassOrElementClassFromType(GetScriptingFieldType(items));
        }
        else
            elementClass = GetScriptingClassOrElementClassFromType(info.type);
        if (elementClass == nullptr)
            return;
        const int32_t elementCode = GetScriptingTypeEnum(GetScriptingClassType(elementClass));
        SerializationCommand command = MakeFieldCommand(info, table.arrayWrapper);
        command.args.fieldIsList = isList;
        command.args.valueClass = elementClass;
        command.args.valueTypeCode = elementCode;
        command.args.valueClassIsValueType = ScriptingClassIsValueType(elementClass);
        if (const SerializationCommandTableEntry* entry =
                FindCommandTableEntry(table, elementClass, info.field, classes))
        {
            command.args.metaFlags |= entry->metaFlags;
            // Finding a row settles the matter: without an array function the field is dropped,
            // not tried as a nested class.
            if (entry->array == nullptr || (referencesOnly && entry->holdsReferences == 0))
                return;
            command.args.elementOperation = entry->array;
            list.commands.push_back(command);
            return;
        }
        // An element that is itself an array (code 29) or a generic instance (code 21) gets no
        // command.
        if ((elementCode != kTypeValueType && elementCode != kTypeClass) || !IsSerializableNestedClass(elementClass))
            return;
        // The copy must live until the nested build returns, since its address becomes the
        // enclosing field of everything inside the element.
        SerializableFieldInfo elementInfo = info;
        elementInfo.fieldClass = elementClass;
        elementInfo.typeCode = elementCode;
        SerializationCommandList nested;
        BuildNestedList(table, elementInfo, elementClass, nested, depthWarning);
        // Callbacks count as commands, so a class with callbacks but no references is kept. For
        // other kinds even an empty class gets its command, with a count of 0.
        if (referencesOnly && nested.commands.empty())
            return;
        command.args.elementOperation = table.nestedClass.array;
        // The count covers deeper ranges too, as they are already flattened into nested. An
        // element with two int fields and a nested class of three ints, without callbacks, gives 2
        // + 1 + 3 = 6.
        command.args.nestedCommandCount = static_cast<int32_t>(nested.commands.size());
        command.args.elementClassName = GetScriptingClassName(elementClass);
        list.commands.push_back(command);
        AppendList(list, nested);
        return;
    }
    // Needs an enclosing field; without one, the field goes on to the table lookup and
    // nested-class checks below.
    if (info.typeCode == kTypeValueType && info.enclosing != nullptr && classes.fixedBufferAttribute != nullptr &&
        ScriptingFieldHasAttribute(info.fieldClass, info.field, classes.fixedBufferAttribute))
    {
        // C# gives the struct behind a fixed buffer a field of this name, whose type is the
        // element type.
        ScriptingFieldPtr element = GetScriptingFieldByName(info.fieldClass, "FixedElementField");
        ScriptingClassPtr elementClass =
            element != nullptr ? GetScriptingClassFromType(GetScriptingFieldType(element)) : nullptr;
        for (const SerializationCommandTableEntry& entry : table.entries)
        {
            // The null test keeps a missing element class from matching a row whose klass is null.
            if (entry.klass != elementClass || elementClass == nullptr)
                continue;
            if (entry.fixedBuffer == nullptr)
                return;
            SerializationCommand command = MakeFieldCommand(info, entry.fixedBuffer);
            command.args.metaFlags |= entry.metaFlags | kFixedBufferMetaFlag;
            command.args.elementClassName = GetScriptingClassName(elementClass);
            list.commands.push_back(command);
            return;
        }
        return;
    }
    if (const SerializationCommandTableEntry* entry =
            FindCommandTableEntry(table, info.fieldClass, info.field, classes))
    {
        // Unlike in the array branch, a row without a single function falls through to the
        // nested-class path.
        if (entry->single != nullptr)
        {
            if (referencesOnly && entry->holdsReferences == 0)
                return;
            SerializationCommand command = MakeFieldCommand(info, entry->single);
            command.args.metaFlags |= entry->metaFlags;
            list.commands.push_back(command);
            return;
        }
    }
    if (info.typeCode == kTypeGenericInstance)
    {
        // Of the generic instances that get this far, only exposedReference goes on. An instance
        // has a different class pointer from its generic definition, so names are compared; the
        // namespace is not looked at.
        if (classes.exposedReference == nullptr ||
            strcmp(GetScriptingClassName(info.fieldClass), GetScriptingClassName(classes.exposedReference)) != 0)
            return;
    }
    else if (info.typeCode != kTypeValueType && info.typeCode != kTypeClass)
        return;
    if (!IsSerializableNestedClass(info.fieldClass))
        return;
    SerializationCommandList nested;
    BuildNestedList(table, info, info.fieldClass, nested, depthWarning);
    if (referencesOnly && nested.commands.empty())
        return;
    SerializationCommand command = MakeFieldCommand(info, table.nestedClass.single);
    command.args.nestedCommandCount = static_cast<int32_t>(nested.commands.size());
    list.commands.push_back(command);
    AppendList(list, nested);
}

bool ImplementsInterface(ScriptingClassPtr klass, ScriptingClassPtr interfaceClass)
{
    return interfaceClass != nullptr && ScriptingClassIsSubclassOf(klass, interfaceClass);
}

// Adds nothing when the interface is unknown, the class does not implement it, or no instance or
// method can be obtained. Mind the parameter order, after and then before: onBeforeSerialize
// passes 0, 1 and onAfterDeserialize passes 1, 0.
void AddSerializationCallbackCommand(ScriptingMethodPtr interfaceMethod, ScriptingClassPtr interfaceClass,
                                     ScriptingClassPtr klass, SerializationCommandList& list,
                                     const SerializationCommandTable& table, uint8_t after, uint8_t before)
{
    if (interfaceMethod == nullptr || !ImplementsInterface(klass, interfaceClass))
        return;
    // The class's own implementation is found through an unconstructed instance.
    ScriptingObjectPtr probe = CreateScriptingObject(klass);
    ScriptingMethodPtr method = probe != nullptr ? GetScriptingVirtualMethod(probe, interfaceMethod) : nullptr;
    if (method == nullptr)
        return;
    SerializationCommand command;
    command.function = table.callback;
    command.args.method = method;
    command.args.before = before;
    command.args.after = after;
    command.args.fieldName = GetScriptingMethodName(method);
    list.commands.push_back(command);
}
} // namespace

void SetScriptAssetForClassFunction(ScriptAssetForClassFunction function)
{
    s_ScriptAssetForClass = function;
}

// Gives "Game::Player.health" for a field health declared in Game.Player, or "Player.health"
// without a namespace. The class named is the one that declares the field, even when a derived
// class is being listed.
core::string FormatSerializedFieldPath(const SerializableFieldInfo& info)
{
    ScriptingClassPtr declaring = GetScriptingFieldParent(info.field);
    const char* nameSpace = GetScriptingClassNamespace(declaring);
    core::string path;
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        path += nameSpace;
        path += "::";
    }
    path += GetScriptingClassName(declaring);
    path += ".";
    path += info.name;
    return path;
}

// A class may be nested only if it is marked serializable, is concrete and comes from an image the
// scripting manager lists. Corlib is refused before that search, so being listed would not let its
// classes in.
bool IsSerializableNestedClass(ScriptingClassPtr klass)
{
    if (klass == nullptr || (GetScriptingClassFlags(klass) & kClassSerializable) == 0 ||
        ScriptingClassIsAbstract(klass) || ScriptingClassIsInterface(klass))
        return false;
    ScriptingImagePtr image = GetScriptingClassImage(klass);
    if (image == GetCorlibImage())
        return false;
    // The image list has no separate count; it ends at the first null.
    for (int32_t i = 0; GetScriptingManagerImage(i) != nullptr; ++i)
        if (GetScriptingManagerImage(i) == image)
            return true;
    return false;
}

// The order is the before callback, base-class fields from the root down, own fields, then the
// after callback. Commands run in list order, so reordering these steps changes the order in which
// fields are transferred.
void BuildSerializationCommands(const CommandBuildContext& context, SerializationCommandList& list,
                                uint8_t& depthWarning, bool baseLevel, const SerializableFieldInfo* enclosing)
{
    const ManagedSerializationClasses& c = *context.classes;
    const SerializationCommandTable& table = *context.table;
    // Base levels add no callbacks: the method is resolved virtually on the most derived class, so
    // an inherited implementation runs once rather than once per level.
    if (!baseLevel)
        AddSerializationCallbackCommand(c.onBeforeSerialize, c.callbackReceiver, context.walked, list, table, 0, 1);
    ScriptingClassPtr parent = GetScriptingClassParent(context.walked);
    // The climb stops at the engine's script bases and at the root class, recognised by having no
    // parent of its own.
    if (parent != nullptr && parent != c.monoBehaviour && parent != c.scriptableObject && parent != c.engineObject &&
        !IsCorlibGenericDictionary(parent) && GetScriptingClassParent(parent) != nullptr)
    {
        CommandBuildContext baseContext = context;
        baseContext.walked = parent;
        BuildSerializationCommands(baseContext, list, depthWarning, true, nullptr);
    }
    dynamic_array<ScriptingFieldPtr> fields(kMemTempAlloc);
    GetScriptingClassFields(context.walked, fields);
    for (ScriptingFieldPtr field : fields)
    {
        SerializableFieldInfo info;
        info.field = field;
        info.type = GetScriptingFieldType(field);
        info.typeCode = GetScriptingTypeEnum(info.type);
        info.fieldClass = GetScriptingClassOrElementClassFromType(info.type);
        // For arrays fieldClass is the array class itself; BuildFieldCommands works out the
        // element class from the type.
        if (info.typeCode == kTypeSZArray)
            info.fieldClass = GetScriptingClassFromType(info.type);
        info.flags = static_cast<int32_t>(GetScriptingFieldFlags(field));
        info.name = GetScriptingFieldName(field);
        info.key = context.key;
        info.depth = context.depth;
        info.classes = context.classes;
        // Base-class fields get no enclosing field, so a path logged by LogDepthWarning ends at
        // them.
        info.enclosing = baseLevel ? nullptr : enclosing;
        if (IsSerializableField(depthWarning, context.walked, info))
            BuildFieldCommands(table, info, list, depthWarning);
    }
    if (!baseLevel)
        AddSerializationCallbackCommand(c.onAfterDeserialize, c.callbackReceiver, context.walked, list, table, 1, 0);
}

// Appends to the list without clearing it, so start with an empty one. The warning flag is stored
// in the list, which keeps a second build into the same list from logging again.
void BuildClassCommandList(ScriptingClassPtr klass, TransferKindKey key, const SerializationCommandTable& table,
                           SerializationCommandList& list)
{
    CommandBuildContext context;
    context.walked = klass;
    context.listed = klass;
    context.classes = &GetManagedSerializationClasses();
    context.key = key;
    context.table = &table;
    BuildSerializationCommands(context, list, list.depthWarningLogged, false, nullptr);
}
