/*
 * Checks how stored state trees, parsed from XML, are brought up to date, and tests the version
 * comparison directly. Trees from 0.9.1 or later keep their version and values and gain only the
 * threshold stage's five parameters, appended after their own children at off values. Older trees,
 * including ones with no version or a two-part "1.0", are stamped 0.9.1: a stored minimum is
 * rescaled from a fraction to percent, and "enable" and "modpreview" entries are appended before
 * the stage. Each migration is run twice to show that the second pass changes nothing.
 */
#include "plugin/OrvoPresetUpdater.h"

#include <gtest/gtest.h>

namespace
{
// The root element becomes the tree's type and each PARAM element becomes a child carrying "id"
// and "value" properties, the shape the updater reads.
juce::ValueTree storedTree (const juce::String& xml)
{
    const auto parsed = juce::parseXML (xml);
    return juce::ValueTree::fromXml (*parsed);
}
} // namespace

TEST (OrvoPresetUpdaterTest, VersionComparison)
{
    struct Case
    {
        const char *a, *b;
        bool newer;
    };

    // These expectations pin the odd inputs: a two-part "1.0" is not newer than "0.9.1", "never"
    // is not newer, an empty string counts as newer, and a non-numeric part decides the result by
    // position ("1.x.0" is newer, "0.x.9" is not).
    for (const auto& c :
         { Case { "1.0.0", "0.9.1", true }, Case { "0.9.1", "0.9.1", false }, Case { "0.10.0", "0.9.1", true },
           Case { "0.9.0", "0.9.1", false }, Case { "1.0", "0.9.1", false }, Case { "never", "0.9.1", false },
           Case { "", "0.9.1", true }, Case { "1.x.0", "0.9.1", true }, Case { "0.x.9", "0.9.1", false } })
        EXPECT_EQ (kolbrith::PresetUpdater::isVersionNewer (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

namespace
{
/** The stage's parameters that a tree stored before it gains, at their off values. */
void expectThresholdStageOff (const juce::ValueTree& tree, int firstChild)
{
    const std::pair<const char*, const char*> expected[] = {
        { "thresholdmode", "0" }, { "threshold", "-18" }, { "range", "12" }, { "knee", "6" }, { "detection", "0" }
    };

    // Asserting the count first stops the loop below from reading children that are not there; the
    // stage must fill exactly the last five places, in this order.
    ASSERT_EQ (tree.getNumChildren(), firstChild + 5);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (tree.getChild (firstChild + i)["id"].toString(), expected[i].first);
        // Values are compared as numbers, so "-18" and "-18.0" both pass.
        EXPECT_EQ (tree.getChild (firstChild + i)["value"].toString().getFloatValue(),
                   juce::String (expected[i].second).getFloatValue())
            << expected[i].first;
    }
}
} // namespace

TEST (OrvoPresetUpdaterTest, CurrentAndRecentTreesKeepTheirValuesAndGainTheStageOff)
{
    for (const auto* version : { "1.5.4", "0.9.1", "1.0.0" })
    {
        auto tree = storedTree (juce::String ("<orvo version=\"") + version
                                + "\"><PARAM id=\"modminimum\" value=\"0.25\"/></orvo>");

        OrvoPresetUpdater().update (tree);
        EXPECT_EQ (tree["version"].toString(), version);
        EXPECT_EQ (tree.getChild (0)["value"].toString(), "0.25") << version;
        expectThresholdStageOff (tree, 1);
    }
}

TEST (OrvoPresetUpdaterTest, StageParametersAlreadyStoredAreKept)
{
    auto tree = storedTree ("<orvo version=\"1.5.4\"><PARAM id=\"threshold\" value=\"-30\"/>"
                            "<PARAM id=\"thresholdmode\" value=\"2\"/></orvo>");
    OrvoPresetUpdater updater;
    updater.update (tree);

    // Two of the five stage parameters were stored, so 2 + 3 = 5 children; stored entries keep
    // their place and values.
    ASSERT_EQ (tree.getNumChildren(), 5) << "only the three missing ones are added";
    EXPECT_EQ (tree.getChild (0)["value"].toString(), "-30");
    EXPECT_EQ (tree.getChild (1)["value"].toString(), "2");
    EXPECT_EQ (tree.getChild (2)["id"].toString(), "range");
    EXPECT_EQ (tree.getChild (3)["id"].toString(), "knee");
    EXPECT_EQ (tree.getChild (4)["id"].toString(), "detection");

    const auto once = tree.createCopy();
    updater.update (tree);
    EXPECT_TRUE (tree.isEquivalentTo (once));
}

TEST (OrvoPresetUpdaterTest, OlderTreesGainEnableAndPreviewAndRescaleTheMinimum)
{
    struct Case
    {
        const char* versionAttribute;
        const char* minimum;
        const char* expectedMinimum;
    };

    // Minimums are multiplied by 100 (0.25 becomes 25, 1 becomes 100), and text that does not
    // parse as a number ends up as "0".
    for (const auto& c :
         { Case { " version=\"0.9.0\"", "0.25", "25" }, Case { " version=\"0.8.12\"", "0", "0" },
           Case { " version=\"1.0\"", "0.5", "50" }, Case { "", "1", "100" }, Case { "", "not a number", "0" } })
    {
        auto tree = storedTree (juce::String ("<orvo") + c.versionAttribute
                                + "><PARAM id=\"enable\" value=\"0\"/><PARAM id=\"modminimum\" value=\"" + c.minimum
                                + "\"/></orvo>");
        OrvoPresetUpdater updater;
        updater.update (tree);

        EXPECT_EQ (tree["version"].toString(), "0.9.1") << c.versionAttribute;
        // Children 0 and 1 are the stored enable and minimum, 2 and 3 the appended enable and
        // preview, so the stage starts at 4.
        expectThresholdStageOff (tree, 4);
        EXPECT_EQ (tree.getChild (1)["value"].toString(), c.expectedMinimum) << c.minimum;
        EXPECT_EQ (tree.getChild (2)["id"].toString(), "enable");
        EXPECT_EQ (tree.getChild (2)["value"].toString(), "1") << "the appended entry comes last and wins";
        EXPECT_EQ (tree.getChild (3)["id"].toString(), "modpreview");
        EXPECT_EQ (tree.getChild (3)["value"].toString(), "0");

        // A second pass finds 0.9.1 and changes nothing.
        const auto once = tree.createCopy();
        updater.update (tree);
        EXPECT_TRUE (tree.isEquivalentTo (once));
    }
}

TEST (OrvoPresetUpdaterTest, TreeWithoutMinimumMigratesWithoutIt)
{
    auto tree = storedTree ("<orvo version=\"0.5.0\"><PARAM id=\"gain\" value=\"3\"/></orvo>");
    OrvoPresetUpdater().update (tree);

    // With only one stored child, the appended enable and preview take places 1 and 2, so the
    // stage starts at 3.
    expectThresholdStageOff (tree, 3);
    EXPECT_EQ (tree.getChild (0)["value"].toString(), "3");
}
