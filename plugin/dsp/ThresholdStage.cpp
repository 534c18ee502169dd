/*
 * Fills a static table of log2(1 + j/size) for each j below size, each entry paired with the rise
 * to the next.
 */
#include "ThresholdStage.h"

ThresholdStage::Log2Table::Log2Table() noexcept
{
    for (int j = 0; j < size; ++j)
    {
        const auto here = std::log2 (1.0 + j / (double) size);
        const auto next = std::log2 (1.0 + (j + 1) / (double) size);
        entries[j][0] = (float) here;
        entries[j][1] = (float) (next - here);
    }
}

const ThresholdStage::Log2Table ThresholdStage::log2Table;
