#pragma once

#include "PresetEvaluation.h"

/** The evaluation of every factory preset as a Markdown table, one row a preset, each
    level's figures as "moments / elsewhere / untouched" in dB. */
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
