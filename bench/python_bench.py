"""The Python package's figures, as ratios against orvo-render on the same material:
  1. DynamicEQ.process on 60 s of stereo against orvo-render's render alone (its
     elapsed time with the band on, less the same render with the band off: what is
     left is the processing, without the file reading and writing and measuring);
  2. two threads, each with its own DynamicEQ, against one;
  3. a LocalCluster of two worker processes rendering 20 one-minute files against
     orvo-render --jobs 2 on the same files (the cluster already started).
Medians of several runs, taken in turn, since this machine's speed drifts.

    PYTHONPATH=build/python ORVO_RENDER=build/tools/render/orvo-render python3 bench/python_bench.py
"""

import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np
import soundfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "python"))
from conftest import material  # noqa: E402  (also makes the run hermetic)

import orvo  # noqa: E402

RENDER = os.environ.get("ORVO_RENDER", "orvo-render")
PRESET = "Vocal De-esser"
RUNS = int(os.environ.get("ORVO_BENCH_RUNS", "7"))


def elapsed(function):
    start = time.perf_counter()
    function()
    return time.perf_counter() - start


def render_seconds(source, target, *extra):
    report = pathlib.Path(target).with_suffix(".json")
    subprocess.run([RENDER, source, target, "--preset", PRESET, "--json", report, *extra], check=True,
                   capture_output=True)
    return json.loads(report.read_text())[0]["elapsed_seconds"]


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="orvo-python-bench-"))
    minute = np.tile(material(2, seconds=10.0), 6)
    source = work / "minute.wav"
    soundfile.write(str(source), minute.T, 48000, subtype="FLOAT")

    on, off, process = [], [], []
    for _ in range(RUNS):
        on.append(render_seconds(source, work / "on.wav"))
        off.append(render_seconds(source, work / "off.wav", "--set", "enable=Off"))
        eq = orvo.DynamicEQ(48000, PRESET)
        process.append(elapsed(lambda: eq.process(minute)))
    render_alone = statistics.median(on) - statistics.median(off)
    print(f"process, 60 s stereo:         {statistics.median(process) * 1000:7.1f} ms")
    print(f"orvo-render, render alone:    {render_alone * 1000:7.1f} ms  "
          f"(whole render {statistics.median(on) * 1000:.1f} ms, band off {statistics.median(off) * 1000:.1f} ms)")
    print(f"  process / render alone:     {statistics.median(process) / render_alone:7.2f}  (target <= 1.10)")

    one, two = [], []
    for _ in range(RUNS):
        one.append(elapsed(lambda: orvo.DynamicEQ(48000, PRESET).process(minute)))
        threads = [threading.Thread(target=orvo.DynamicEQ(48000, PRESET).process, args=(minute,)) for _ in range(2)]
        two.append(elapsed(lambda: ([t.start() for t in threads], [t.join() for t in threads])))
    speedup = 2 * statistics.median(one) / statistics.median(two)
    print(f"two threads against one:      {speedup:7.2f} x the work per second  (target >= 1.70)")

    import distributed

    files = []
    for i in range(20):
        files.append(work / "takes" / f"take{i:02}.wav")
        files[-1].parent.mkdir(exist_ok=True)
        soundfile.write(str(files[-1]), np.roll(minute, 4800 * i, axis=1).T, 48000, subtype="PCM_24")

    started = time.perf_counter()
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        startup = time.perf_counter() - started
        client.run(lambda: __import__("orvo"))
        cli, dask = [], []
        for _ in range(max(3, RUNS // 2)):
            cli.append(elapsed(lambda: subprocess.run([RENDER, *files, "--output-dir", work / "cli", "--preset",
                                                       PRESET, "--jobs", "2"], check=True, capture_output=True)))
            dask.append(elapsed(lambda: orvo.render_files(files, work / "dask", PRESET, client=client)))

    for name in sorted(os.listdir(work / "cli")):
        assert (work / "cli" / name).read_bytes() == (work / "dask" / name).read_bytes(), name
    print(f"20 one-minute files, orvo-render --jobs 2: {statistics.median(cli):6.2f} s")
    print(f"20 one-minute files, LocalCluster of 2:    {statistics.median(dask):6.2f} s  "
          f"(starting the cluster: {startup:.1f} s)")
    print(f"  LocalCluster / orvo-render: {statistics.median(dask) / statistics.median(cli):7.2f}  (target <= 1.30; "
          f"outputs identical)")

    subprocess.run(["rm", "-rf", str(work)], check=False)


if __name__ == "__main__":
    main()
