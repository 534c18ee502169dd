/*
 * Writes the LV2 bundle's four Turtle files: manifest.ttl, dsp.ttl, ui.ttl and presets.ttl. write
 * first loads each factory preset into the given processor to read back its parameter values,
 * which leaves the processor on the last preset loaded. It then builds the manifest and preset
 * text and writes every file through a temporary beside it. dsp.ttl describes two plug-ins from
 * the sidechain and no-sidechain port layouts; they share the control ports taken in
 * OrvoParameterInfo::all() order and end with a latency output port.
 */
#include "OrvoLv2Bundle.h"

#include "OrvoLv2Ports.h"
#include "plugin/DynamicEqAudioProcessor.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{
// The prefix block that opens every generated Turtle file except the manifest's preset entries,
// which are appended to the manifest's own copy.
const char* const prefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                             "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix plug:  <" ORVO_LV2_URI ":> .\n"
                             "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

/** A Turtle decimal: the shortest text that reads back as the same float, with a point. */
juce::String decimal (float value)
{
    char text[32] {};
    // to_chars gives the shortest text that reads back as the same float. The size limit keeps the
    // last byte zero. For example, 150 becomes "150" and then "150.0"; 0.5 stays "0.5"; and
    // exponent forms are kept as they are.
    const auto result = std::to_chars (text, text + sizeof (text) - 1, value);
    juce::String s (text, (size_t) (result.ptr - text));
    return s.containsAnyOf (".e") ? s : s + ".0";
}

/** A preset's value as its file states it: the parameter's round trip through its
    normalised range leaves digits no preset means (149.99994 for 150). */
juce::String presetDecimal (float value)
{
    char text[32] {};
    // Rounds to six significant digits before formatting. For example, 149.99994 prints as "150",
    // reads back as 150 and is written as "150.0".
    std::snprintf (text, sizeof (text), "%.6g", (double) value);
    return decimal (std::strtof (text, nullptr));
}

juce::String quoted (const juce::String& text)
{
    // Backslashes are escaped first, so the backslashes added for quotes and newlines are not
    // doubled.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n") + "\"";
}

juce::String unitFor (const OrvoParameterInfo& info)
{
    static const std::map<juce::String, juce::String> units {
        { "Hz", "units:hz" }, { "ms", "units:ms" }, { "dB", "units:db" }, { "%", "units:pc" }
    };
    // The unit text is trimmed and must match one of the four keys exactly; any other unit yields
    // an empty string, and controlPort then writes no units:unit line.
    const auto it = units.find (juce::String (info.unit).trim());
    return it != units.end() ? it->second : juce::String();
}

juce::String presetUri (const juce::String& name)
{
    juce::String slug;

    // Lowercases the name and turns every character that is not an ASCII letter or digit into '-'.
    // Runs of '-' are then collapsed and trimmed from both ends, so "Soft De-Ess" becomes
    // "soft-de-ess". Names that differ only in punctuation or spacing give the same URI.
    for (auto c : name.toLowerCase())
        slug << (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? juce::String::charToString (c) : "-");

    while (slug.contains ("--"))
        slug = slug.replace ("--", "-");

    return juce::String (ORVO_LV2_URI) + "/presets/" + slug.trimCharactersAtStart ("-").trimCharactersAtEnd ("-");
}

juce::String audioPort (uint32_t index, bool input, const char* symbol, const char* name, const char* group,
                        const char* designation, bool sidechain)
{
    juce::String s;
    // Every line ends in " ;", so the caller supplies the closing bracket. Only the sidechain
    // input adds the isSideChain property.
    s << "\t\ta lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
      << "\t\tlv2:index " << (int) index << " ;\n"
      << "\t\tlv2:symbol \"" << symbol << "\" ;\n"
      << "\t\tlv2:name \"" << name << "\" ;\n"
      << "\t\tpg:group plug:" << group << " ;\n"
      << "\t\tlv2:designation pg:" << designation << " ;\n";

    if (sidechain)
        s << "\t\tlv2:portProperty lv2:isSideChain ;\n";

    return s;
}

juce::String controlPort (uint32_t index, const OrvoParameterInfo& info)
{
    juce::String s;
    s << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
      << "\t\tlv2:index " << (int) index << " ;\n"
      << "\t\tlv2:symbol \"" << info.id << "\" ;\n"
      << "\t\tlv2:name " << quoted (info.name) << " ;\n"
      << "\t\tlv2:default " << decimal (info.defaultValue) << " ;\n"
      << "\t\tlv2:minimum " << decimal (info.minimum) << " ;\n"
      << "\t\tlv2:maximum " << decimal (info.maximum) << " ;\n";

    // The checks run in order, so a toggle is never also marked as an enumeration or as
    // logarithmic.
    if (OrvoLv2::isToggle (info))
    {
        s << "\t\tlv2:portProperty lv2:toggled , lv2:integer ;\n";
    }
    else if (OrvoLv2::isEnumeration (info))
    {
        s << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint";
        const auto texts = OrvoParameterInfo::getChoiceTexts (info.choices);

        // Scale points are numbered by their position in the choice list: three choices get the
        // values 0.0, 1.0 and 2.0. The first opens with " [" and the rest with " , [".
        for (int i = 0; i < texts.size(); ++i)
            s << (i == 0 ? " [\n" : " , [\n") << "\t\t\trdfs:label " << quoted (texts[i]) << " ;\n"
              << "\t\t\trdf:value " << decimal ((float) i) << "\n\t\t]";

        s << " ;\n";
    }
    else if (info.kind == OrvoParameterInfo::Kind::skewed && info.minimum > 0.0f)
    {
        // A skewed range starting above zero is one a host best draws on a log scale.
        s << "\t\tlv2:portProperty pprop:logarithmic ;\n";
    }

    if (const auto unit = unitFor (info); unit.isNotEmpty())
        s << "\t\tunits:unit " << unit << " ;\n";

    return s;
}

