// The animated property evaluator on managed classes of its own: which dotted paths bind and at
// which offset, and what evaluating writes.
#include <gtest/gtest.h>

#include <cstring>

#include "Modules/Animation/Module/AnimatedPropertyEvaluator.h"
#include "Modules/Animation/Module/MotivraAnimation.h"
#include "Modules/Animation/Module/ScriptCacheClassification.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"

namespace
{
// Defines managed classes in memory, binds animated property items to them and checks the bytes
// that evaluating writes into an instance. The classes are built once, on the first call of
// Classes, and shared by the evaluator tests, which take the expected offsets from the same
// metadata through OffsetOf. The last test uses classes of its own to check how script caches are
// marked.
struct EvaluatorClasses
{
    KestromClass* mover;
    KestromClass* asset;
    KestromClass* vector;
    KestromClass* holder;
};

// A behaviour below the engine's playable behaviour, with a value-type and a reference-type field,
// and an asset below the engine's scriptable object.
const EvaluatorClasses& Classes()
{
    // The lambda runs once per process, so later calls get the same classes and do not define them
    // again. The struct is never deleted.
    static const EvaluatorClasses* classes = []
    {
        const KestromCorlibClasses& corlib = KestromCorlib();
        KestromImage* image = KestromDefineImage("AnimatedPropertyTests.dll");
        KestromType* single = &corlib.singleClass->type;
        EvaluatorClasses* c = new EvaluatorClasses();
        KestromClass* playable = KestromDefineClass(image, "OrvixEngine.Playables", "PlayableBehaviour", nullptr);
        KestromAddField(playable, "m_BehaviourField", single);
        KestromClass* scriptable = KestromDefineClass(image, "OrvixEngine", "ScriptableObject", nullptr);
        KestromAddField(scriptable, "m_AssetField", single);
        c->vector = KestromDefineClass(image, "", "Offset", nullptr, kKestromClassValueType);
        KestromAddField(c->vector, "x", single);
        KestromAddField(c->vector, "y", single);
        c->holder = KestromDefineClass(image, "", "Holder", nullptr);
        KestromAddField(c->holder, "inner", single);
        // BaseStep stands between Mover and the engine class, so the cases can tell an inherited
        // script field, which binds, from a field of the engine base, which does not.
        KestromClass* base = KestromDefineClass(image, "", "BaseStep", playable);
        KestromAddField(base, "baseSpeed", single);
        c->mover = KestromDefineClass(image, "", "Mover", base);
        KestromAddField(c->mover, "speed", single);
        KestromAddField(c->mover, "weight", &corlib.doubleClass->type);
        KestromAddField(c->mover, "enabled", &corlib.booleanClass->type);
        KestromAddField(c->mover, "count", &corlib.int32Class->type);
        KestromAddField(c->mover, "offset", &c->vector->type);
        KestromAddField(c->mover, "target", &c->holder->type);
        c->asset = KestromDefineClass(image, "", "Gain", scriptable);
        KestromAddField(c->asset, "gain", single);
        return c;
    }();
    return *classes;
}

// Searches the class first and then its parents, so a field declared lower down wins over one of
// the same name in a base. The result is -1 when no class of the chain has the name, the same
// value the case table uses for a path that does not bind.
int32_t OffsetOf(KestromClass* klass, const char* name)
{
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetScriptingClassParent(current))
        if (ScriptingFieldPtr field = GetScriptingFieldByName(current, name))
            return GetScriptingFieldOffset(field);
    return -1;
}

// Builds one item from a path and (time, value) pairs; a single pair gives a curve with one key.
AnimatedPropertyItem Item(const char* path, std::initializer_list<std::pair<float, float>> keys)
{
    AnimatedPropertyItem item;
    item.path = path;
    for (const auto& [time, value] : keys)
        item.curve.AddKey(AnimationCurve::Keyframe(time, value));
    return item;
}
} // namespace

