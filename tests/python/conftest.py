"""Hermetic settings for every Python test: private config, home and factory folders,
set before orvo is imported. CTest puts the built package on PYTHONPATH and names
orvo-render in ORVO_RENDER."""

import os
import pathlib
import subprocess
import tempfile

import numpy as np
import pytest
import soundfile

_private = pathlib.Path(tempfile.mkdtemp(prefix="orvo-pytest-"))
for name in ("config", "home"):
    (_private / name).mkdir()
os.environ["XDG_CONFIG_HOME"] = str(_private / "config")
os.environ["HOME"] = str(_private / "home")
os.environ.setdefault("ORVO_FACTORY_PRESET_DIR",
                      str(pathlib.Path(__file__).resolve().parents[2] / "presets"))
os.environ.pop("DISPLAY", None)

RENDER = os.environ.get("ORVO_RENDER", "orvo-render")


def pytest_sessionfinish(session, exitstatus):
    subprocess.run(["rm", "-rf", str(_private)], check=False)


def material(channels=2, seconds=3.0, rate=48000, seed=1):
    """A vocal-like test signal: a voiced tone with loud hissing bursts (sibilants)
    between quiet passages, so the band moves."""
    rng = np.random.default_rng(seed)
    t = np.arange(int(seconds * rate)) / rate
    voiced = 0.2 * np.sin(2 * np.pi * 180 * t) * (0.6 + 0.4 * np.sin(2 * np.pi * 3 * t))
    hiss = rng.standard_normal(t.size) * (np.sin(2 * np.pi * 1.5 * t) > 0.6) * 0.3
    hiss = np.convolve(hiss, [1, -0.95], mode="same")  # tilt it up, as an "s" is
    left = voiced + hiss
    right = 0.8 * voiced + np.roll(hiss, 240)
    audio = np.stack([left, right][:channels]).astype(np.float32)
    return audio if channels > 1 else audio[0]


def write_wav(path, audio, rate=48000, subtype="FLOAT"):
    soundfile.write(str(path), np.atleast_2d(audio).T, rate, subtype=subtype)
    return path


def read_wav(path):
    data, rate = soundfile.read(str(path), dtype="float32", always_2d=True)
    out = data.T.copy()
    return out if out.shape[0] > 1 else out[0]


def orvo_render(*arguments):
    """Runs orvo-render; returns (exit status, stderr)."""
    done = subprocess.run([RENDER, *map(str, arguments)], capture_output=True, text=True)
    return done.returncode, done.stderr


@pytest.fixture
def folder(tmp_path):
    return tmp_path
