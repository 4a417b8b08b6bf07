// The procedural material: broken without textures, input values sanitised (enumerations, clamps,
// integer rounding that saturates), the constants dropped by "$outputsize", the animation tick, a
// clone's texture copies and the frozen material's exception.
#include <cfloat>
#include <cmath>

#include "Runtime/Graphics/Procedural/TestSupport/ProceduralTestFactory.h"
#include "Runtime/Graphics/Procedural/Tests/ProceduralTestScope.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"

namespace
{
class ProceduralMaterialTest : public ProceduralTest
{
protected:
    // Inputs follow BrickInputs, so inputs[0] is "roughness" and inputs[1] is "$outputsize"; the
    // tests index them directly. The material comes back already woken.
    ProceduralMaterial* Brick(int32_t loadingBehavior)
    {
        return MakeMaterial(AddPackage(BrickAssembly()), "Brick", {{"diffuse", 20, 1}, {"normal", 21, 1}},
                            BrickInputs(), loadingBehavior);
    }
    static SubstanceValue Scalars(float x, float y = 0, float z = 0, float w = 0)
    {
        SubstanceValue value;
        value.scalar[0] = x;
        value.scalar[1] = y;
        value.scalar[2] = z;
        value.scalar[3] = w;
        return value;
    }
};
} // namespace

TEST_F(ProceduralMaterialTest, WithoutTexturesItIsBrokenAndNeverQueued)
{
    // A processor is installed so that the empty queue shows the material was refused, not that
    // there was nowhere to queue it.
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* material = NewMaterial(AddPackage(BrickAssembly()), "Brick", {}, BrickInputs(), 1);
    material->AwakeAfterLoad(0);
    EXPECT_TRUE(material->IsBroken());
    EXPECT_EQ(material->GetPendingGenerations(), 0);
    EXPECT_TRUE(processor.System().GetWorkerQueue().Empty());
    material->QueueGeneration();
    EXPECT_TRUE(processor.System().GetWorkerQueue().Empty());
    EXPECT_EQ(processor.System().GetPendingCommands(), 0);
}

TEST_F(ProceduralMaterialTest, AMissingPackageBreaksItUnlessBakeAndDiscard)
{
    // Behaviour 3 is BakeAndDiscard. AddPackage numbers from 1000, so 999 resolves to null; both
    // behaviours end with package ID 0, but only 1 leaves the material broken.
    for (int32_t behaviour : {1, 3})
    {
        SCOPED_TRACE(behaviour);
        ProceduralMaterial* material = MakeMaterial(999, "Brick", {{"diffuse", 20, 1}}, BrickInputs(), behaviour);
        EXPECT_EQ(material->IsBroken(), behaviour != 3);
        EXPECT_EQ(material->GetData().package, nullptr);
        EXPECT_EQ(material->GetPackageID(), 0);
    }
}

TEST_F(ProceduralMaterialTest, InputValuesAreSanitised)
{
    const float nan = std::nanf("");
    // In these rows internal type 4 is an integer and 0 a float. 7.6 with bounds 0 to 5 becomes 5
    // when clamped; unclamped, the float keeps 7.6 and the integer rounds to 8.
    struct Case
    {
        const char* what;
        int32_t internalType;
        bool clamp;
        float minimum, maximum, given, expected;
    } cases[] = {
        {"integer clamped", 4, true, 0, 5, 7.6f, 5},
        {"integer unclamped", 4, false, 0, 5, 7.6f, 8},
        {"float clamped", 0, true, 0, 5, 7.6f, 5},
        {"float unclamped", 0, false, 0, 5, 7.6f, 7.6f},
        // Mended: the default bounds are the float extremes, and huge values and NaN reach the int
        // conversion; it saturates instead of being undefined.
        {"integer clamped to the default bounds", 4, true, -FLT_MAX, FLT_MAX, 7.6f, 8},
        {"huge integer", 4, true, -FLT_MAX, FLT_MAX, 1e20f, 2147483647.0f},
        {"huge negative integer", 4, false, -FLT_MAX, FLT_MAX, -1e20f, -2147483648.0f},
        {"NaN integer", 4, true, -FLT_MAX, FLT_MAX, nan, 0},
    };
    ProceduralMaterial* material = Brick(0);
    SubstanceInput& input = material->GetData().inputs[0];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        input.internalType = c.internalType;
        input.type = c.internalType;
        // Assigning the whole field also drops kInputChanged from the row before, so the last
        // check sees this row's call alone.
        input.flags = c.clamp ? uint32_t(kInputClamp) : 0u;
        input.minimum = c.minimum;
        input.maximum = c.maximum;
        // No row expects -3, so each call is a real change; setting a value already held would
        // leave kInputChanged clear.
        input.value.scalar[0] = -3;
        material->SetInput("roughness", Scalars(c.given));
        // Exact comparison works for the saturated rows too: as a float, 2147483647 rounds to
        // 2147483648, on both sides.
        EXPECT_EQ(input.value.scalar[0], c.expected);
        EXPECT_NE(input.flags & kInputChanged, 0u);
    }
}

