#pragma once

#include "plugin/dsp/FilterBand.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

/**
    What a render did, gathered block by block for its plot: the level in and out and
    the modulated setting over time, and the average spectrum before and after. However
    long the file, it keeps a fixed number of points in time and one spectrum each way,
    so memory stays flat.
*/
class RenderTrace
{
public:
    /** One stretch of time: the RMS level in and out (linear) and the range the setting
        went through. */
    struct Point
    {
        float levelIn = 0.0f, levelOut = 0.0f;
        float settingLow = 0.0f, settingHigh = 0.0f;
    };

    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int maxPoints = 2000;

    /** Starts a render of length samples; the setting starts at setValue. */
    RenderTrace (double sampleRate, juce::int64 length, int blockSize, BandSetting destination, double setValue,
                 const FilterResponse& response);

    /** Before a block is processed: keeps its input. */
    void addInput (const juce::AudioBuffer<float>& block, int numChannels, int numSamples);

    /** After the block: its output and the setting the band had at its end. */
    void addOutput (const juce::AudioBuffer<float>& block, int numChannels, int numSamples, double setting);

    const std::vector<Point>& getPoints() const noexcept { return points; }
    double getSecondsPerPoint() const noexcept { return (double) samplesPerPoint / sampleRate; }
    double getSeconds() const noexcept { return (double) length / sampleRate; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The average level of each spectrum bin in dB, a full-scale sine at 0 dB; empty
        when the file was shorter than one transform. */
    std::vector<float> getSpectrumIn() const { return averageSpectrum (spectrumIn); }
    std::vector<float> getSpectrumOut() const { return averageSpectrum (spectrumOut); }

    BandSetting getDestination() const noexcept { return destination; }
    double getSetValue() const noexcept { return setValue; }
    const FilterResponse& getResponse() const noexcept { return response; }

private:
    /** Mono sums of the signal run through overlapping Hann-windowed transforms. */
    struct Spectrum
    {
        std::vector<float> fifo = std::vector<float> ((size_t) fftSize);
        std::vector<double> power = std::vector<double> ((size_t) fftSize / 2 + 1);
        int filled = 0, transforms = 0;
    };

    void addToSpectrum (Spectrum& spectrum, float sample);
    std::vector<float> averageSpectrum (const Spectrum& spectrum) const;

    double sampleRate;
    juce::int64 length;
    BandSetting destination;
    double setValue;
    FilterResponse response;

    juce::int64 samplesPerPoint;
    std::vector<Point> points;
    juce::AudioBuffer<float> input;

    // The stretch being gathered.
    double sumIn = 0.0, sumOut = 0.0;
    juce::int64 inPoint = 0;
    float low = 0.0f, high = 0.0f, lastSetting = 0.0f;

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false };
    std::vector<float> scratch = std::vector<float> ((size_t) fftSize * 2);
    Spectrum spectrumIn, spectrumOut;
};
