#pragma once
// The graphics and quality settings managers (slots 6 and 11) as data-free placeholders: the
// global managers file must hold them and start-up loads them, but the rendering subsystems that
// give them fields are not part of this system yet.
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings)
public:
    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

protected:
    ~GraphicsSettings() override = default;
};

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