TEST_F(ProceduralMaterialTest, InputsAreFoundByLabelAndEnumerationsFallBackToTheirFirstItem)
{
    ProceduralMaterial* material = Brick(0);
    SubstanceInput& input = material->GetData().inputs[0];
    input.label = "Roughness label";
    // Type 7 makes this an enumeration while its internal type stays integer. The list holds 3 and
    // 6: 6 is accepted as given, 4 is not listed and becomes the first entry, 3.
    input.type = 7;
    input.internalType = 4;
    input.enumValues.resize(2);
    input.enumValues[0].value = 3;
    input.enumValues[1].value = 6;
    material->SetInput("Roughness label", Scalars(6));
    EXPECT_EQ(input.value.scalar[0], 6);
    material->SetInput("Roughness label", Scalars(4));
    EXPECT_EQ(input.value.scalar[0], 3);
}

TEST_F(ProceduralMaterialTest, SettingTheSameValueChangesNothingAndACachingMaterialGoesStale)
{
    ProceduralMaterial* material = Brick(4);
    SubstanceInput& input = material->GetData().inputs[0];
    // Both flag words start from zero, so a bit seen later comes from SetInput; 0.5 and 0.25 are
    // exact in binary, so equality is exact.
    input.value.scalar[0] = 0.5f;
    input.flags = 0;
    material->GetData().flags = 0;
    material->SetInput("roughness", Scalars(0.5f));
    EXPECT_EQ(input.flags, 0u);
    EXPECT_EQ(material->GetData().flags, 0u);
    material->SetInput("roughness", Scalars(0.25f));
    // Comparing with the full mask demands both bits; a test against zero would pass with either
    // one.
    EXPECT_EQ(input.flags & (kInputChanged | kInputDirty), kInputChanged | kInputDirty);
    EXPECT_EQ(material->GetData().flags & (kProceduralCacheStale | kProceduralRegenerateAll),
              kProceduralCacheStale | kProceduralRegenerateAll);
}

TEST_F(ProceduralMaterialTest, OutputSizeClearsTheConstantsBitEvenWhenUnchanged)
{
    ProceduralMaterial* material = Brick(0);
    material->GetData().flags |= kProceduralConstants;
    SubstanceInput& size = material->GetData().inputs[1];
    // The size already equals what is set below, so no value change can account for the constants
    // bit going away.
    size.value.scalar[0] = 2;
    size.value.scalar[1] = 2;
    material->SetInput("$outputsize", Scalars(2, 2));
    EXPECT_FALSE(material->GetData().Has(kProceduralConstants));
    EXPECT_NE(material->GetData().package, nullptr) << "the package data is taken again";
}

