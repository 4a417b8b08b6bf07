#pragma once
// Animates bool, float and double fields of a managed object (a playable behaviour or a scriptable
// object of the game's scripts) with float curves, each bound once to a dotted field path: fields
// of the class and its bases below the engine's playable-behaviour and scriptable-object classes,
// stepping through fields of value types only (a reference-type field holds a pointer, not the
// next class's fields).
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Player/Animation/IAnimatedPropertyEvaluator.h"

class AnimatedPropertyEvaluator : public IAnimatedPropertyEvaluator
{
public:
    // The runtime's element-type codes of the fields that bind.
    enum : uint32_t
    {
        kTypeBoolean = 2,
        kTypeSingle = 12,
        kTypeDouble = 13,
    };

    struct BoundProperty
    {
        uint32_t typeCode;
        int32_t offset;
        AnimationCurve curve;
    };

    // Null without items; items that do not bind are skipped without a message.
    static AnimatedPropertyEvaluator* Create(const AnimatedPropertyItems* items, ScriptingObjectPtr target);
    ~AnimatedPropertyEvaluator() override;

    void Evaluate(void* objectMemory, float time) override;

    const dynamic_array<BoundProperty*>& GetBoundProperties() const { return m_Properties; }

private:
    AnimatedPropertyEvaluator();
    void Bind(const AnimatedPropertyItem& item, ScriptingClassPtr klass);

    dynamic_array<BoundProperty*> m_Properties;
};
