/*
 * Computes a band's linear magnitude from its biquad sections, and passes a response between
 * threads through a sequence counter and twelve atomic doubles. publish() makes the counter odd,
 * stores the coefficients, section count and sample rate, then makes it even. read() keeps its
 * copy only if the counter was even before and unchanged after.
 */
#include "FilterResponse.h"

double FilterResponse::getMagnitude (double frequency) const noexcept
{
    auto magnitude = sections[0].getMagnitude (frequency, sampleRate);

    // The second section's magnitude multiplies the first's, so 2.0 and 0.5 give 1.0.
    if (numSections > 1)
        magnitude *= sections[1].getMagnitude (frequency, sampleRate);

    return magnitude;
}

PublishedFilterResponse::PublishedFilterResponse() noexcept
{
    // Leaves the counter even, at 2, so read() finds a default response from the start.
    publish (FilterResponse {});
}

void PublishedFilterResponse::publish (const FilterResponse& response) noexcept REALTIME_NONBLOCKING
{
    const auto start = sequence.load (std::memory_order_relaxed);
    sequence.store (start + 1, std::memory_order_relaxed);

    // Release stores rather than a fence (which ThreadSanitizer cannot follow): a reader
    // that sees any new value also sees the odd count stored before it, and retries.
    std::size_t i = 0;

    for (const auto& s : response.sections)
        for (auto v : { s.b0, s.b1, s.b2, s.a1, s.a2 })
            values[i++].store (v, std::memory_order_release);

    values[i++].store ((double) response.numSections, std::memory_order_release);
    values[i].store (response.sampleRate, std::memory_order_release);

    sequence.store (start + 2, std::memory_order_release);
}

FilterResponse PublishedFilterResponse::read() const noexcept
{
    FilterResponse result;

    for (;;)
    {
        const auto before = sequence.load (std::memory_order_acquire);

        if ((before & 1u) == 0)
        {
            std::size_t i = 0;

            for (auto& s : result.sections)
                for (auto* v : { &s.b0, &s.b1, &s.b2, &s.a1, &s.a2 })
                    *v = values[i++].load (std::memory_order_acquire);

            result.numSections = (int) values[i++].load (std::memory_order_acquire);
            result.sampleRate = values[i].load (std::memory_order_acquire);

            // A publish that began during the copy changed the counter, so the copy may mix two
            // responses and is taken again.
            if (sequence.load (std::memory_order_relaxed) == before)
                return result;
        }
    }
}
