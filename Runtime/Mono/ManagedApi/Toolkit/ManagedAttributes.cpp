// The attribute objects of classes, kept beside the runtime's records.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedAttributes.h"

#include <map>
#include <mutex>

#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Keeps attribute objects per class and per method in one process-wide table behind a single lock.
// Adding roots the object with a handle and also lists its class on the runtime's record, so the
// two views agree. Reading walks from the class or method towards its bases, collecting the
// objects that match the wanted attribute class. The returned pointers stay valid because the
// table keeps its handles.
struct AttributeTable
{
    // Guards both maps; the collecting helper takes no lock itself, so its callers must hold this
    // one.
    std::mutex lock;
    // Strong handles: the objects live as long as the records.
    std::map<const KestromClass*, std::vector<uint32_t>> handles;
    std::map<const KestromMethod*, std::vector<uint32_t>> methodHandles;
};

AttributeTable& Table()
{
    // Allocated once and never deleted, so no destructor runs at exit while other code may still
    // use the table.
    static AttributeTable* s_Table = new AttributeTable();
    return *s_Table;
}

// The live attributes held for the owner that are of the attribute class (or derived).
template <class Owner>
void CollectAttributes(const std::map<const Owner*, std::vector<uint32_t>>& handles, const Owner* owner,
                       const KestromClass* attributeClass, std::vector<KestromObject*>& found)
{
    // A lookup with find leaves the map unchanged, so asking about an owner without attributes
    // adds no empty entry.
    auto it = handles.find(owner);
    if (it == handles.end())
        return;
    for (uint32_t handle : it->second)
    {
        KestromObject* attribute = RuntimeGCHandleGetTarget(handle);
        if (attribute != nullptr &&
            RuntimeClassIsSubclassOf(attribute->klass, const_cast<KestromClass*>(attributeClass), false))
            found.push_back(attribute);
    }
}
} // namespace

void AddManagedClassAttribute(KestromClass* klass, KestromObject* attribute)
{
    // A null class or attribute is ignored, leaving both the table and the record as they were.
    if (klass == nullptr || attribute == nullptr)
        return;
    AttributeTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.handles[klass].push_back(RuntimeGCHandleNew(attribute, false));
    klass->attributes.push_back(attribute->klass);
}

std::vector<KestromObject*> GetManagedClassAttributes(const KestromClass* klass, const KestromClass* attributeClass,
                                                      bool inherited)
{
    std::vector<KestromObject*> found;
    AttributeTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Without inherited the loop ends after the class itself. With it, for C deriving from B
    // deriving from A, the order is C, B, A.
    for (const KestromClass* k = klass; k != nullptr; k = inherited ? k->parent : nullptr)
        CollectAttributes(table.handles, k, attributeClass, found);
    return found;
}

void AddManagedMethodAttribute(KestromMethod* method, KestromObject* attribute)
{
    if (method == nullptr || attribute == nullptr)
        return;
    AttributeTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.methodHandles[method].push_back(RuntimeGCHandleNew(attribute, false));
    method->attributes.push_back(attribute->klass);
}

namespace
{
// The method of a base class that the method overrides: the same name in the same virtual slot.
const KestromMethod* OverriddenMethod(const KestromMethod* method)
{
    // A negative slot means the method is not virtual, so it can override nothing.
    if (method->slot < 0)
        return nullptr;
    for (const KestromClass* k = method->klass->parent; k != nullptr; k = k->parent)
        for (const KestromMethod* base : k->methods)
            if (base->klass == k && base->slot == method->slot && base->name == method->name)
                return base;
    return nullptr;
}
} // namespace

std::vector<KestromObject*> GetManagedMethodAttributes(const KestromMethod* method, const KestromClass* attributeClass,
                                                       bool inherited)
{
    std::vector<KestromObject*> found;
    AttributeTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    // Each step restarts from the method just found, so a chain of overrides is followed one level
    // at a time, passing over classes that do not override it.
    for (const KestromMethod* m = method; m != nullptr; m = inherited ? OverriddenMethod(m) : nullptr)
        CollectAttributes(table.methodHandles, m, attributeClass, found);
    return found;
}
