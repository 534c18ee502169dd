"""Every path to a render gives the same samples: orvo-render, orvo.render_file,
orvo.render_files and DynamicEQ.process, for every factory preset and for settings
given one by one. CTest runs this file again on the SSE2 build of the sample loop."""

import numpy as np
import pytest

import orvo
from conftest import material, orvo_render, read_wav, write_wav

PRESETS = [p["name"] for p in orvo.presets() if p["library"] == "factory" and p["path"]]

# Values whose way to 0..1 and back does not land on themselves (100 Hz on the
# frequency's skew), which once set one path a float's step from another.
SETTINGS = {"gain": -14, "moddestination": 2, "modeq": 1, "modfrequency": 100, "modtype": 6}


@pytest.fixture(scope="module")
def source(tmp_path_factory):
    folder = tmp_path_factory.mktemp("same-samples")
    return write_wav(folder / "in.wav", material(2, seconds=2.0), subtype="PCM_24")


def cli_arguments(preset, settings):
    arguments = ["--preset", preset] if preset else []
    return arguments + [a for k, v in settings.items() for a in ("--set", f"{k}={v}")]


@pytest.mark.parametrize("preset, settings", [(name, {}) for name in PRESETS] + [(None, SETTINGS)])
def test_every_path_gives_the_same_samples(source, tmp_path, preset, settings):
    status, errors = orvo_render(source, tmp_path / "cli.wav", "--bit-depth", "32f", *cli_arguments(preset, settings))
    assert status == 0, errors
    expected = read_wav(tmp_path / "cli.wav")

    orvo.render_file(source, tmp_path / "file.wav", preset, bit_depth="32f", **settings)
    orvo.render_files([source], tmp_path / "batch", preset, jobs=1, bit_depth="32f", **settings)
    processed = orvo.DynamicEQ(48000, preset, **settings).process(read_wav(source))

    for name, samples in [("render_file", read_wav(tmp_path / "file.wav")),
                          ("render_files", read_wav(tmp_path / "batch" / "in.wav")),
                          ("DynamicEQ.process", processed)]:
        differing = int(np.count_nonzero(samples != expected))
        assert differing == 0, f"{name}: {differing} samples differ from orvo-render's"


def test_a_cluster_gives_the_same_samples(source, tmp_path):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        records = orvo.render_files([source], tmp_path / "out", None, client=client, bit_depth="32f", **SETTINGS)
    assert records[0]["error"] is None

    assert orvo_render(source, tmp_path / "cli.wav", "--bit-depth", "32f", *cli_arguments(None, SETTINGS))[0] == 0
    assert np.array_equal(read_wav(tmp_path / "out" / "in.wav"), read_wav(tmp_path / "cli.wav"))