juce::String pluginDescription (const OrvoLv2::PortLayout& layout, const OrvoLv2Bundle::Details& details)
{
    juce::String s;
    s << "<" << layout.uri() << ">\n"
      << "\ta lv2:Plugin , lv2:EQPlugin , doap:Project ;\n"
      << "\tdoap:name \"" << (layout.sidechain ? "Orvo" : "Orvo (no sidechain)") << "\" ;\n"
      << "\tdoap:license <" << details.licence << "> ;\n"
      << "\tdoap:maintainer [\n\t\tfoaf:name \"Kolbrith\" ;\n\t\tfoaf:homepage <" << details.website << ">\n\t] ;\n"
      << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufsz:boundedBlockLength ,\n"
      << "\t\tbufsz:fixedBlockLength , bufsz:powerOf2BlockLength ;\n"
      << "\topts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
      << "\tlv2:extensionData state:interface ;\n"
      << "\tpg:mainInput plug:input_group_1 ;\n"
      << "\tpg:mainOutput plug:output_group_1 ;\n"
      << "\tlv2:port [\n";

    // The two main inputs are fixed at indices 0 and 1, and the sidechain takes index 2 only in
    // the layout that has one. The output, control and latency indices come from the layout.
    const auto out = layout.firstAudioOutput();
    s << audioPort (0, true, "audio_in_1", "Audio In 1", "input_group_1", "left", false) << "\t] , [\n"
      << audioPort (1, true, "audio_in_2", "Audio In 2", "input_group_1", "right", false) << "\t] , [\n";

    if (layout.sidechain)
        s << audioPort (2, true, "audio_in_3", "Sidechain", "input_group_2", "center", true) << "\t] , [\n";

    s << audioPort (out, false, "audio_out_1", "Audio Out 1", "output_group_1", "left", false) << "\t] , [\n"
      << audioPort (out + 1, false, "audio_out_2", "Audio Out 2", "output_group_1", "right", false);

    // The first numControls entries of OrvoParameterInfo::all() become control ports in that
    // order, numbered on from the layout's first control index.
    for (uint32_t i = 0; i < OrvoLv2::numControls; ++i)
        s << "\t] , [\n" << controlPort (layout.firstControl() + i, OrvoParameterInfo::all()[i]);

    // The latency output is the last port and closes the port list with "] .".
    s << "\t] , [\n"
      << "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
      << "\t\tlv2:index " << (int) layout.latency() << " ;\n"
      << "\t\tlv2:symbol \"latency\" ;\n"
      << "\t\tlv2:name \"Latency\" ;\n"
      << "\t\tlv2:designation lv2:latency ;\n"
      << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprop:notOnGUI ;\n"
      << "\t\tunits:unit units:frame\n"
      << "\t] .\n\n";

    return s;
}

juce::String pluginsDescription (const OrvoLv2Bundle::Details& details)
{
    juce::String s (prefixes);
    // Both plug-ins go into the one dsp.ttl. The port groups that follow are declared once and
    // shared by both, including the sidechain group that only one of them uses.
    s << pluginDescription (OrvoLv2::withSidechain, details) << pluginDescription (OrvoLv2::withoutSidechain, details);

    s << "plug:input_group_1\n\ta pg:InputGroup , pg:StereoGroup ;\n\tlv2:name \"Input\" ;\n"
      << "\tlv2:symbol \"input_group_1\" .\n\n"
      << "plug:input_group_2\n\ta pg:InputGroup , pg:MonoGroup ;\n\tlv2:name \"Sidechain\" ;\n"
      << "\tlv2:symbol \"input_group_2\" ;\n\tpg:sideChainOf plug:input_group_1 .\n\n"
      << "plug:output_group_1\n\ta pg:OutputGroup , pg:StereoGroup ;\n\tlv2:name \"Output\" ;\n"
      << "\tlv2:symbol \"output_group_1\" .\n\n";

    // The keys of the plug-in's state, described for validators and curious users.
    s << "<" << OrvoLv2::stateKey << ">\n\ta rdf:Property ;\n\trdfs:label \"state\" ;\n"
      << "\trdfs:comment \"The processor's settings as XML: parameters, current preset and version.\" .\n\n"
      << "<" << OrvoLv2::presetNameKey << ">\n\ta rdf:Property ;\n\trdfs:label \"preset name\" ;\n"
      << "\trdfs:comment \"The factory preset a bundle preset stands for.\" .\n";

    return s;
}

