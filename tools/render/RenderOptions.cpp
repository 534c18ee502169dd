/*
 * Turns the render tool's command line into RenderOptions. parse() walks the arguments once,
 * filling the options flag by flag, passes each --set value to parseSetting() to be checked
 * against the parameter table, and collects anything that is not an option as a file name. After
 * the loop, the mode and those names choose between a single render (exactly INPUT and OUTPUT), a
 * batch under --output-dir, or a listing or help mode that skips the render checks. Each failure
 * returns std::nullopt with a message in error.
 */
#include "RenderOptions.h"

#include "plugin/OrvoParameters.h"

namespace
{
juce::String allParameterIDs()
{
    juce::StringArray ids;

    for (const auto& p : OrvoParameterInfo::all())
        ids.add (p.id);

    return ids.joinIntoString (", ");
}

bool isNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // Any text made only of digits, signs, dots and e/E and holding at least one digit counts,
    // e.g. "-2.5" or "1e3"; this decides whether a choice is given by index or by name.
    return trimmed.isNotEmpty() && trimmed.containsOnly ("0123456789.-+eE") && trimmed.containsAnyOf ("0123456789");
}
} // namespace

// The options named here are the ones parse() accepts.
juce::String RenderOptions::getUsage()
{
    return "Usage: orvo-render INPUT OUTPUT [options]\n"
           "       orvo-render INPUT... --output-dir DIR [--format wav|aiff|flac] [--jobs N] [options]\n"
           "       orvo-render --list-presets | --list-parameters | --help\n"
           "\n"
           "Runs an audio file (WAV, RF64, Wave64, AIFF, CAF, AU, FLAC, Ogg Vorbis, Opus or MP3; mono or\n"
           "stereo) through Orvo and writes the result as WAV, AIFF or FLAC.\n"
           "\n"
           "Options:\n"
           "  --preset NAME|FILE.vpre  start from a library preset (as --list-presets shows it) or a preset file\n"
           "  --set ID=VALUE           set a parameter after the preset, in its own units (Hz, dB, ms, %);\n"
           "                           choices by index or by name, e.g. --set type=Notch; may be repeated\n"
           "  --sidechain FILE         feed this file to the sidechain (same sample rate; silence after its end)\n"
           "  --block-size N           process in blocks of N samples, as a host would (default 512)\n"
           "  --bit-depth 16|24|32f    output sample format (32f: 32-bit float, WAV only); default: as the input\n"
           "  --output-dir DIR         render every INPUT into DIR under its own name, in parallel\n"
           "  --format wav|aiff|flac   with --output-dir: the outputs' format (default: each input's;\n"
           "                           WAV for inputs in formats that are read but not written)\n"
           "  --jobs N                 with --output-dir: files rendered at once (default: one per core)\n"
           "  --json FILE              write the render's figures (levels, sibilance-band change, speed, error)\n"
           "                           to FILE as JSON\n"
           "  --plot FILE.png          draw the render: levels in and out, the band's movement, the spectra\n"
           "  --plot-dir DIR           with --output-dir: draw every render into DIR (INPUT's name, .png)\n"
           "  --plot-size WxH          the pictures' size in pixels (default 1600x900)\n"
           "  --list-presets           list the factory and user presets\n"
           "  --list-parameters        list the parameters with their ranges, defaults and units\n"
           "  --help                   show this text\n";
}

