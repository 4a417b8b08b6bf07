#pragma once
// PreloadData (class ID 150): the assets a scene's shared-assets file asks to
// be loaded together with the scene, and the asset bundles they come from. Its
// references keep nothing alive in the unused-asset collection.
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Serialization/StringListTransfer.h"

class PreloadData : public NamedObject
{
    DECLARE_OBJECT_CLASS(PreloadData)
public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()
    bool SkipReferenceTracking() const override { return true; }

    dynamic_array<PPtr<Object>> m_Assets;
    StringList m_Dependencies;

protected:
    ~PreloadData() override = default;
};

void RegisterPreloadDataClass();