// Each case binds one path alone, so the number of bound properties is 1 or 0 and tells directly
// whether the path was accepted.
TEST(AnimatedPropertyEvaluatorTest, PathsBindThroughValueTypesAndBaseClassesOnly)
{
    const EvaluatorClasses& c = Classes();
    // The offset reported for a field of a value type counts 16 bytes that are absent when the
    // value is embedded in another object. If the outer field were at 40 and y at 20, the float
    // would lie at 40 + 20 - 16 = 44.
    const int32_t offsetY = OffsetOf(c.mover, "offset") + OffsetOf(c.vector, "y") - 16;
    const struct
    {
        KestromClass* klass;
        const char* path;
        int32_t offset; // -1: does not bind
        uint32_t code;
    } cases[] = {
        {c.mover, "speed", OffsetOf(c.mover, "speed"), 12},
        {c.mover, "weight", OffsetOf(c.mover, "weight"), 13},
        {c.mover, "enabled", OffsetOf(c.mover, "enabled"), 2},
        {c.mover, "count", -1, 0},
        {c.mover, "offset.y", offsetY, 12},
        // Mended: a reference-type field holds a pointer; its class's offsets are not the holder's.
        {c.mover, "target.inner", -1, 0},
        {c.mover, "baseSpeed", OffsetOf(c.mover, "baseSpeed"), 12},
        {c.mover, "m_BehaviourField", -1, 0},
        {c.mover, "missing", -1, 0},
        {c.mover, "offset.z", -1, 0},
        {c.asset, "gain", OffsetOf(c.asset, "gain"), 12},
        {c.asset, "m_AssetField", -1, 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.path);
        AnimatedPropertyItems items;
        items.push_back(Item(test.path, {{0.0f, 1.0f}}));
        AnimatedPropertyEvaluator* evaluator =
            AnimatedPropertyEvaluator::Create(&items, CreateScriptingObject(test.klass));
        // An evaluator is returned even when its only path does not bind; the list of bound
        // properties is then empty.
        ASSERT_NE(evaluator, nullptr);
        const auto& bound = evaluator->GetBoundProperties();
        // Has to be fatal, since bound[0] is read next and does not exist in an empty list.
        ASSERT_EQ(bound.size(), test.offset >= 0 ? 1u : 0u);
        if (test.offset >= 0)
        {
            EXPECT_EQ(bound[0]->offset, test.offset);
            EXPECT_EQ(bound[0]->typeCode, test.code);
        }
        delete evaluator;
    }
    // Missing items and a missing target differ: without items there is no evaluator, while
    // without a target there is one that has nothing bound.
    EXPECT_EQ(AnimatedPropertyEvaluator::Create(nullptr, CreateScriptingObject(c.mover)), nullptr);
    AnimatedPropertyItems items;
    items.push_back(Item("speed", {{0.0f, 1.0f}}));
    AnimatedPropertyEvaluator* noTarget = AnimatedPropertyEvaluator::Create(&items, nullptr);
    ASSERT_NE(noTarget, nullptr);
    EXPECT_TRUE(noTarget->GetBoundProperties().empty());
    delete noTarget;
}

// One evaluator drives three fields of different widths in the same object, created and destroyed
// through the module object as a caller outside the module would do it.
TEST(AnimatedPropertyEvaluatorTest, EvaluateWritesFloatsDoublesAndBools)
{
    const EvaluatorClasses& c = Classes();
    ScriptingObjectPtr mover = CreateScriptingObject(c.mover);
    // Evaluate takes the start of the object as raw memory, and the field offsets count from
    // there.
    char* memory = reinterpret_cast<char*>(mover);
    AnimatedPropertyItems items;
    items.push_back(Item("speed", {{0.0f, 0.0f}, {2.0f, 4.0f}}));
    items.push_back(Item("weight", {{0.0f, 0.5f}}));
    items.push_back(Item("enabled", {{0.0f, 0.0f}, {1.0f, 1.0f}}));
    MotivraAnimation animation;
    IAnimatedPropertyEvaluator* evaluator = animation.CreateAnimatedPropertyEvaluator(&items, mover);
    ASSERT_NE(evaluator, nullptr);

    // The rows run in order on the same object. The last one comes after "enabled" was true and
    // expects false, so the field must be written again on each call. At time 0.001 a straight
    // line from 0 to 4 over two seconds would give 0.002, outside the tolerance of 1e-5; flat
    // tangents keep the value near 0.
    const struct
    {
        float time;
        float speed;
        uint8_t enabled;
    } cases[] = {
        // The linear-looking key pair has flat tangents: the middle of 0..4 is still 2.
        {0.0f, 0.0f, 0},
        {1.0f, 2.0f, 1},
        {2.0f, 4.0f, 1},
        {0.001f, 0.0f, 0},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.time);
        evaluator->Evaluate(memory, test.time);
        float speed;
        // Copying the bytes reads the field without treating the char memory as a float object.
        std::memcpy(&speed, memory + OffsetOf(c.mover, "speed"), sizeof(float));
        EXPECT_NEAR(speed, test.speed, 1e-5f);
        double weight;
        std::memcpy(&weight, memory + OffsetOf(c.mover, "weight"), sizeof(double));
        EXPECT_EQ(weight, 0.5) << "a single key at every time";
        EXPECT_EQ(uint8_t(memory[OffsetOf(c.mover, "enabled")]), test.enabled);
    }
    // Evaluating without memory must do nothing and not crash.
    evaluator->Evaluate(nullptr, 1.0f);
    // The pointer is passed by reference and set to null, so the second call below sees null and
    // must accept it.
    animation.DestroyAnimatedPropertyEvaluator(evaluator);
    EXPECT_EQ(evaluator, nullptr);
    animation.DestroyAnimatedPropertyEvaluator(evaluator);
    EXPECT_EQ(animation.CreateAnimatedPropertyEvaluator(nullptr, mover), nullptr);
}

