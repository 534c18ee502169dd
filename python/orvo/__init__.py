"""Orvo, the dynamic equaliser, from Python.

    import orvo
    eq = orvo.DynamicEQ(48000, preset="Vocal De-esser", gain=-6)
    out = eq.process(audio)            # float32 or float64, (channels, samples) or (samples,)

    orvo.render_file("take.wav", "take-out.wav", preset="Vocal De-esser")
    orvo.render_files(paths, "out/", preset="Vocal De-esser")            # local workers
    orvo.render_files(paths, "out/", preset="Vocal De-esser", client=c)  # a Dask cluster

Audio is processed with the GIL released, so threads run at once. A DynamicEQ pickles
its settings (not its filter memory), so it travels to worker processes.
"""

import os

from ._orvo import DynamicEQ, __version__, parameters, presets
from . import _orvo

__all__ = ["DynamicEQ", "RenderError", "parameters", "presets", "render_file", "render_files"]


class RenderError(RuntimeError):
    """A render that failed. ``record`` holds its figures, as orvo-render --json writes them."""

    def __init__(self, message, record):
        super().__init__(message)
        self.record = record


def render_file(input, output, preset=None, *, sidechain_file=None, block_size=512, bit_depth=None, **parameters):
    """Renders one file as orvo-render does and returns its figures (the --json record).

    preset is a library preset's name or a .vpre file; parameters go by their ids, in
    their own units, choices by index or name. bit_depth is 16, 24 or "32f" (default:
    the input's where the output format holds it). Raises RenderError when the file
    cannot be rendered, ValueError or TypeError for bad arguments.
    """
    record = _orvo._render_file(input, output, preset, sidechain_file, block_size, bit_depth, parameters)
    if record["error"] is not None:
        raise RenderError(record["error"], record)
    return record


def _render_on_worker(input, output, settings, block_size, bit_depth):
    """One file of a cluster batch, run on a Dask worker."""
    return _orvo._render_with_settings(input, output, settings, None, block_size, bit_depth)


def render_files(inputs, output_dir, preset=None, jobs=None, client=None, *, format=None, block_size=512,
                 bit_depth=None, **parameters):
    """Renders many files into output_dir, each under its own name, and returns their
    records in the inputs' order. A file that fails has its "error" set; the others go on.

    With no client, jobs threads of this process render (default: one per core). With a
    dask.distributed Client, each file is one task on the cluster: every worker must
    see the inputs and output_dir at the same paths (a shared folder) and have orvo
    installed. The preset is resolved here, so workers need no preset library. The
    outputs are the same either way. format is "wav", "aiff" or "flac" (default: each
    input's, WAV for formats that are read but not written).
    """
    if isinstance(inputs, (str, bytes, os.PathLike)):
        raise TypeError("inputs must be a list of paths, not one path")

    # Settings and arguments are checked before anything is rendered.
    settings = DynamicEQ(48000, preset, block_size, **parameters)._settings()
    _orvo._check_render_options(block_size, bit_depth)
    plan = _orvo._plan_batch(list(inputs), output_dir, format)

    if client is None:
        if jobs is None:
            jobs = os.cpu_count() or 1
        if not isinstance(jobs, int) or isinstance(jobs, bool) or not 1 <= jobs <= 256:
            raise ValueError(f"jobs must be a whole number from 1 to 256, got {jobs!r}")
        return _orvo._render_batch([p[0] for p in plan], [p[1] for p in plan], settings, block_size, bit_depth, jobs)

    if jobs is not None:
        raise ValueError("jobs is for local workers; with a client, the cluster's workers render")

    futures = {
        index: client.submit(_render_on_worker, source, target, settings, block_size, bit_depth, pure=False)
        for index, (source, target, clash) in enumerate(plan) if not clash
    }

    records = []
    for index, (source, target, clash) in enumerate(plan):
        if clash:
            records.append(_orvo._failed_record(source, target, clash))
            continue
        try:
            records.append(futures[index].result())
        except Exception as error:  # a worker lost, a task cancelled: that file failed
            records.append(_orvo._failed_record(source, target, f"{type(error).__name__}: {error}"))
    return records
