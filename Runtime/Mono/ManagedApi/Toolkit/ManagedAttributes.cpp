// The attribute objects of classes, kept beside the runtime's records.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedAttributes.h"

#include <map>
#include <mutex>

#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
struct AttributeTable
{
    std::mutex lock;
    // Strong handles: the objects live as long as the records.
    std::map<const KestromClass*, std::vector<uint32_t>> handles;
};

AttributeTable& Table()
{
    static AttributeTable* s_Table = new AttributeTable();
    return *s_Table;
}
} // namespace

void AddManagedClassAttribute(KestromClass* klass, KestromObject* attribute)
{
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
    for (const KestromClass* k = klass; k != nullptr; k = inherited ? k->parent : nullptr)
    {
        auto it = table.handles.find(k);
        if (it == table.handles.end())
            continue;
        for (uint32_t handle : it->second)
        {
            KestromObject* attribute = RuntimeGCHandleGetTarget(handle);
            if (attribute != nullptr &&
                RuntimeClassIsSubclassOf(attribute->klass, const_cast<KestromClass*>(attributeClass), false))
                found.push_back(attribute);
        }
    }
    return found;
}
