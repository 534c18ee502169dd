#pragma once

#include "ProcessorTestHelpers.h"

#include <cstdint>

// The material and the fingerprint that stored states and presets are rendered with,
// shared by the test and the program that wrote its fixtures.
namespace orvotest::storedsound
{
constexpr int blockSize = 512;
constexpr int numBlocks = 150;

/** Speech-like bursts over a low tone on the main channels, a kick-like pulse on the
    sidechain: enough level change to move any band. */
inline void fill (juce::AudioBuffer<float>& buffer, int block)
{
    juce::Random random (block + 7);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = block * buffer.getNumSamples() + i;
        const auto burst = (t / 4800) % 4 == 1 ? 0.7f : ((t / 4800) % 4 == 3 ? 0.05f : 0.25f);

        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i,
                              burst * (0.5f * (random.nextFloat() - 0.5f)) + 0.3f * (float) std::sin (0.0131 * t + ch));

        if (buffer.getNumChannels() > 2)
            buffer.setSample (2, i, (t % 12000) < 2400 ? 0.8f * (float) std::sin (0.006 * t) : 0.0f);
    }
}

/** FNV-1a over the bits of every output sample of the main channels. */
inline std::uint64_t render (DynamicEqAudioProcessor& processor)
{
    auto buffer = makeBuffer (processor, blockSize);
    std::uint64_t hash = 14695981039346656037ull;

    for (int block = 0; block < numBlocks; ++block)
    {
        fill (buffer, block);
        process (processor, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (ch, i);
                std::uint32_t bits;
                std::memcpy (&bits, &sample, sizeof (bits));

                for (int byte = 0; byte < 4; ++byte)
                {
                    hash ^= (bits >> (8 * byte)) & 0xffu;
                    hash *= 1099511628211ull;
                }
            }
    }

    return hash;
}
} // namespace orvotest::storedsound
