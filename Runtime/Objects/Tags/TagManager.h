#pragma once
// TagManager (class ID 78, manager-table slot 2): the project-wide manager of
// tag, layer and sorting-layer names, loaded with the global managers. The
// tables themselves are TagsAndLayers; this class makes them a manager.
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Tags/TagsAndLayers.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager)
public:
    TagManager(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    // Names only: nothing to keep alive.
    bool SkipReferenceTracking() const override { return true; }

    // Version 2: "tags" (the user tags by value), "layers" (all 32) and
    // "m_SortingLayers". Reading starts from the built-in names.
    DECLARE_OBJECT_SERIALIZE()

    void RegisterDefaultTag(int32_t tag, const core::string& name);
    void RegisterDefaultLayer(uint32_t layer, const core::string& name);
    int32_t StringToTag(const core::string& name) const { return m_Tables.StringToTag(name); }
    const core::string& TagToString(uint32_t tag) const { return m_Tables.TagToString(tag); }
    const core::string& LayerToName(uint32_t layer);

    uint32_t GetSortingLayerUniqueIDFromValue(int32_t value) const
    {
        return m_Tables.GetSortingLayerUniqueIDFromValue(value);
    }
    uint32_t GetSortingLayerUniqueIDFromName(const core::string& name) const
    {
        return m_Tables.GetSortingLayerUniqueIDFromName(name);
    }
    int32_t GetSortingLayerValueFromID(uint32_t uniqueID) const
    {
        return m_Tables.GetSortingLayerValueFromID(uniqueID);
    }
    bool IsSortingLayerIDValid(uint32_t uniqueID) const { return m_Tables.IsSortingLayerIDValid(uniqueID); }

    // For the serialization of the manager.
    TagsAndLayers& GetTables();

protected:
    ~TagManager() override;

private:
    template <class TransferFunction> void WriteTables(TransferFunction& transfer);
    template <class TransferFunction> void ReadTables(TransferFunction& transfer);

    TagsAndLayers m_Tables;
};

// The manager in slot 2 of the manager table; null before the global managers are loaded.
TagManager* GetTagManager();

// Registers the class on the process-wide type registry (RegisterAllClasses runs it).
void RegisterTagManagerClass();