std::optional<RenderOptions::Setting> RenderOptions::parseSetting (const juce::String& text, juce::String& error)
{
    if (! text.containsChar ('='))
    {
        error = "--set needs ID=VALUE, got \"" + text + "\"";
        return std::nullopt;
    }

    // Split at the first '=', so the value may itself contain '='; both sides are trimmed.
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = text.fromFirstOccurrenceOf ("=", false, false).trim();
    const auto parameter = OrvoParameterInfo::find (id);

    // count is what find() gives when no parameter has this ID.
    if (parameter == OrvoParameter::count)
    {
        error = "unknown parameter \"" + id + "\"; valid IDs: " + allParameterIDs();
        return std::nullopt;
    }

    const auto& info = OrvoParameterInfo::get (parameter);
    Setting setting { info.id, 0.0f };

    // A choice given as a name is looked up here; numeric text falls through and is range-checked
    // as an index like any number.
    if (info.kind == OrvoParameterInfo::Kind::choice && ! isNumber (valueText))
    {
        const auto choices = OrvoParameterInfo::getChoiceTexts (info.choices);
        // The second argument makes the lookup ignore case, so "notch" finds "Notch".
        const auto index = choices.indexOf (valueText, true);

        if (index < 0)
        {
            error = juce::String ("unknown choice \"") + valueText + "\" for " + info.id
                    + "; choose one of: " + choices.joinIntoString (", ") + " (or its index)";
            return std::nullopt;
        }

        setting.value = (float) index;
        return setting;
    }

    if (! isNumber (valueText))
    {
        error = juce::String ("value for ") + info.id + " is not a number: \"" + valueText + "\"";
        return std::nullopt;
    }

    setting.value = valueText.getFloatValue();

    // The range is inclusive at both ends.
    if (! (setting.value >= info.minimum && setting.value <= info.maximum))
    {
        error = juce::String ("value out of range: ") + info.id + "=" + valueText + " (range "
                + juce::String (info.minimum) + " to " + juce::String (info.maximum) + info.unit + ")";
        return std::nullopt;
    }

    return setting;
}

