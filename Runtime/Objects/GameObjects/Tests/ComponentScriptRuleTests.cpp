// Adding script behaviours through the scripting layer's rules: the script's
// validity texts, the disallow-multiple attribute and the components a
// script's attributes require, with scripted stand-ins for managed classes.
#include "Runtime/Objects/GameObjects/Tests/GameObjectTestSupport.h"
#include "Runtime/Objects/GameObjects/Tests/NamedTestComponents.h"

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/ComponentScriptRules.h"

// A managed class as the rules see it (the managed runtime is not linked here).
struct KestromClass
{
    // Keeps the two text pointers without copying, so the strings must outlive the object; the
    // tests pass literals.
    KestromClass(const char* className, const char* ns, KestromClass* base = nullptr)
        : name(className), classNamespace(ns), parent(base)
    {
    }
    const char* name;
    const char* classNamespace;
    // Ends in null at the topmost class, which is what stops the walk in IsSameOrSubclass.
    KestromClass* parent;
    // The class that carries the attribute: the class itself, a base of it, or null when several
    // may be added.
    KestromClass* disallowMultiple = nullptr;
    // May contain null entries; one test puts one in on purpose.
    std::vector<KestromClass*> required;
    int32_t validity = ComponentScriptRules::kScriptValid;
    bool editorScript = false;
    bool hasAsset = true;
};

namespace
{
typedef NamedComponent<114> MonoBehaviour;
typedef NamedComponent<50> Rigidbody2D;

// Answers the rules from the plain fields of KestromClass and remembers which script each
// behaviour received. A test sets up the classes, lets AddComponent ask its questions, then reads
// attached and attachOrder.
class ScriptedRules : public ComponentScriptRules
{
public:
    // A missing asset outranks the validity value. The cast gives both branches of the conditional
    // the same type.
    int32_t CheckScript(KestromClass* script, bool& isEditorScript) override
    {
        isEditorScript = script->editorScript;
        return script->hasAsset ? script->validity : int32_t(kNoScriptAsset);
    }
    const char* GetClassName(KestromClass* script) override { return script->name; }
    const char* GetNamespace(KestromClass* script) override { return script->classNamespace; }
    // The walk starts at the script itself, so a class counts as its own subclass. For Boss
    // against Character it fails on Boss, moves to the parent and matches there. A null script
    // gives false.
    bool IsSameOrSubclass(KestromClass* script, KestromClass* base) override
    {
        for (KestromClass* each = script; each != nullptr; each = each->parent)
            if (each == base)
                return true;
        return false;
    }
    KestromClass* GetParentTypeDisallowingMultipleInclusion(KestromClass* script) override
    {
        return script->disallowMultiple;
    }
    void GetRequiredComponents(KestromClass* script, dynamic_array<KestromClass*>& types) override
    {
        for (KestromClass* type : script->required)
            types.push_back(type);
    }
    // An attached script wins over the native type, because all script behaviours share the
    // MonoBehaviour type record. Without one, a Rigidbody2D still gives its class and a
    // TestTransform gives null.
    KestromClass* GetComponentClass(const Orvix::Component& component) override
    {
        auto found = attached.find(&component);
        return found != attached.end() ? found->second : GetClassOfNativeType(component.GetTypeRecord());
    }
    KestromClass* GetClassOfNativeType(const ObjectTypeInfo* type) override
    {
        return type == Rigidbody2D::GetClassTypeRecord() ? &rigidbody2D : nullptr;
    }
    // Compares the bare name without the namespace, and the first match in scripts wins.
    KestromClass* FindScriptClass(const char* name) override
    {
        for (KestromClass* script : scripts)
            if (std::string(script->name) == name)
                return script;
        return nullptr;
    }
    bool HasScriptAsset(KestromClass* script) override { return script->hasAsset; }
    // Recorded before the result is known, so a script that reports its own destruction appears in
    // attachOrder too. False stands for a behaviour that did not survive attaching; nothing is
    // destroyed here.
    bool AttachScript(Orvix::Component& behaviour, KestromClass* script) override
    {
        attachOrder.push_back(script->name);
        attached[&behaviour] = script;
        return script != destroysItself;
    }

    KestromClass rigidbody2D{"Rigidbody2D", "OrvixEngine"};
    // Needed just for lookup by name. Classes handed over directly or named in required do not
    // have to be listed.
    std::vector<KestromClass*> scripts;
    std::map<const Orvix::Component*, KestromClass*> attached;
    std::vector<std::string> attachOrder;
    KestromClass* destroysItself = nullptr;
};

class ComponentScriptRuleTest : public GameObjectTest
{
protected:
    void RegisterExtraClasses() override
    {
        const ObjectTypeInfo* component = TestComponent::GetClassTypeRecord();
        RegisterNamedComponent<MonoBehaviour>("MonoBehaviour", 114, component, false);
        RegisterNamedComponent<Rigidbody2D>("Rigidbody2D", 50, component, false);
    }
    // The previous rules are kept so that TearDown can put them back.
    void SetUp() override
    {
        GameObjectTest::SetUp();
        m_Previous = SetComponentScriptRules(&m_Rules);
    }
    // Undoes SetUp in reverse order. The installed pointer refers to a member of this fixture and
    // would dangle once the test object is gone.
    void TearDown() override
    {
        SetComponentScriptRules(m_Previous);
        GameObjectTest::TearDown();
    }

    // A script is added as a MonoBehaviour together with its class; the native type alone would
    // not say which script is meant.
    Orvix::Component* AddScript(GameObject& gameObject, KestromClass& script, core::string& error)
    {
        return AddComponent(gameObject, MonoBehaviour::GetClassTypeRecord(), &script, &error);
    }
    // Components without a managed class, such as the transform, appear under their native class
    // name.
    std::vector<std::string> ScriptNames(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            KestromClass* klass = m_Rules.GetComponentClass(*gameObject.GetComponentAt(i));
            names.push_back(klass != nullptr ? klass->name : gameObject.GetComponentAt(i)->GetTypeRecord()->className);
        }
        return names;
    }

