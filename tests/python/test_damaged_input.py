"""A damaged input is refused, whoever renders it: orvo-render, render_file and a batch
(whose other files go on). Each format the renderer reads is damaged the way files are:
cut short, or bytes changed in the middle."""

import re

import numpy as np
import pytest
import soundfile

import orvo
from conftest import orvo_render

# (file name, libsndfile format and subtype, damage, what the message says)
CASES = [
    ("take.wav", "WAV", "PCM_24", "cut", r"the WAV file is cut short: it ends at 0\.33 s of the 1\.00 s"),
    ("take.aiff", "AIFF", "PCM_16", "cut", r"the AIFF file is cut short: it ends at 0\.33 s of the 1\.00 s"),
    ("take.w64", "W64", "PCM_16", "cut", r"the Wave64 file is cut short: it ends at 0\.33 s"),
    ("take-rf64.wav", "RF64", "PCM_16", "cut", r"the RF64 file is cut short: it ends at 0\.33 s"),
    ("take.flac", "FLAC", "PCM_24", "cut", r"FLAC frame damaged at \d\.\d\d s"),
    ("take.flac", "FLAC", "PCM_24", "bytes", r"FLAC frame damaged at \d\.\d\d s \(a frame's checksum does not match\)"),
    ("take.mp3", "MP3", "MPEG_LAYER_III", "cut", r"MP3 stream ends at 0\.\d\d s, before the 1\.00 s its header gives"),
    ("take.ogg", "OGG", "VORBIS", "bytes", r"the Vorbis stream is damaged at \d\.\d\d s"),
]


def damaged(folder, name, container, subtype, damage):
    path = folder / name
    noise = np.random.default_rng(2).standard_normal((48000, 2)) * 0.2
    soundfile.write(str(path), noise.astype(np.float32), 48000, format=container, subtype=subtype)
    data = bytearray(path.read_bytes())
    if damage == "cut":
        data = data[:len(data) // 3]
    else:
        rng = np.random.default_rng(5)
        for where in rng.integers(len(data) // 4, len(data) * 3 // 4, 100):
            data[where] = int(rng.integers(0, 256))
    path.write_bytes(bytes(data))
    return path


@pytest.mark.parametrize("name, container, subtype, damage, message", CASES,
                         ids=[f"{c[1]}-{c[3]}" for c in CASES])
def test_a_damaged_input_is_refused_with_what_and_where(tmp_path, name, container, subtype, damage, message):
    source = damaged(tmp_path, name, container, subtype, damage)

    status, errors = orvo_render(source, tmp_path / "out.wav")
    assert status != 0 and str(source) in errors and re.search(message, errors), errors
    assert not (tmp_path / "out.wav").exists()

    with pytest.raises(orvo.RenderError) as raised:
        orvo.render_file(source, tmp_path / "py.wav")
    assert re.search(message, str(raised.value)) and not (tmp_path / "py.wav").exists()


def test_a_batch_goes_on_past_a_damaged_file(tmp_path):
    good = tmp_path / "good.flac"
    soundfile.write(str(good), np.zeros((4800, 2), np.float32), 48000, format="FLAC", subtype="PCM_16")
    bad = damaged(tmp_path, "bad.flac", "FLAC", "PCM_24", "bytes")

    records = orvo.render_files([bad, good], tmp_path / "out", jobs=2)

    assert "FLAC frame damaged at" in records[0]["error"] and records[1]["error"] is None
    assert sorted(p.name for p in (tmp_path / "out").iterdir()) == ["good.flac"]
