/*
 * Holds the factory presets' intents and the printed form of a band. factoryIntents builds its
 * list once, through an add helper. add sets the fields every intent needs and returns a pointer
 * to the new entry, so each preset's extras (collateral band, rest band, other limits) are set on
 * it right after. A deEsser helper wraps add for the three presets that share speech, a focus
 * equal to the selecting band and stricter limits. Band::describe uses hertz to print each band.
 */
#include "PresetIntent.h"

namespace
{
using Kind = TestMaterial::Kind;
using View = FrameBands::View;

juce::String hertz (double frequency)
{
    // Whole kHz values and anything from 10 kHz up print with no decimal, other kHz values with
    // one: 1400 gives 1.4 kHz, 2000 gives 2 kHz and 16000 gives 16 kHz. Below 1000 the value is
    // rounded to whole hertz.
    return frequency >= 1000.0
               ? juce::String (frequency / 1000.0, frequency < 10000.0 && std::fmod (frequency, 1000.0) != 0 ? 1 : 0)
                     + " kHz"
               : juce::String (juce::roundToInt (frequency)) + " Hz";
}

PresetIntent::Band band (double low, double high, View view = View::channels)
{
    return { low, high, view };
}
} // namespace

juce::String PresetIntent::Band::describe() const
{
    // Only the mid and side views carry a prefix; the per-channel view prints the bare range.
    const auto prefix = view == View::mid ? "mid " : view == View::side ? "side " : "";
    return prefix + hertz (low) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + hertz (high);
}

const std::vector<PresetIntent>& PresetIntent::factoryIntents()
{
    // A function-local static, so the list is built once, on the first call, and every later call
    // returns the same vector.
    static const std::vector<PresetIntent> intents = []
    {
        std::vector<PresetIntent> list;

        const auto add = [&list] (const char* preset, Kind material, const char* mark, PresetIntent::Band selecting,
                                  const char* momentsText, PresetIntent::Band focus, double action)
        {
            PresetIntent intent;
            intent.preset = preset;
            intent.material = material;
            intent.mark = mark;
            intent.selecting = selecting;
            intent.momentsText = momentsText;
            intent.focus = focus;
            intent.action = action;
            list.push_back (intent);
            // The pointer is into the vector, so it stays valid only until the next push_back may
            // reallocate; each caller sets its extras before adding the next intent.
            return &list.back();
        };

        // De-essers: the sibilant frames are the loudest tenth between 5 and 10 kHz. At
        // least 6 dB off them at every level, alike at every level, little between them
        // and the voice's body left alone.
        const auto deEsser = [&add] (const char* preset, PresetIntent::Band selecting, const char* momentsText)
        {
            // No mark, so the moments are the loudest tenth of frames in the selecting band, which
            // is also the focus.
            auto* intent = add (preset, Kind::speech, "", selecting, momentsText, selecting, -6.0);
            intent->collateral = band (200.0, 4000.0);
            intent->collateralLimit = 0.5;
            intent->restShare = 0.2;
            intent->maxSpread = 2.0;
        };

        const auto sibilance = band (5000.0, 10000.0);
        deEsser ("Vocal De-esser", sibilance, "sibilant frames");
        deEsser ("Gentle De-esser", sibilance, "sibilant frames");
        deEsser ("Narrow Sibilance Notch", band (7000.0, 9000.0), "piercing frames");

        add ("Vocal Mud Control", Kind::speech, "", band (200.0, 400.0), "boxy frames", band (200.0, 400.0), -2.0)
            ->collateral
            = band (1000.0, 4000.0);
        {
            // An empty selecting band, since the moments come from the material's soft mark.
            auto* presence = add ("Quiet Passage Presence", Kind::speechDynamics, "soft", {}, "soft phrases",
                                  band (2000.0, 4000.0), 2.0);
            presence->collateral = band (200.0, 800.0);
            presence->restAtQuietLevels = false;
        }

        add ("Cymbal Smoother", Kind::drums, "crash", {}, "crashes", band (8000.0, 16000.0), -3.0)->collateral
            = band (40.0, 2000.0);
        add ("Kick Boom Control", Kind::mix, "kick", {}, "kicks", band (30.0, 90.0), -3.0)->collateral
            = band (300.0, 3000.0);
        add ("Snare Ring Tamer", Kind::drums, "ring", {}, "snare rings", band (850.0, 950.0), -3.0)->collateral
            = band (2000.0, 8000.0);

        add ("Bass Resonance Control", Kind::bass, "boom", {}, "the boomy note", band (100.0, 150.0), -3.0)->collateral
            = band (300.0, 2000.0);
        add ("Mix Mud Sweep", Kind::mix, "dense", {}, "the dense half", band (150.0, 350.0, View::mid), -1.5)
            ->collateral
            = band (1000.0, 8000.0, View::mid);
        {
            auto* rumble
                = add ("Rumble Guard", Kind::speechRumble, "rumble", {}, "stand bumps", band (25.0, 45.0), -6.0);
            // The rest is measured in 80 to 200 Hz rather than in the focus band.
            rumble->rest = band (80.0, 200.0);
            rumble->collateral = band (300.0, 4000.0);
        }

        add ("Master Low-Mid Balance", Kind::mix, "dense", {}, "the dense half", band (150.0, 250.0, View::mid), -1.0)
            ->collateral
            = band (1000.0, 8000.0, View::mid);
        {
            auto* harsh = add ("Side Harshness Control", Kind::mix, "", band (3000.0, 5000.0, View::side),
                               "harsh frames", band (3000.0, 5000.0, View::side), -2.0);
            // The collateral is the same range in the mid view, so the side cut must leave the
            // centre within half a dB.
            harsh->collateral = band (3000.0, 5000.0, View::mid);
            harsh->collateralLimit = 0.5;
        }

        {
            // A wah opens on each accent's first milliseconds and closes over its release,
            // both outside the accent's mark, where the soft notes leave little else in
            // the band: a quarter is out of reach for any sweep that follows the notes.
            auto* wah = add ("Envelope Wah", Kind::bass, "loud", {}, "accented notes", band (1400.0, 2800.0), 6.0);
            wah->restShare = 0.4;
        }
        add ("Kick Ducks the Bass", Kind::kickAndBass, "kick", {}, "kicks", band (60.0, 100.0), -6.0)->collateral
            = band (300.0, 3000.0);
        add ("Sidechain Filter Pump", Kind::kickAndBass, "kick", {}, "kicks", band (2000.0, 8000.0), -6.0)->collateral
            = band (50.0, 150.0);

        return list;
    }();

    return intents;
}