    ScriptedRules m_Rules;
    ComponentScriptRules* m_Previous = nullptr;
};
} // namespace

// The value -2 occurs twice: with the editor flag set the text speaks of the 'Editor' folder,
// without it of the missing MonoBehaviour base.
TEST_F(ComponentScriptRuleTest, InvalidScriptsAreRefusedWithTheirTexts)
{
    struct Case
    {
        int32_t validity;
        bool editorScript;
        const char* text;
    };
    const Case cases[] = {
        {-3, false,
         "Can't add script behaviour Probe. The scripts file name does not match the name of the class defined in the "
         "script!"},
        {-2, true,
         "Can't add script behaviour Probe because it is an editor script. To attach a script it needs to be outside "
         "the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Probe. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Probe. The script class can't be abstract!"},
        {-1, false,
         "Script Probe has not finished compilation yet. Please wait until compilation of the script has finished and "
         "try again."},
        {-6, false, "Can't add script behaviour Probe. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Probe. The script needs to derive from MonoBehaviour!"},
    };
    // Shared by all rows, so the count of 1, the transform, also shows that no earlier refusal
    // left a behaviour behind.
    GameObject* gameObject = NewGameObject("go");
    for (const Case& test : cases)
    {
        KestromClass probe{"Probe", ""};
        probe.validity = test.validity;
        probe.editorScript = test.editorScript;
        core::string error;
        EXPECT_EQ(nullptr, AddScript(*gameObject, probe, error));
        EXPECT_EQ(std::string(test.text), error.c_str());
        EXPECT_EQ(1, gameObject->GetComponentCount());
    }
    // A class without a script asset has nothing to check.
    KestromClass unlisted{"Unlisted", ""};
    unlisted.hasAsset = false;
    core::string error;
    EXPECT_NE(nullptr, AddScript(*gameObject, unlisted, error));
    EXPECT_TRUE(error.empty());
}

// Boss and Enemy are not related to each other directly; they collide because both name Character
// as the class that disallows multiples.
TEST_F(ComponentScriptRuleTest, DisallowMultipleNamesTheClassAlreadyThere)
{
    KestromClass base{"Character", ""};
    base.disallowMultiple = &base;
    KestromClass boss{"Boss", "", &base};
    boss.disallowMultiple = &base;
    KestromClass enemy{"Enemy", "", &base};
    enemy.disallowMultiple = &base;

    GameObject* single = NewGameObject("single");
    core::string error;
    // The class already present is the restricted one itself, so the refusal of Enemy needs a
    // single sentence.
    ASSERT_NE(nullptr, AddScript(*single, base, error));
    EXPECT_EQ(nullptr, AddScript(*single, enemy, error));
    EXPECT_EQ(std::string("Can't add 'Enemy' to single because a 'Character' is already added to the game object!"),
              error.c_str());

    GameObject* derived = NewGameObject("derived");
    error.clear();
    // Here the class present is Boss, derived from the restricted one. The text therefore names
    // Boss and adds a second line naming Character, which explains the clash.
    ASSERT_NE(nullptr, AddScript(*derived, boss, error));
    EXPECT_EQ(nullptr, AddScript(*derived, enemy, error));
    EXPECT_EQ(std::string("Can't add 'Enemy' to derived because a 'Boss' is already added to the game object!\nA "
                          "GameObject can only contain one 'Character' component."),
              error.c_str());
    EXPECT_EQ((std::vector<std::string>{"TestTransform", "Boss"}), ScriptNames(*derived));
}

TEST_F(ComponentScriptRuleTest, RequiredComponentsOfScriptsComeFirst)
{
    KestromClass helper{"Helper", "Game"};
    KestromClass withoutAsset{"Unbuilt", "Game"};
    withoutAsset.hasAsset = false;
    KestromClass mover{"Mover", "Game"};
    // The null entry and the class without an asset are passed over without an error, while the
    // entries on either side of the null are still added. Being listed as required thus differs
    // from adding directly, where a class without an asset is accepted.
    mover.required = {&m_Rules.rigidbody2D, nullptr, &helper, &withoutAsset};
    KestromClass follower{"Follower", "Game"};
    follower.required = {&m_Rules.rigidbody2D, &helper};
    // Helper is missing from this list because it is reached through required, not by name.
    m_Rules.scripts = {&mover, &follower};

    GameObject* gameObject = NewGameObject("go");
    core::string error;
    Orvix::Component* added = AddComponentByName(*gameObject, "Mover", &error);
    ASSERT_NE(nullptr, added);
    EXPECT_TRUE(error.empty()) << error.c_str();
    EXPECT_EQ(m_Rules.GetComponentClass(*added), &mover);
    EXPECT_EQ((std::vector<std::string>{"TestTransform", "Rigidbody2D", "Helper", "Mover"}), ScriptNames(*gameObject));

    // What is there already satisfies the next script.
    ASSERT_NE(nullptr, AddComponentByName(*gameObject, "Follower", &error));
    // Helper occurs once although both scripts need it. Rigidbody2D does not occur, as a native
    // component has no script to attach.
    EXPECT_EQ((std::vector<std::string>{"Helper", "Mover", "Follower"}), m_Rules.attachOrder);

    // A script that destroys its behaviour while being attached gives null.
    KestromClass selfDestroying{"Vanishing", "Game"};
    m_Rules.destroysItself = &selfDestroying;
    EXPECT_EQ(nullptr, AddScript(*gameObject, selfDestroying, error));
}
