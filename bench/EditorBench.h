#pragma once

namespace orvobench
{
/** Editor/FullRepaint and Editor/GraphFrame, at scale 1.0 and 2.0. */
void registerEditorBenchmarks();
} // namespace orvobench