TEST_F(ProceduralMaterialTest, TheAnimationTickFollowsTheRate)
{
    ProceduralMaterial* material = Brick(0);
    material->GetData().inputs.push_back(Input("$time", 0, 12, 2));
    // Taken after push_back, which may move the array and would leave an earlier reference
    // dangling.
    SubstanceInput& time = material->GetData().inputs[2];
    // The rate of 42 is in milliseconds. From a last time of 0, 0.01 and 0.03 fall short of 0.042
    // and queue nothing; 0.06 passes it; 0.05 lies before the last time, 0.06, and queues as well.
    const struct
    {
        float time;
        bool queued;
    } steps[] = {{0.01f, false}, {0.03f, false}, {0.06f, true}, {0.05f, true}};
    ASSERT_EQ(material->GetAnimationUpdateRate(), 42);
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.time);
        // Counted as a difference, because generations queued by earlier steps may still be
        // pending.
        const int32_t pending = material->GetPendingGenerations();
        time.flags = 0;
        material->UpdateAnimation(step.time);
        EXPECT_EQ(material->GetPendingGenerations() - pending, step.queued ? 1 : 0);
        EXPECT_EQ((time.flags & kInputChanged) != 0, step.queued);
        if (step.queued)
        {
            EXPECT_EQ(time.value.scalar[0], step.time);
            EXPECT_EQ(material->GetLastAnimationTime(), step.time);
        }
    }
}

TEST_F(ProceduralMaterialTest, ACloneSharesItsSourcesTexturesUntilItsFirstGeneration)
{
    ProceduralMaterial* source = Brick(0);
    ProceduralMaterial* clone = ProceduralMaterial::Clone(*source);
    // Clone does not go through Produce, so TearDown knows of the clone only through Track.
    Track(clone);
    EXPECT_EQ(clone->GetTextures()[0], source->GetTextures()[0]);
    EXPECT_TRUE(clone->GetData().Has(kProceduralSharedTextures | kProceduralClone));
    // Queueing is what splits the two: the clone gets textures of its own, and its record's output
    // IDs move to them.
    clone->QueueGeneration();
    ASSERT_EQ(clone->GetTextures().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* copy = clone->GetTextures()[i];
        ProceduralTexture* original = source->GetTextures()[i];
        ASSERT_NE(copy, nullptr);
        // Tracked as soon as it is known to exist, so that a failing check further on cannot leave
        // the copy undestroyed.
        Track(copy);
        EXPECT_NE(copy, original);
        EXPECT_EQ(std::string(copy->GetName()), std::string(original->GetName()) + " (Clone)");
        EXPECT_EQ(copy->GetOwnerMaterialID(), clone->GetInstanceID());
        EXPECT_NE(copy->GetOutput().stateBits & kOutputRebindPending, 0);
        EXPECT_EQ(clone->GetData().outputs[i].textureID, copy->GetInstanceID());
    }
    EXPECT_FALSE(clone->GetData().Has(kProceduralSharedTextures));
}

TEST_F(ProceduralMaterialTest, QueueingAFrozenMaterialRaisesInvalidOperation)
{
    ProceduralTestProcessor processor(false);
    ProceduralMaterial* material = Brick(0);
    material->SetName("Frozen");
    material->GetData().flags |= kProceduralFrozen;
    const RaisedException raised = CatchRaised([&] { processor.System().QueueSubstance(*material, false); });
    EXPECT_EQ(raised.className, "InvalidOperationException");
    EXPECT_EQ(raised.message, "ProceduralMaterial Frozen has been frozen with FreezeAndReleaseSourceData() and "
                              "QueueSubstance() cannot be used anymore.");
}

TEST_F(ProceduralMaterialTest, BakeAndDiscardInputsCannotBeSetWhilePlaying)
{
    // SetUp leaves play mode on, which is what makes behaviour 3 refuse the change; the value
    // stays at its default, 0.
    ProceduralMaterial* material = Brick(3);
    LogCapture log;
    material->SetInput("roughness", Scalars(0.75f));
    EXPECT_EQ(material->GetData().inputs[0].value.scalar[0], 0);
    EXPECT_TRUE(log.Contains("ProceduralMaterial Brick is in 'BakeAndDiscard' mode and its inputs cannot be set."));
}