// The limit itself counts as false: 0.001 and -0.001 write 0, while 0.0011 and -0.0011 write 1.
// The sign plays no part, as -3 shows.
TEST(AnimatedPropertyEvaluatorTest, BoolsAreFalseWithinAThousandthOfZero)
{
    const EvaluatorClasses& c = Classes();
    ScriptingObjectPtr mover = CreateScriptingObject(c.mover);
    char* memory = reinterpret_cast<char*>(mover);
    for (const auto& [value, expected] : std::initializer_list<std::pair<float, uint8_t>>{
             {0.0f, 0}, {0.001f, 0}, {-0.001f, 0}, {0.0011f, 1}, {-0.0011f, 1}, {-3.0f, 1}})
    {
        SCOPED_TRACE(value);
        AnimatedPropertyItems items;
        items.push_back(Item("enabled", {{0.0f, value}}));
        AnimatedPropertyEvaluator* evaluator = AnimatedPropertyEvaluator::Create(&items, mover);
        // 7 is neither expected result, so a field that was not written fails the check.
        memory[OffsetOf(c.mover, "enabled")] = 7;
        // The only key is at time 0, and its value holds at time 5 as well.
        evaluator->Evaluate(memory, 5.0f);
        EXPECT_EQ(uint8_t(memory[OffsetOf(c.mover, "enabled")]), expected);
        delete evaluator;
    }
}

// Walk reaches the behaviour class through Idle, so the search must go past the direct parent.
// Plain has the attribute but no such ancestor and gets neither mark, and the behaviour class does
// not count as its own descendant.
TEST(ScriptCacheClassificationTest, StateMachineBehavioursAndSharedOnesAreMarked)
{
    const KestromCorlibClasses& corlib = KestromCorlib();
    KestromImage* image = KestromDefineImage("ScriptCacheClassificationTests.dll");
    KestromClass* behaviour = KestromDefineClass(image, "OrvixEngine", "StateMachineBehaviour", nullptr);
    KestromClass* shared =
        KestromDefineClass(image, "OrvixEngine", "SharedBetweenAnimatorsAttribute", corlib.objectClass);
    KestromClass* idle = KestromDefineClass(image, "", "Idle", behaviour);
    KestromClass* walk = KestromDefineClass(image, "", "Walk", idle);
    walk->attributes.push_back(shared);
    KestromClass* plain = KestromDefineClass(image, "", "Plain", nullptr);
    plain->attributes.push_back(shared);

    const struct
    {
        KestromClass* klass;
        uint8_t stateMachine, sharedBetween;
    } cases[] = {{idle, 1, 0}, {walk, 1, 1}, {plain, 0, 0}, {behaviour, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(GetScriptingClassName(c.klass));
        MonoScriptCache cache;
        cache.klass = c.klass;
        // Starting from 7 shows that both flags are written, also where the result is 0.
        cache.isStateMachineBehaviour = cache.sharedBetweenAnimators = 7;
        ClassifyScriptCache(cache);
        EXPECT_EQ(cache.isStateMachineBehaviour, c.stateMachine);
        EXPECT_EQ(cache.sharedBetweenAnimators, c.sharedBetween);
    }
}
