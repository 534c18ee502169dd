/*
 * Migrates a stored parameter tree in place before it is applied. A tree from before 0.9.1 gains
 * two parameters, has modminimum rescaled to per cent and is stamped 0.9.1. After that, every tree
 * gets any of the threshold stage's parameters that it lacks, at their table defaults.
 */
#include "OrvoPresetUpdater.h"

#include "OrvoParameters.h"
#include "family/processor/KolbrithPaths.h"

namespace
{
bool hasParam (const juce::ValueTree& tree, const char* id)
{
    for (const auto& child : tree)
        if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id)
            return true;

    return false;
}

/** A tree stored before the threshold stage existed sounds as it did: the stage is off,
    and none of its settings is left over from whatever was loaded before. */
void addMissingThresholdParams (juce::ValueTree& tree)
{
    // Walks the five rows from thresholdMode up to count, so any parameter appended at the end of
    // the enum is also filled in.
    for (auto parameter = (int) OrvoParameter::thresholdMode; parameter < (int) OrvoParameter::count; ++parameter)
    {
        const auto& info = OrvoParameterInfo::get ((OrvoParameter) parameter);

        if (! hasParam (tree, info.id))
            kolbrith::PresetUpdater::addParam (tree, info.id, juce::String (info.defaultValue));
    }
}

void migrateFromBefore091 (juce::ValueTree& tree, const juce::String& migratedVersion)
{
    kolbrith::PresetUpdater::addParam (tree, "enable", "1");
    kolbrith::PresetUpdater::addParam (tree, "modpreview", "0");

    for (auto child : tree)
    {
        if (child.getProperty ("id").toString() == "modminimum")
        {
            // The stored value is parsed as a double, narrowed to float precision and then scaled,
            // so a stored 0.25 becomes 25.
            const auto fraction = (double) (float) child.getProperty ("value").toString().getDoubleValue();
            child.setProperty ("value", juce::String (fraction * 100.0), nullptr);
            // Only the first child with this id is rescaled.
            break;
        }
    }

    tree.setProperty ("version", migratedVersion, nullptr);
}
} // namespace

juce::ValueTree OrvoPresetUpdater::update (juce::ValueTree& tree)
{
    const juce::String migratedVersion ("0.9.1");
    // A tree with no version property reads as "never", which matches neither string and so is
    // migrated unless isVersionNewer holds for it against 0.9.1.
    const auto version = tree.getProperty ("version", "never").toString();

    if (version != kolbrith::KolbrithPaths::getVersionString() && version != migratedVersion
        && ! isVersionNewer (version, migratedVersion))
        migrateFromBefore091 (tree, migratedVersion);

    addMissingThresholdParams (tree);
    return tree;
}
