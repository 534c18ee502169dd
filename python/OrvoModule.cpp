/*
 * Builds the _orvo Python extension with pybind11: a DynamicEQ class over a StreamingEqualiser,
 * listings of presets and parameters, and file renders through BatchRenderer. Python values are
 * converted at the boundary. Parameter values become the ID=VALUE text orvo-render parses, arrays
 * are read through AudioView, and paths go through os.fspath against the working directory.
 * DynamicEQ turns away a second concurrent call with an atomic flag. Each render's outcome becomes
 * a dict through RenderReport::describe and toPython, built once the GIL is held again. Pickling
 * keeps a format tag, the sample rate, the block size and the raw settings.
 */
#include "StreamingEqualiser.h"
#include "plugin/OrvoParameters.h"
#include "tools/render/BatchRenderer.h"
#include "tools/render/PresetListing.h"
#include "tools/render/RenderReport.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>

// The native half of the orvo package: DynamicEQ, the listings and the renders.
// Audio work runs with the GIL released.

namespace py = pybind11;

namespace
{
// Keeps the order of the JUCE array; an empty array gives an empty vector.
std::vector<std::string> toStrings (const juce::StringArray& texts)
{
    std::vector<std::string> strings;
    for (const auto& text : texts)
        strings.push_back (text.toStdString());
    return strings;
}

// pybind11 hands str values over as UTF-8, and the explicit byte count decodes the whole string.
juce::String toJuce (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// Takes anything os.fspath takes (str or os.PathLike); for other types fspath raises TypeError,
// which reaches Python unchanged.
juce::String pathOf (const py::handle& path)
{
    return toJuce (py::module_::import ("os").attr ("fspath") (path).cast<std::string>());
}

// A relative path is resolved against the current working directory; getChildFile takes an
// absolute path as it is.
juce::File fileOf (const py::handle& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (pathOf (path));
}

// pybind11 turns py::value_error into Python's ValueError.
[[noreturn]] void raiseValueError (const juce::String& message)
{
    throw py::value_error (message.toStdString());
}

// Maps a juce::var recursively. Void or undefined becomes None, bool becomes bool, int or int64
// becomes int, and double becomes float. An array becomes a list and a DynamicObject becomes a
// dict keyed by property name; anything else becomes the str of its text.
py::object toPython (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return py::none();

    if (value.isBool())
        return py::bool_ ((bool) value);

    if (value.isInt() || value.isInt64())
        return py::int_ ((juce::int64) value);

    if (value.isDouble())
        return py::float_ ((double) value);

    if (auto* array = value.getArray())
    {
        py::list list;
        for (const auto& item : *array)
            list.append (toPython (item));
        return std::move (list);
    }

    if (auto* object = value.getDynamicObject())
    {
        py::dict dict;
        for (const auto& property : object->getProperties())
            dict[py::str (property.name.toString().toStdString())] = toPython (property.value);
        return std::move (dict);
    }

    return py::str (value.toString().toStdString());
}

/** One parameter's value from Python, read as orvo-render reads --set ID=VALUE. */
RenderOptions::Setting settingFrom (const std::string& id, const py::handle& value)
{
    juce::String text;

    // Strings pass as written, so a choice can be named. A bool becomes "1" or "0". Anything with
    // __index__ is written as exact integer text through int(). Any other number goes through
    // float and repr, which gives the shortest text that reads back as the same double, e.g. 0.1
    // gives "0.1". numpy arrays are kept out of both number branches, so an array is a TypeError.
    if (py::isinstance<py::str> (value))
        text = toJuce (value.cast<std::string>());
    else if (py::isinstance<py::bool_> (value))
        text = value.cast<bool>() ? "1" : "0";
    else if (PyIndex_Check (value.ptr()) != 0 && ! py::isinstance<py::array> (value))
        text = toJuce (py::str (py::int_ (py::reinterpret_borrow<py::object> (value))).cast<std::string>());
    else if (PyNumber_Check (value.ptr()) != 0 && ! py::isinstance<py::array> (value))
        text = toJuce (py::repr (py::float_ (py::reinterpret_borrow<py::object> (value))).cast<std::string>());
    else
        throw py::type_error ("value for " + id + " must be a number or a choice's name, got "
                              + std::string (py::str (value.get_type().attr ("__name__"))));

    juce::String error;
    // The same parser as orvo-render's --set, so a value is accepted or refused with the same
    // message; on failure its text is in error and raised as ValueError.
    const auto setting = RenderOptions::parseSetting (toJuce (id) + "=" + text, error);

    if (! setting)
        raiseValueError (error);

    return *setting;
}

// Follows the dict's order; the first bad entry raises and the rest are not read.
std::vector<RenderOptions::Setting> settingsFrom (const py::dict& parameters)
{
    std::vector<RenderOptions::Setting> settings;

    for (const auto& [id, value] : parameters)
        settings.push_back (settingFrom (py::str (id).cast<std::string>(), value));

    return settings;
}

// Only a Python int from 1 to 65536 is accepted. bool is refused explicitly because it is an int
// subclass. The bounds are compared as py::int_, so a huge value like 2**40 is refused before
// cast<int> could overflow. Floats such as 512.0 are refused; 512 gives 512.
int blockSizeFrom (const py::handle& value)
{
    if (! py::isinstance<py::int_> (value) || py::isinstance<py::bool_> (value) || value.cast<py::int_>() < py::int_ (1)
        || value.cast<py::int_>() > py::int_ (65536))
        raiseValueError ("block_size must be a whole number from 1 to 65536, got "
                         + toJuce (py::repr (value).cast<std::string>()));

    return value.cast<int>();
}

// None leaves the optional empty. The value is compared through str(), so 16 and "16" both give
// 16, and 32 and "32f" both give 32. 24.0 reads "24.0" and is refused. No return follows the raise
// because raiseValueError is noreturn.
std::optional<int> bitDepthFrom (const py::handle& value)
{
    if (value.is_none())
        return std::nullopt;

    const auto text = toJuce (py::str (value).cast<std::string>());

    if (text == "16" || text == "24")
        return text.getIntValue();

    if (text == "32f" || text == "32")
        return 32;

    raiseValueError ("bit_depth must be 16, 24 or \"32f\", got " + toJuce (py::repr (value).cast<std::string>()));
}

//==============================================================================
/** An array's float samples as (channels, samples), checked. */
struct AudioView
{
    // Validates once and records byte strides, so copyChannel can read the buffer later without
    // the GIL.
    AudioView (const py::handle& object, const char* what)
    {
        if (! py::isinstance<py::array> (object))
            throw py::type_error (std::string (what) + " must be a numpy array of float32 or float64, got "
                                  + std::string (py::str (object.get_type().attr ("__name__"))));

        // The borrowed handle becomes an owned reference in the array member, which keeps the
        // buffer alive as long as the view exists.
        array = py::reinterpret_borrow<py::array> (object);

        // By kind and size: an array that crossed a pickle has a dtype object of its own.
        const auto type = array.dtype();
        // isnative refuses byte-swapped arrays, which the raw float reads below would misread.
        const auto isFloat = type.kind() == 'f' && type.attr ("isnative").cast<bool>();
        isDouble = isFloat && type.itemsize() == 8;

        // Kind 'f' of any other size, such as float16, is refused here.
        if (! isFloat || (type.itemsize() != 4 && ! isDouble))
            throw py::type_error (std::string (what) + " must be float32 or float64, got "
                                  + std::string (py::str (array.dtype())));

        // A 1-D array is one channel. channelStride stays 0 because only channel 0 is ever read.
        if (array.ndim() == 1)
        {
            channels = 1;
            samples = array.shape (0);
            channelStride = 0;
            sampleStride = array.strides (0);
        }
        else if (array.ndim() == 2)
        {
            // numpy strides are in bytes and may describe transposed or sliced views; those are
            // read in place, not copied.
            channels = array.shape (0);
            samples = array.shape (1);
            channelStride = array.strides (0);
            sampleStride = array.strides (1);

            // This catches the (samples, channels) layout. For example, shape (48000, 2) gets the
            // hint to pass .T. A (2, 2) array is taken as two channels, and a (3, 500) array falls
            // through to the channel-count error below.
            if (channels > 2 && samples >= 1 && samples <= 2)
                raiseValueError (juce::String (what) + " is shaped (" + juce::String (channels) + ", "
                                 + juce::String (samples) + "); Orvo takes (channels, samples): pass " + what + ".T");
        }
        else
        {
            raiseValueError (juce::String (what) + " must be shaped (samples,) or (channels, samples), got "
                             + juce::String ((int) array.ndim()) + " dimensions");
        }

        // This also refuses a (0, n) array; a 1-D array of zero samples passes, as one channel
        // with no samples.
        if (channels < 1 || channels > 2)
            raiseValueError ("unsupported channel count " + juce::String (channels) + " in " + what
                             + " (mono or stereo only)");

        data = static_cast<const char*> (array.data());
    }

    /** Copies length samples of channel ch from start, as floats, into destination.
        No Python object is touched: this runs without the GIL. */
    void copyChannel (int ch, py::ssize_t start, py::ssize_t length, float* destination) const
    {
        // Byte offsets, e.g. float32 shaped (2, N) in C order: channelStride is 4·N and
        // sampleStride is 4. That takes the memcpy path, while float64 is narrowed to float sample
        // by sample.
        const auto* source = data + channelStride * ch + sampleStride * start;

        if (isDouble)
            for (py::ssize_t i = 0; i < length; ++i)
                destination[i] = (float) *reinterpret_cast<const double*> (source + sampleStride * i);
        else if (sampleStride == (py::ssize_t) sizeof (float))
            std::memcpy (destination, source, sizeof (float) * (size_t) length);
        else
            for (py::ssize_t i = 0; i < length; ++i)
                destination[i] = *reinterpret_cast<const float*> (source + sampleStride * i);
    }

    py::array array;
    bool isDouble = false;
    int channels = 0;
    // All in bytes except channels and samples; for 1-D input channelStride is never used.
    py::ssize_t samples = 0, channelStride = 0, sampleStride = 0;
    const char* data = nullptr;
};

//==============================================================================
class DynamicEQ
{
public:
    // The rate, the block size and every keyword setting are checked before the equaliser exists.
    // The preset is applied next and the settings after it, so an explicit keyword wins over the
    // preset's value. The rate test is written negated so that NaN fails too.
    DynamicEQ (double rate, const py::object& preset, const py::object& blockSize, const py::dict& parameters)
    {
        if (! (rate >= 1000.0 && rate <= 768000.0))
            raiseValueError ("sample_rate must be from 1000 to 768000 Hz, got " + juce::String (rate));

        const auto size = blockSizeFrom (blockSize);
        const auto settings = settingsFrom (parameters);
        equaliser = std::make_unique<StreamingEqualiser> (rate, size);

        if (! preset.is_none())
            if (const auto result = equaliser->applyPreset (pathOf (preset)); result.failed())
                raiseValueError (result.getErrorMessage());

        equaliser->applySettings (settings);
    }

    // For a choice, the stored index is rounded and its name returned. Floats keep six significant
    // digits, so 123456.7 reads back as 123457.0.
    py::object get (const std::string& id) const
    {
        const auto parameter = OrvoParameterInfo::find (toJuce (id));

        if (parameter == OrvoParameter::count)
            settingFrom (id, py::int_ (0)); // raises with orvo-render's message

        const auto& info = OrvoParameterInfo::get (parameter);
        const auto value = equaliser->getValue (info.id);

        if (info.kind == OrvoParameterInfo::Kind::choice)
            return py::str (OrvoParameterInfo::getChoiceTexts (info.choices)[juce::roundToInt (value)].toStdString());

        // Six significant digits: the float a range stores 5000 Hz as reads back 5000.0005.
        char text[32];
        std::snprintf (text, sizeof (text), "%.6g", (double) value);
        return py::float_ (std::strtod (text, nullptr));
    }

    // The guard is taken before parsing; if settingFrom raises, the guard's destructor still
    // clears the flag.
    void set (const std::string& id, const py::handle& value)
    {
        const BusyGuard guard (*this);
        equaliser->applySettings ({ settingFrom (id, value) });
    }

    // Same order as OrvoParameterInfo::all(), each value read through get: choices by name, floats
    // rounded, unlike getSettings.
    py::dict parameters() const
    {
        py::dict values;
        for (const auto& info : OrvoParameterInfo::all())
            values[info.id] = get (info.id);
        return values;
    }

    // Copies the input into a new float32 array and processes it there in place. The sidechain is
    // copied into a scratch vector of the same layout. The first call fixes the stream's layout
    // and later calls must match it.
    py::array_t<float> process (const py::handle& audio, const py::handle& sidechainObject)
    {
        const AudioView input (audio, "audio");
        std::optional<AudioView> sidechain;

        if (! sidechainObject.is_none())
        {
            sidechain.emplace (sidechainObject, "sidechain");

            // Lengths must match because both are cut into the same blocks.
            if (sidechain->samples != input.samples)
                raiseValueError ("sidechain has " + juce::String ((juce::int64) sidechain->samples) + " samples, audio "
                                 + juce::String ((juce::int64) input.samples) + "; give both the same length");
        }

        // Zero means no sidechain; the processor then gets no sidechain channels.
        const auto sidechainChannels = sidechain ? sidechain->channels : 0;

        // Before the first call has prepared the stream, every layout passes.
        if (const auto layout = equaliser->checkLayout (input.channels, sidechainChannels); layout.failed())
            raiseValueError (layout.getErrorMessage());

        // The output keeps the input's rank: 1-D in, 1-D out. It is C-contiguous, so channel ch
        // starts at out + ch·samples.
        py::array_t<float> output (input.array.ndim() == 1
                                       ? std::vector<py::ssize_t> { input.samples }
                                       : std::vector<py::ssize_t> { input.channels, input.samples });
        // Laid out like the output: channel ch at ch·samples. It is empty when there is no
        // sidechain.
        std::vector<float> sideSamples ((size_t) (sidechainChannels * input.samples));
        auto* out = output.mutable_data();

        {
            // The guard is declared before the release, so the GIL is taken back first and the
            // flag cleared after; the error raised by a busy guard is RuntimeError in Python.
            const BusyGuard guard (*this);
            const py::gil_scoped_release release;

            // A stretch at a time is copied in and processed while it is in the cache.
            const auto stretch
                = (py::ssize_t) std::max (1, 8192 / equaliser->getBlockSize()) * equaliser->getBlockSize();

            // With zero samples the loop never runs: an empty array comes back and the stream
            // stays unprepared.
            for (py::ssize_t start = 0; start < input.samples; start += stretch)
            {
                // Only the last stretch can be shorter.
                const auto length = std::min (stretch, input.samples - start);
                // Two slots suffice since AudioView accepts only mono or stereo.
                float* here[2] {};
                float* sideHere[2] {};

                for (int ch = 0; ch < input.channels; ++ch)
                {
                    here[ch] = out + ch * input.samples + start;
                    input.copyChannel (ch, start, length, here[ch]);
                }

                for (int ch = 0; ch < sidechainChannels; ++ch)
                {
                    sideHere[ch] = sideSamples.data() + ch * input.samples + start;
                    sidechain->copyChannel (ch, start, length, sideHere[ch]);
                }

                // Blocks are cut by the stream's position, not by this stretch, so splitting here
                // changes no block boundary.
                equaliser->process (here, input.channels, sideHere, sidechainChannels, length);
            }
        }

        return output;
    }

    void reset()
    {
        const BusyGuard guard (*this);
        equaliser->reset();
    }

    double getSampleRate() const { return equaliser->getSampleRate(); }
    int getBlockSize() const { return equaliser->getBlockSize(); }

    /** Every parameter in its units, as the raw floats a copy needs. */
    py::dict getSettings() const
    {
        py::dict values;
        for (const auto& [id, value] : equaliser->getSettings())
            values[py::str (id.toStdString())] = value;
        return values;
    }

    StreamingEqualiser::Settings getNativeSettings() const { return equaliser->getSettings(); }

    /** Pickled: the sample rate, the block size and the settings. */
    py::tuple getState() const { return py::make_tuple (1, getSampleRate(), getBlockSize(), getSettings()); }

    // Rebuilt with no preset and no keywords; the raw settings are then restored directly. Filter
    // state and the stream's layout are not carried, so the copy starts a fresh stream.
    static std::unique_ptr<DynamicEQ> fromState (const py::tuple& state)
    {
        if (state.size() != 4 || state[0].cast<int>() != 1)
            raiseValueError ("not a pickled DynamicEQ of this version of orvo");

        auto copy = std::make_unique<DynamicEQ> (state[1].cast<double>(), py::none(), state[2], py::dict());
        copy->equaliser->setSettings (settingsOf (state[3].cast<py::dict>()));
        return copy;
    }

    // Each value must cast to float or pybind11 raises a cast error. IDs are not checked here;
    // applySettings skips unknown ones.
    static StreamingEqualiser::Settings settingsOf (const py::dict& values)
    {
        StreamingEqualiser::Settings settings;
        for (const auto& [id, value] : values)
            settings.emplace_back (toJuce (py::str (id).cast<std::string>()), value.cast<float>());
        return settings;
    }

private:
    /** One call at a time: two threads feeding one stream would tear it. */
    struct BusyGuard
    {
        explicit BusyGuard (DynamicEQ& owner)
            : flag (owner.busy)
        {
            // exchange returns the old value. When it was already true this throws from the
            // constructor, so no destructor runs and the other call's claim is left intact.
            if (flag.exchange (true))
                throw std::runtime_error ("this DynamicEQ is busy in another thread; give each thread its own");
        }

        ~BusyGuard() { flag = false; }

        std::atomic<bool>& flag;
    };

    std::unique_ptr<StreamingEqualiser> equaliser;
    std::atomic<bool> busy { false };
};

//==============================================================================
RenderOptions renderOptionsFor (const py::handle& input, const py::handle& output, const py::handle& sidechainFile,
                                const py::handle& blockSize, const py::handle& bitDepth)
{
    // A None sidechain leaves an empty File.
    RenderOptions options;
    options.input = fileOf (input);
    options.output = fileOf (output);
    options.sidechain = sidechainFile.is_none() ? juce::File() : fileOf (sidechainFile);
    options.blockSize = blockSizeFrom (blockSize);
    options.bitDepth = bitDepthFrom (bitDepth);
    return options;
}

/** Renders one file with these settings; the record says how it went (its "error"). */
py::object renderWithSettings (const RenderOptions& options, const StreamingEqualiser::Settings& settings)
{
    // One file on one job; front() takes its only outcome.
    BatchRenderer::Outcome outcome;

    {
        const py::gil_scoped_release release;
        const BatchRenderer batch (
            [&settings] (DynamicEqAudioProcessor& processor)
            {
                StreamingEqualiser::applySettings (processor, settings);
                return juce::Result::ok();
            });
        outcome = batch.render ({ options }, 1).front();
    }

    // Built after the GIL is taken back, since toPython creates Python objects.
    return toPython (RenderReport::describe (outcome.options, outcome.summary, outcome.result));
}

py::list listPresets()
{
    // A processor built only for its preset manager, whose folders are listed.
    DynamicEqAudioProcessor processor;
    py::list presets;

    for (const auto& [index, preset, folder] : PresetListing::list (processor.presetManager))
    {
        py::dict entry;
        entry["index"] = index;
        entry["name"] = preset.name.toStdString();
        entry["library"] = preset.factory ? "factory" : "user";
        entry["folder"] = folder.toStdString();
        entry["categories"] = py::cast (toStrings (preset.categories));
        entry["path"] = preset.path.toStdString();
        presets.append (entry);
    }

    return presets;
}

py::list listParameters()
{
    py::list parameters;

    for (const auto& p : OrvoParameterInfo::all())
    {
        py::dict entry;
        entry["id"] = p.id;
        entry["name"] = p.name;

        // A choice gets its names and a named default; any other kind gets its range, default and
        // trimmed unit.
        if (p.kind == OrvoParameterInfo::Kind::choice)
        {
            const auto choices = OrvoParameterInfo::getChoiceTexts (p.choices);
            entry["choices"] = py::cast (toStrings (choices));
            entry["default"] = choices[juce::roundToInt (p.defaultValue)].toStdString();
        }
        else
        {
            entry["minimum"] = p.minimum;
            entry["maximum"] = p.maximum;
            entry["default"] = p.defaultValue;
            entry["unit"] = juce::String (p.unit).trim().toStdString();
        }

        parameters.append (entry);
    }

    return parameters;
}
} // namespace

PYBIND11_MODULE (_orvo, m)
{
    m.doc() = "Orvo's processor and renderer, for the orvo package.";
    m.attr ("__version__") = ORVO_VERSION;

    py::class_<DynamicEQ> (m, "DynamicEQ")
        .def (py::init (
                  [] (double rate, const py::object& preset, const py::object& blockSize, const py::kwargs& parameters)
                  { return std::make_unique<DynamicEQ> (rate, preset, blockSize, parameters); }),
              py::arg ("sample_rate"), py::arg ("preset") = py::none(), py::arg ("block_size") = 512)
        .def ("process", &DynamicEQ::process, py::arg ("audio"), py::arg ("sidechain") = py::none())
        .def ("reset", &DynamicEQ::reset)
        .def ("__getitem__", &DynamicEQ::get)
        .def ("__setitem__", &DynamicEQ::set)
        .def_property_readonly ("parameters", &DynamicEQ::parameters)
        .def_property_readonly ("sample_rate", &DynamicEQ::getSampleRate)
        .def_property_readonly ("block_size", &DynamicEQ::getBlockSize)
        .def ("_settings", &DynamicEQ::getSettings)
        .def (py::pickle ([] (const DynamicEQ& eq) { return eq.getState(); },
                          [] (const py::tuple& state) { return DynamicEQ::fromState (state); }));

    m.def ("presets", &listPresets);
    m.def ("parameters", &listParameters);

    m.def ("_render_file",
           [] (const py::object& input, const py::object& output, const py::object& preset,
               const py::object& sidechainFile, const py::object& blockSize, const py::object& bitDepth,
               const py::dict& parameters)
           {
               const auto options = renderOptionsFor (input, output, sidechainFile, blockSize, bitDepth);
               // Built only to check and merge the preset and the keywords; just its settings
               // reach the render. The 48000 Hz rate is not passed on.
               const DynamicEQ eq (48000.0, preset, blockSize, parameters);
               return renderWithSettings (options, eq.getNativeSettings());
           });

    m.def ("_render_with_settings",
           [] (const py::object& input, const py::object& output, const py::dict& settings,
               const py::object& sidechainFile, const py::object& blockSize, const py::object& bitDepth)
           {
               return renderWithSettings (renderOptionsFor (input, output, sidechainFile, blockSize, bitDepth),
                                          DynamicEQ::settingsOf (settings));
           });

    // A local batch: the outputs planned here, rendered by threads of this process.
    m.def ("_render_batch",
           [] (const std::vector<py::object>& inputs, const std::vector<py::object>& outputs, const py::dict& settings,
               const py::object& blockSize, const py::object& bitDepth, int jobs)
           {
               std::vector<RenderOptions> files;
               // outputs[i] pairs with inputs[i]; batch renders take no sidechain.
               for (size_t i = 0; i < inputs.size(); ++i)
                   files.push_back (renderOptionsFor (inputs[i], outputs[i], py::none(), blockSize, bitDepth));

               const auto values = DynamicEQ::settingsOf (settings);
               std::vector<BatchRenderer::Outcome> outcomes;

               {
                   const py::gil_scoped_release release;
                   const BatchRenderer batch (
                       [&values] (DynamicEqAudioProcessor& processor)
                       {
                           StreamingEqualiser::applySettings (processor, values);
                           return juce::Result::ok();
                       });
                   // jobs is handed to BatchRenderer as its worker count.
                   outcomes = batch.render (files, jobs);
               }

               py::list records;
               for (const auto& outcome : outcomes)
                   records.append (
                       toPython (RenderReport::describe (outcome.options, outcome.summary, outcome.result)));
               return records;
           });

    // Where a batch writes each input, and why an input cannot be written ("" when it can).
    m.def ("_plan_batch",
           [] (const std::vector<py::object>& inputs, const py::object& outputDirectory, const py::object& format)
           {
               // None or an empty string leaves the format empty for outputFor to decide.
               const auto formatText = format.is_none() ? juce::String() : toJuce (format.cast<std::string>());

               if (formatText.isNotEmpty() && ! juce::StringArray { "wav", "aiff", "flac" }.contains (formatText))
                   raiseValueError ("format must be wav, aiff or flac, got \"" + formatText + "\"");

               const auto folder = fileOf (outputDirectory);

               // A missing folder is created here, before any output path is planned.
               if (! folder.isDirectory() && ! folder.createDirectory())
                   raiseValueError ("cannot create the output folder \"" + folder.getFullPathName() + "\"");

               std::vector<RenderOptions> files;
               for (const auto& input : inputs)
               {
                   RenderOptions file;
                   file.input = fileOf (input);
                   file.output = BatchRenderer::outputFor (file.input, folder, formatText);
                   files.push_back (file);
               }

               py::list plan;
               const auto clashes = BatchRenderer::findClashes (files);

               for (size_t i = 0; i < files.size(); ++i)
                   plan.append (py::make_tuple (files[i].input.getFullPathName().toStdString(),
                                                files[i].output.getFullPathName().toStdString(),
                                                clashes[i].toStdString()));
               return plan;
           });

    // Only validates, raising ValueError as the renders would, so a bad option fails before any
    // work starts; it returns None.
    m.def ("_check_render_options",
           [] (const py::object& blockSize, const py::object& bitDepth)
           {
               blockSizeFrom (blockSize);
               bitDepthFrom (bitDepth);
           });

    m.def ("_failed_record",
           [] (const py::object& input, const py::object& output, const std::string& message)
           {
               // Gives a failure found in Python the same record shape as a rendered file, with an
               // empty summary.
               RenderOptions options;
               options.input = fileOf (input);
               options.output = fileOf (output);
               return toPython (RenderReport::describe (options, {}, juce::Result::fail (toJuce (message))));
           });
}
