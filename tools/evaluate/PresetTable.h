#pragma once

#include "PresetEvaluation.h"

/** The evaluation of every factory preset as a Markdown table, one row a preset. */
struct PresetTable
{
    struct Row
    {
        const PresetIntent* intent = nullptr;
        PresetEvaluation::Outcome outcome;
    };

    static juce::String header();
    static juce::String format (const Row& row);
};