juce::String uiDescription()
{
    juce::String s (prefixes);
    // The UI requires instance access along with the idle and parent features.
    s << "<" << OrvoLv2::uiUri << ">\n"
      << "\ta ui:X11UI ;\n"
      << "\tlv2:requiredFeature ui:idleInterface , ui:parent , <http://lv2plug.in/ns/ext/instance-access> ;\n"
      << "\tlv2:optionalFeature ui:resize , ui:touch ;\n"
      << "\tlv2:extensionData ui:idleInterface , ui:resize .\n";
    return s;
}

struct FactoryPreset
{
    juce::String name, description, uri;
    std::array<float, OrvoLv2::numControls> values;
};

// Skips user presets and the initial patch. Each remaining preset is loaded into the processor,
// and the raw values are read back in the same order as the control ports.
std::vector<FactoryPreset> factoryPresets (DynamicEqAudioProcessor& processor)
{
    std::vector<FactoryPreset> presets;
    auto& manager = processor.presetManager;

    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        const auto preset = manager.getPresetByIndex (i);

        if (! preset.factory || kolbrith::PresetManager::isInitialPatch (preset))
            continue;

        manager.loadPreset (i);
        FactoryPreset entry { preset.name, preset.description, presetUri (preset.name), {} };

        for (size_t p = 0; p < OrvoLv2::numControls; ++p)
            entry.values[p] = processor.parameters.getRawParameterValue (OrvoParameterInfo::all()[p].id)->load();

        presets.push_back (entry);
    }

    return presets;
}

juce::Result writeFile (const juce::File& file, const juce::String& text)
{
    // Beside the target first: a build stopped half-way never leaves half a description.
    const juce::TemporaryFile temporary (file);

    // Plain text with no Unicode header and "\n" line endings. Either a failed write or a failed
    // replace of the target reports the same error.
    if (! temporary.getFile().replaceWithText (text, false, false, "\n")
        || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}
} // namespace

juce::Result OrvoLv2Bundle::write (const juce::File& bundle, DynamicEqAudioProcessor& processor, const Details& details)
{
    // Collects the presets before anything is written, so a processor without factory presets
    // leaves the bundle untouched.
    const auto presets = factoryPresets (processor);

    if (presets.empty())
        return juce::Result::fail ("no factory presets found");

    // The binary is named relative to the bundle, with URL escapes for characters such as spaces.
    const auto binary = "<" + juce::URL::addEscapeChars (details.binaryName, false) + ">";
    juce::String manifest (prefixes);

    // Each layout's manifest entry points to the shared binary, the single UI and dsp.ttl.
    for (const auto* layout : { &OrvoLv2::withSidechain, &OrvoLv2::withoutSidechain })
        manifest << "<" << layout->uri() << ">\n\ta lv2:Plugin ;\n\tlv2:binary " << binary << " ;\n"
                 << "\tui:ui <" << OrvoLv2::uiUri << "> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n";

    manifest << "<" << OrvoLv2::uiUri << ">\n\ta ui:X11UI ;\n\tlv2:binary " << binary << " ;\n"
             << "\trdfs:seeAlso <ui.ttl> .\n";

    juce::String presetText (prefixes);

    for (const auto& preset : presets)
    {
        // Every preset applies to both plug-in URIs and is described in presets.ttl.
        manifest << "\n<" << preset.uri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << OrvoLv2::pluginUri << "> , <"
                 << OrvoLv2::withoutSidechainUri << "> ;\n"
                 << "\trdfs:label " << quoted (preset.name) << " ;\n\trdfs:seeAlso <presets.ttl> .\n";

        presetText << "<" << preset.uri << ">\n";

        // A preset with an empty description gets no rdfs:comment line.
        if (preset.description.isNotEmpty())
            presetText << "\trdfs:comment " << quoted (preset.description) << " ;\n";

        presetText << "\tlv2:port";

        // One port entry per control, keyed by the parameter id, which matches the symbol
        // controlPort writes.
        for (size_t p = 0; p < OrvoLv2::numControls; ++p)
            presetText << (p == 0 ? " [\n" : " , [\n") << "\t\tlv2:symbol \"" << OrvoParameterInfo::all()[p].id
                       << "\" ;\n\t\tpset:value " << presetDecimal (preset.values[p]) << "\n\t]";

        // The preset's name is also stored in its state under presetNameKey.
        presetText << " ;\n\tstate:state [\n\t\t<" << OrvoLv2::presetNameKey << "> " << quoted (preset.name)
                   << "\n\t] .\n\n";
    }

    // The files are written in this order, and the first failure is returned at once, which leaves
    // any files already replaced in place.
    for (const auto& [name, text] : { std::pair<const char*, juce::String> { "manifest.ttl", manifest },
                                      { "dsp.ttl", pluginsDescription (details) },
                                      { "ui.ttl", uiDescription() },
                                      { "presets.ttl", presetText } })
        if (const auto result = writeFile (bundle.getChildFile (name), text); result.failed())
            return result;

    return juce::Result::ok();
}
