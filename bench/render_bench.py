"""orvo-render against a plain copy of the same files, in CPU time of the whole process
(user and system, from getrusage), medians of several runs taken in turn:
  1. ten minutes of 24-bit stereo at 48 kHz with the band off (--set enable=0);
  2. the same through "Vocal De-esser";
  3. 20 one-minute files of the same kind as a batch with --jobs 2.
The copy is bench/FileCopy.cpp: libsndfile reading and writing the file again.

    ORVO_RENDER=build/tools/render/orvo-render ORVO_FILE_COPY=build/bench/orvo_file_copy python3 bench/render_bench.py
"""

import os
import resource
import statistics
import subprocess
import sys
import tempfile
import pathlib

import numpy as np
import soundfile

# A private home and the source tree's factory library, as the tests have them.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "python"))
import conftest  # noqa: E402,F401

RENDER = os.environ.get("ORVO_RENDER", "orvo-render")
COPY = os.environ.get("ORVO_FILE_COPY", "orvo_file_copy")
RUNS = int(os.environ.get("ORVO_BENCH_RUNS", "5"))


def cpu_seconds(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def noise_file(path, seconds, seed):
    rng = np.random.default_rng(seed)
    with soundfile.SoundFile(str(path), "w", 48000, 2, "PCM_24") as out:
        for _ in range(int(seconds) // 10):
            out.write((rng.standard_normal((480000, 2)) * 0.1).astype(np.float32))
    return path


def main():
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        long = noise_file(folder / "long.wav", 600, 1)
        takes = [noise_file(folder / f"take{i:02}.wav", 60, 10 + i) for i in range(20)]
        (folder / "out").mkdir()

        cases = {
            "copy": lambda: cpu_seconds([COPY, long, folder / "copy.wav"]),
            "band off": lambda: cpu_seconds([RENDER, long, folder / "off.wav", "--set", "enable=0"]),
            "Vocal De-esser": lambda: cpu_seconds([RENDER, long, folder / "de.wav", "--preset", "Vocal De-esser"]),
            "copy, 20 files": lambda: sum(cpu_seconds([COPY, t, folder / "out" / t.name]) for t in takes),
            "batch, 20 files": lambda: cpu_seconds([RENDER, *takes, "--output-dir", folder / "batch", "--jobs", "2",
                                                    "--preset", "Vocal De-esser"]),
        }
        times = {name: [] for name in cases}
        for _ in range(RUNS):
            for name, run in cases.items():
                times[name].append(run())

    median = {name: statistics.median(values) for name, values in times.items()}
    print(f"CPU seconds, medians of {RUNS}:")
    for name, value in median.items():
        print(f"  {name:18} {value:6.2f}")
    print("orvo-render ÷ copy:")
    print(f"  band off          {median['band off'] / median['copy']:6.2f}")
    print(f"  Vocal De-esser    {median['Vocal De-esser'] / median['copy']:6.2f}")
    print(f"  batch, 20 files   {median['batch, 20 files'] / median['copy, 20 files']:6.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
