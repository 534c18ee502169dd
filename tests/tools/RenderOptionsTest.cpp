/*
 * Drives RenderOptions::parse through a small helper that turns one command-line string into
 * arguments the way a shell would, keeping double-quoted text as one argument. The tests cover a
 * full single-file render, a batch of inputs, the modes that take no files, the defaults, and a
 * table of bad command lines. Each bad line must produce no options and a one-line error that
 * contains the expected phrase.
 */
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

namespace
{
// Splits on spaces, with double quotes as quote characters, so "Vocal De-esser" stays one token;
// fromTokens leaves the quotes on that token.
std::optional<RenderOptions> parse (const juce::String& commandLine, juce::String& error)
{
    auto arguments = juce::StringArray::fromTokens (commandLine, " ", "\"");

    // Strips the quotes kept by fromTokens; without this the preset would read with its quote
    // marks and fail the comparison below.
    for (auto& argument : arguments)
        argument = argument.unquoted();

    // On failure the result is empty and the reason is in error, which the tests print or search.
    return RenderOptions::parse (arguments, error);
}
} // namespace

TEST (RenderOptionsTest, ReadsAFullCommandLine)
{
    juce::String error;
    const auto options
        = parse ("in.wav out.flac --preset \"Vocal De-esser\" --set type=Notch --set gain=-6.5 "
                 "--set inverse=1 --sidechain key.wav --block-size 250 --bit-depth 24 --json figures.json",
                 error);
    ASSERT_TRUE (options.has_value()) << error;

    EXPECT_EQ (options->mode, RenderOptions::Mode::render);
    EXPECT_EQ (options->input.getFileName(), "in.wav");
    EXPECT_EQ (options->output.getFileName(), "out.flac");
    EXPECT_EQ (options->preset, "Vocal De-esser");
    EXPECT_EQ (options->sidechain.getFileName(), "key.wav");
    EXPECT_EQ (options->json.getFileName(), "figures.json");
    EXPECT_EQ (options->blockSize, 250);
    EXPECT_EQ (options->bitDepth, 24);

    // Settings keep command-line order, one per --set; a choice name is stored as its index, so
    // type=Notch reads 4.0 while gain=-6.5 and inverse=1 stay as given.
    ASSERT_EQ (options->settings.size(), 3u);
    EXPECT_EQ (options->settings[0].parameterID, "type");
    EXPECT_EQ (options->settings[0].value, 4.0f);
    EXPECT_EQ (options->settings[1].value, -6.5f);
    EXPECT_EQ (options->settings[2].value, 1.0f);
}

// With --output-dir every bare file name is an input and none is taken as the output; --format and
// --jobs are accepted only in this batch form.
TEST (RenderOptionsTest, ABatchTakesEveryFileNameAsAnInput)
{
    juce::String error;
    const auto options = parse ("a.wav b.aiff c.flac --output-dir out --format flac --jobs 3", error);
    ASSERT_TRUE (options.has_value()) << error;

    ASSERT_EQ (options->batchInputs.size(), 3);
    EXPECT_EQ (options->batchInputs[1].getFileName(), "b.aiff");
    EXPECT_EQ (options->outputDirectory.getFileName(), "out");
    EXPECT_EQ (options->format, "flac");
    EXPECT_EQ (options->jobs, 3);
}

TEST (RenderOptionsTest, ModesAndDefaults)
{
    juce::String error;
    // These modes need no file names; the result is dereferenced directly because each of these
    // lines is expected to parse.
    EXPECT_EQ (parse ("--help", error)->mode, RenderOptions::Mode::help);
    EXPECT_EQ (parse ("--list-presets", error)->mode, RenderOptions::Mode::listPresets);
    EXPECT_EQ (parse ("--list-parameters", error)->mode, RenderOptions::Mode::listParameters);

    const auto plain = parse ("a.wav b.wav", error);
    ASSERT_TRUE (plain.has_value());
    EXPECT_EQ (plain->blockSize, 512);
    // Without --bit-depth no depth is chosen; "32f" is stored as 32.
    EXPECT_FALSE (plain->bitDepth.has_value());
    EXPECT_EQ (parse ("a.wav b.wav --bit-depth 32f", error)->bitDepth, 32);
    // midside=side becomes choice index 1, showing that choice names match regardless of case.
    EXPECT_EQ (parse ("a.wav b.wav --set midside=side", error)->settings[0].value, 1.0f) << "choices ignore case";
}

TEST (RenderOptionsTest, BadCommandLinesSayWhatIsWrong)
{
    struct Case
    {
        const char* commandLine;
        const char* errorContains;
    };

    // Each case pairs a command line with a phrase its error must contain, e.g. "a.wav b.wav
    // --jobs 2" fails because --jobs is only for batches, and --plot-size rejects a missing
    // height, 100x900, and an eleven-digit width.
    for (const auto& c :
         { Case { "", "need an INPUT and an OUTPUT" },
           Case { "a.wav", "need an INPUT and an OUTPUT" },
           Case { "a.wav b.wav c.wav", "too many file names" },
           Case { "a.wav b.wav --frobnicate", "unknown option \"--frobnicate\"" },
           Case { "a.wav b.wav --set", "--set needs a value" },
           Case { "a.wav b.wav --set gain", "needs ID=VALUE" },
           Case { "a.wav b.wav --set volume=3", "unknown parameter \"volume\"; valid IDs: frequency, q" },
           Case { "a.wav b.wav --set gain=30", "value out of range: gain=30 (range -18 to 18 dB)" },
           Case { "a.wav b.wav --set gain=loud", "not a number" },
           Case { "a.wav b.wav --set type=Bell", "unknown choice \"Bell\" for type; choose one of: High pass" },
           Case { "a.wav b.wav --set type=9", "value out of range: type=9" },
           Case { "a.wav b.wav --block-size 0", "--block-size must be a whole number" },
           Case { "a.wav b.wav --block-size 12x", "--block-size must be a whole number" },
           Case { "a.wav b.wav --bit-depth 20", "--bit-depth must be 16, 24 or 32f" },
           Case { "--output-dir out", "--output-dir needs at least one INPUT" },
           Case { "a.wav b.wav --jobs 2", "--jobs, --format and --plot-dir are for batches" },
           Case { "a.wav --output-dir out --format mp3", "--format must be wav, aiff or flac" },
           Case { "a.wav --output-dir out --jobs 0", "--jobs must be a whole number from 1 to 256" },
           Case { "a.wav b.wav --plot-dir pictures", "--plot-dir are for batches" },
           Case { "a.wav b.wav c.wav --output-dir out --plot p.png", "give --plot-dir DIR" },
           Case { "a.wav b.wav --plot picture.jpg", "give a FILE ending in .png" },
           Case { "a.wav b.wav --plot p.png --plot-size 1600", "--plot-size must be WIDTHxHEIGHT" },
           Case { "a.wav b.wav --plot p.png --plot-size 100x900", "--plot-size must be WIDTHxHEIGHT" },
           Case { "a.wav b.wav --plot p.png --plot-size 99999999999x900", "--plot-size must be WIDTHxHEIGHT" } })
    {
        // A fresh error per case, so a message left by an earlier case cannot satisfy a later
        // check.
        juce::String error;
        EXPECT_FALSE (parse (c.commandLine, error).has_value()) << c.commandLine;
        EXPECT_TRUE (error.contains (c.errorContains)) << c.commandLine << " -> " << error;
        // Every message must fit on one line.
        EXPECT_FALSE (error.containsChar ('\n')) << "one line";
    }
}