std::optional<RenderOptions> RenderOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    RenderOptions options;
    juce::StringArray positional;

    // Advances i onto the value so the main loop skips it; a flag at the end of the list fails.
    const auto valueOf = [&] (int& i, const juce::String& flag) -> std::optional<juce::String>
    {
        if (i + 1 >= arguments.size())
        {
            error = flag + " needs a value";
            return std::nullopt;
        }

        return arguments[++i];
    };

    const auto wholeNumberOf = [&] (int& i, const juce::String& flag, int maximum) -> std::optional<int>
    {
        const auto value = valueOf (i, flag);
        if (! value)
            return std::nullopt;

        // Digits only, at most 9 of them so getIntValue() stays within an int, then 1 to maximum;
        // "0", "-4" and "300" for --jobs all fail.
        if (! value->containsOnly ("0123456789") || value->isEmpty() || value->length() > 9 || value->getIntValue() < 1
            || value->getIntValue() > maximum)
        {
            error = flag + " must be a whole number from 1 to " + juce::String (maximum) + ", got \"" + *value + "\"";
            return std::nullopt;
        }

        return value->getIntValue();
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Returns at once, so arguments after --help are not parsed.
        if (argument == "--help" || argument == "-h")
        {
            options.mode = Mode::help;
            return options;
        }

        // List modes are only recorded and parsing goes on, so later arguments are still checked;
        // the last mode flag wins.
        if (argument == "--list-presets")
            options.mode = Mode::listPresets;
        else if (argument == "--list-parameters")
            options.mode = Mode::listParameters;
        else if (argument == "--preset")
        {
            const auto value = valueOf (i, argument);
            if (! value)
                return std::nullopt;
            options.preset = *value;
        }
        else if (argument == "--set")
        {
            const auto value = valueOf (i, argument);
            if (! value)
                return std::nullopt;

            const auto setting = parseSetting (*value, error);
            if (! setting)
                return std::nullopt;

            options.settings.push_back (*setting);
        }
        else if (auto* file = argument == "--sidechain"    ? &options.sidechain
                              : argument == "--output-dir" ? &options.outputDirectory
                              : argument == "--json"       ? &options.json
                              : argument == "--plot"       ? &options.plot
                              : argument == "--plot-dir"   ? &options.plotDirectory
                                                           : nullptr)
        {
            // Shared by every file-valued flag: the pointer chosen above names the field, and the
            // path is resolved against the working directory.
            const auto value = valueOf (i, argument);
            if (! value)
                return std::nullopt;
            *file = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
        }
        else if (argument == "--format")
        {
            const auto value = valueOf (i, argument);
            if (! value)
                return std::nullopt;

            // Compared case-sensitively, so "WAV" is refused.
            if (*value != "wav" && *value != "aiff" && *value != "flac")
            {
                error = "--format must be wav, aiff or flac, got \"" + *value + "\"";
                return std::nullopt;
            }

            options.format = *value;
        }
        else if (argument == "--jobs")
        {
            const auto value = wholeNumberOf (i, argument, 256);
            if (! value)
                return std::nullopt;
            options.jobs = *value;
        }
        else if (argument == "--block-size")
        {
            const auto value = wholeNumberOf (i, argument, 65536);
            if (! value)
                return std::nullopt;
            options.blockSize = *value;
        }
        else if (argument == "--plot-size")
        {
            const auto value = valueOf (i, argument);
            if (! value)
                return std::nullopt;

            // Split at the first 'x' or 'X'; with neither, height is empty and fails the range
            // check below.
            const auto width = value->upToFirstOccurrenceOf ("x", false, true);
            const auto height = value->fromFirstOccurrenceOf ("x", false, true);
            const auto inRange = [] (const juce::String& text, int low, int high)
            {
                // At most five digits before getIntValue(), then the pixel range.
                return text.containsOnly ("0123456789") && text.length() <= 5 && text.getIntValue() >= low
                       && text.getIntValue() <= high;
            };

            if (! inRange (width, 400, 8000) || ! inRange (height, 300, 8000))
            {
                error = "--plot-size must be WIDTHxHEIGHT, 400 to 8000 by 300 to 8000 pixels, got \"" + *value + "\"";
                return std::nullopt;
            }

            options.plotWidth = width.getIntValue();
            options.plotHeight = height.getIntValue();
        }
        else if (argument == "--bit-depth")
        {
            const auto value = valueOf (i, argument);
            if (! value)
                return std::nullopt;

            // "32f" is stored as 32, which chooseBitDepth() treats as float.
            if (*value == "16" || *value == "24")
                options.bitDepth = value->getIntValue();
            else if (*value == "32f")
                options.bitDepth = 32;
            else
            {
                error = "--bit-depth must be 16, 24 or 32f, got \"" + *value + "\"";
                return std::nullopt;
            }
        }
        else if (argument.startsWith ("-") && argument.length() > 1)
        {
            // A lone "-" is not an option and falls through to the file names.
            error = "unknown option \"" + argument + "\" (see --help)";
            return std::nullopt;
        }
        else
        {
            positional.add (argument);
        }
    }

    // Help and list modes skip every render check below.
    if (options.mode != Mode::render)
        return options;

    if (options.plot != juce::File() && ! options.plot.hasFileExtension ("png"))
    {
        error = "--plot writes a PNG picture: give a FILE ending in .png";
        return std::nullopt;
    }

    // Batch mode: every file name is an input and the outputs go under the directory.
    if (options.outputDirectory != juce::File())
    {
        if (options.plot != juce::File())
        {
            error = "--plot is for one render; with --output-dir, give --plot-dir DIR";
            return std::nullopt;
        }

        if (positional.isEmpty())
        {
            error = "--output-dir needs at least one INPUT file (see --help)";
            return std::nullopt;
        }

        for (const auto& name : positional)
            options.batchInputs.add (juce::File::getCurrentWorkingDirectory().getChildFile (name));

        return options;
    }

    // jobs stays 0 unless --jobs was given, so any of these flags without --output-dir is refused.
    if (options.jobs != 0 || options.format.isNotEmpty() || options.plotDirectory != juce::File())
    {
        error = "--jobs, --format and --plot-dir are for batches: give --output-dir DIR";
        return std::nullopt;
    }

    // A single render needs exactly two names, the input then the output.
    if (positional.size() != 2)
    {
        error = positional.size() < 2 ? "need an INPUT and an OUTPUT file (see --help)"
                                      : "too many file names: " + positional.joinIntoString (" ");
        return std::nullopt;
    }

    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (positional[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (positional[1]);
    return options;
}
