import copy
import multiprocessing
import pickle
import subprocess
import sys
import threading

import numpy as np
import pytest

import orvo
from conftest import material, orvo_render, read_wav, write_wav

# Settings that keep the band moving: a high-shelf cut that follows the hiss.
MOVING = {"type": "High shelf", "frequency": 1234.567, "gain": -9.5, "q": 3.3, "attack": 1.7, "release": 333.3}


@pytest.mark.parametrize("channels, block_size, preset, parameters, sidechain", [
    (2, 512, None, {"gain": -6}, False),
    (1, 100, None, MOVING, False),
    (2, 333, "Vocal De-esser", {"gain": -6, "midside": "Side"}, False),
    (2, 64, None, {"sidechain": "On", "moddestination": "Gain", "gain": -12}, True),
])
def test_process_equals_orvo_render(folder, channels, block_size, preset, parameters, sidechain):
    audio = material(channels)
    key = material(1, seed=9) if sidechain else None
    write_wav(folder / "in.wav", audio)
    arguments = [folder / "in.wav", folder / "out.wav", "--bit-depth", "32f", "--block-size", block_size]
    arguments += ["--preset", preset] if preset else []
    arguments += [a for id, value in parameters.items() for a in ("--set", f"{id}={value}")]
    if sidechain:
        arguments += ["--sidechain", write_wav(folder / "key.wav", key)]
    status, errors = orvo_render(*arguments)
    assert status == 0, errors

    eq = orvo.DynamicEQ(48000, preset, block_size, **parameters)
    out = eq.process(audio, sidechain=key)

    assert out.dtype == np.float32 and out.shape == audio.shape
    assert np.array_equal(out, read_wav(folder / "out.wav"))
    assert not np.array_equal(out, audio)


def test_streaming_in_odd_chunks_equals_one_call_and_reset_starts_over():
    audio = material(2, seconds=2.0).astype(np.float64)  # float64 comes out as float32 would
    whole = orvo.DynamicEQ(44100, **MOVING).process(audio)

    eq = orvo.DynamicEQ(44100, **MOVING)
    pieces, start = [], 0
    for size in [1, 7, 511, 513, 1000, 3, 4096, 12345]:
        pieces.append(eq.process(audio[:, start:start + size]))
        start += size
    pieces.append(eq.process(audio[:, start:]))
    assert np.array_equal(np.concatenate(pieces, axis=1), whole)

    eq.reset()
    assert np.array_equal(eq.process(audio.astype(np.float32)), whole)
    # Strided views are read as they stand.
    eq.reset()
    assert np.array_equal(eq.process(np.asfortranarray(audio)), whole)
    assert eq.process(np.zeros((2, 0), np.float32)).shape == (2, 0)


def test_parameters_read_and_set_as_orvo_render_takes_them():
    eq = orvo.DynamicEQ(48000, preset="Vocal De-esser", gain=-6, type=6, enable=True)
    assert eq["gain"] == -6.0 and eq["type"] == "Low pass" and eq["enable"] == "On"
    assert eq["frequency"] == orvo.DynamicEQ(48000, preset="Vocal De-esser")["frequency"]

    eq["type"] = "Notch"
    eq["frequency"] = 5000
    assert eq.parameters["type"] == "Notch" and eq.parameters["frequency"] == 5000.0
    assert set(eq.parameters) == {p["id"] for p in orvo.parameters()}
    assert (eq.sample_rate, eq.block_size) == (48000.0, 512)
    assert orvo.__version__.count(".") == 2


def test_listings_hold_what_orvo_render_prints():
    listed = subprocess.run([sys.modules["conftest"].RENDER, "--list-presets"], capture_output=True, text=True).stdout
    presets = orvo.presets()
    assert len(presets) == len(listed.strip().splitlines())
    assert all(p["name"] in listed and p["library"] == "factory" for p in presets)

    parameters = subprocess.run([sys.modules["conftest"].RENDER, "--list-parameters"], capture_output=True,
                                text=True).stdout.splitlines()
    assert [p["id"] for p in orvo.parameters()] == [line.split()[0] for line in parameters]
    frequency = orvo.parameters()[0]
    assert (frequency["minimum"], frequency["maximum"], frequency["unit"]) == (20.0, 20000.0, "Hz")


def test_a_copy_carries_the_settings_not_the_filter_memory():
    audio = material(2)
    eq = orvo.DynamicEQ(96000, block_size=256, preset="Vocal De-esser", **MOVING)
    eq.process(audio)  # memory a copy must not take along

    for twin in (pickle.loads(pickle.dumps(eq)), copy.deepcopy(eq)):
        assert twin.parameters == eq.parameters and (twin.sample_rate, twin.block_size) == (96000.0, 256)
        fresh = orvo.DynamicEQ(96000, "Vocal De-esser", 256, **MOVING)
        assert np.array_equal(twin.process(audio), fresh.process(audio))

    eq.reset()
    assert np.array_equal(pickle.loads(pickle.dumps(eq)).process(audio), eq.process(audio))


def test_a_pickle_from_before_the_threshold_stage_loads_with_it_off():
    # What a pickle held before: the twenty settings, none of the stage's.
    stage = ("thresholdmode", "threshold", "range", "knee", "detection")
    version, rate, block, settings = orvo.DynamicEQ(48000, **MOVING).__getstate__()
    assert set(stage) <= set(settings)
    before = (version, rate, block, {id: value for id, value in settings.items() if id not in stage})

    restored = orvo.DynamicEQ.__new__(orvo.DynamicEQ)
    restored.__setstate__(before)

    assert restored["thresholdmode"] == "Off" and restored["detection"] == "Peak"
    audio = material(2)
    assert np.array_equal(restored.process(audio), orvo.DynamicEQ(48000, **MOVING).process(audio))


def _process_in_child(eq_and_audio):
    eq, audio = eq_and_audio
    return eq.process(audio)


@pytest.mark.parametrize("method", ["fork", "spawn"])
def test_worker_processes_get_the_same_equaliser(method):
    audio = material(2, seconds=1.0)
    eq = orvo.DynamicEQ(48000, **MOVING)
    expected = orvo.DynamicEQ(48000, **MOVING).process(audio)

    with multiprocessing.get_context(method).Pool(2) as pool:
        results = pool.map(_process_in_child, [(eq, audio), (eq, audio[:, ::-1].copy())])

    assert np.array_equal(results[0], expected)
    assert not np.array_equal(results[1], expected)


def test_processing_lets_other_threads_run():
    audio = material(2, seconds=30.0)
    eq = orvo.DynamicEQ(48000, **MOVING)
    worker = threading.Thread(target=eq.process, args=(audio,))
    ticks = 0

    worker.start()
    while worker.is_alive():
        ticks += 1
    worker.join()

    # Held for the whole call, the GIL would leave this thread a handful of turns at most.
    assert ticks > 10000


def test_one_equaliser_in_two_threads_at_once_is_refused():
    eq = orvo.DynamicEQ(48000)
    audio = material(2, seconds=20.0)
    errors = []

    def run():
        try:
            eq.process(audio)
        except RuntimeError as error:
            errors.append(str(error))

    threads = [threading.Thread(target=run) for _ in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    assert errors == ["this DynamicEQ is busy in another thread; give each thread its own"]


def test_importing_and_processing_load_no_display_library():
    code = ("import orvo, numpy; orvo.DynamicEQ(48000).process(numpy.zeros(4800, 'float32'));"
            "maps = open('/proc/self/maps').read(); print('libX11' in maps or 'libGL' in maps)")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert done.stdout.strip() == "False", done.stderr
