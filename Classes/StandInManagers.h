#pragma once
// The quality settings manager (slot 11) as a data-free placeholder: the global managers file must
// hold it and start-up loads it, but the rendering subsystems that give it fields are not part of
// this system yet.
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings)
public:
    QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

protected:
    ~QualitySettings() override = default;
};

void RegisterStandInSettingsClasses();
