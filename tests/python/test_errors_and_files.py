import json

import numpy as np
import pytest

import orvo
from conftest import material, orvo_render, read_wav, write_wav

STEREO = material(2, seconds=0.2)


def _render_message(*set_arguments):
    """What orvo-render says about these arguments, without its prefix."""
    status, errors = orvo_render("in.wav", "out.wav", *set_arguments)
    assert status != 0
    return errors.strip().removeprefix("orvo-render: ")


# Parameter mistakes carry orvo-render's own words.
@pytest.mark.parametrize("parameters, set_argument", [
    ({"gian": 3}, "gian=3"),
    ({"gain": 30}, "gain=30"),
    ({"gain": "loud"}, "gain=loud"),
    ({"type": "Bell"}, "type=Bell"),
])
def test_parameter_errors_read_as_orvo_renders(parameters, set_argument):
    with pytest.raises(ValueError) as raised:
        orvo.DynamicEQ(48000, **parameters)
    assert str(raised.value) == _render_message("--set", set_argument)

    eq = orvo.DynamicEQ(48000)
    (id, value), = parameters.items()
    with pytest.raises(ValueError) as raised:
        eq[id] = value
    assert str(raised.value) == _render_message("--set", set_argument)


def test_preset_errors_read_as_orvo_renders():
    with pytest.raises(ValueError) as raised:
        orvo.DynamicEQ(48000, preset="Vocal De-eser")
    assert str(raised.value) == _render_message("--preset", "Vocal De-eser")
    assert "did you mean: Vocal De-esser" in str(raised.value)


@pytest.mark.parametrize("call, error, message", [
    (lambda eq: eq.process(STEREO.astype(np.int16)), TypeError, "audio must be float32 or float64, got int16"),
    (lambda eq: eq.process(STEREO.tolist()), TypeError, "audio must be a numpy array of float32 or float64, got list"),
    (lambda eq: eq.process(STEREO.T), ValueError, "audio is shaped (9600, 2); Orvo takes (channels, samples)"),
    (lambda eq: eq.process(np.zeros((3, 100), np.float32)), ValueError, "unsupported channel count 3 in audio"),
    (lambda eq: eq.process(np.zeros((1, 2, 3), np.float32)), ValueError, "got 3 dimensions"),
    (lambda eq: eq.process(STEREO, sidechain=STEREO[0, :100]), ValueError, "sidechain has 100 samples, audio 9600"),
    (lambda eq: eq.process(STEREO, sidechain=STEREO[0].astype(int)), TypeError, "sidechain must be float32 or"),
    (lambda eq: eq.__setitem__("gain", [1]), TypeError, "value for gain must be a number or a choice's name, got list"),
    (lambda eq: eq["volume"], ValueError, 'unknown parameter "volume"; valid IDs: frequency, q, gain'),
    (lambda eq: orvo.DynamicEQ(0), ValueError, "sample_rate must be from 1000 to 768000 Hz"),
    (lambda eq: orvo.DynamicEQ(48000, block_size=0), ValueError, "block_size must be a whole number from 1 to 65536"),
    (lambda eq: orvo.DynamicEQ(48000, block_size=2.5), ValueError, "block_size must be a whole number"),
    (lambda eq: orvo.render_file("a.wav", "b.wav", bit_depth=20), ValueError, 'bit_depth must be 16, 24 or "32f"'),
    (lambda eq: orvo.render_files("a.wav", "out"), TypeError, "inputs must be a list of paths"),
    (lambda eq: orvo.render_files(["a.wav"], "out", format="mp3"), ValueError, "format must be wav, aiff or flac"),
    (lambda eq: orvo.render_files(["a.wav"], "out", jobs=0), ValueError, "jobs must be a whole number from 1"),
    (lambda eq: orvo.render_files(["a.wav"], "out", client=object(), bit_depth=8), ValueError, "bit_depth must be"),
])
def test_bad_arguments_raise_and_leave_the_equaliser_working(call, error, message, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    eq = orvo.DynamicEQ(48000)
    with pytest.raises(error) as raised:
        call(eq)
    assert message in str(raised.value)
    assert eq.process(STEREO).shape == STEREO.shape


def test_a_stream_keeps_its_layout_until_reset():
    eq = orvo.DynamicEQ(48000)
    eq.process(STEREO)
    with pytest.raises(ValueError, match="this stream is stereo without a sidechain, not mono without a sidechain; "
                                         "call reset"):
        eq.process(STEREO[0])
    eq.reset()
    assert eq.process(STEREO[0]).shape == STEREO[0].shape


def test_render_file_gives_orvo_renders_output_and_figures(folder):
    source = write_wav(folder / "in.wav", material(2), subtype="PCM_24")
    status, errors = orvo_render(source, folder / "cli.flac", "--preset", "Vocal De-esser", "--set", "gain=-8",
                                 "--json", folder / "cli.json")
    assert status == 0, errors

    record = orvo.render_file(source, folder / "py.flac", preset="Vocal De-esser", gain=-8)

    assert (folder / "py.flac").read_bytes() == (folder / "cli.flac").read_bytes()
    expected, = json.loads((folder / "cli.json").read_text())
    timing = {"elapsed_seconds", "realtime_factor", "output"}
    assert record.keys() == expected.keys()
    # The JSON file holds its numbers to 15 digits.
    assert {k: v for k, v in record.items() if k not in timing} == pytest.approx(
        {k: v for k, v in expected.items() if k not in timing}, rel=1e-13)
    assert record["error"] is None and record["sibilance_change_db"] < -1


def test_render_file_failures_raise_with_the_record(folder):
    (folder / "song.m4a").write_bytes(b"\0\0\0\x20ftypM4A " + bytes(24))
    with pytest.raises(orvo.RenderError) as raised:
        orvo.render_file(folder / "song.m4a", folder / "out.wav")
    assert "MP4 audio (M4A, AAC or ALAC), which Orvo cannot read" in str(raised.value)
    assert raised.value.record["error"] == str(raised.value) and raised.value.record["peak_in_dbfs"] is None
    assert not (folder / "out.wav").exists()


def test_local_batches_match_orvo_render_and_report_failures(folder):
    inputs = [write_wav(folder / f"take{i}.wav", material(1 + i % 2, seconds=1.0, seed=i)) for i in range(4)]
    inputs.insert(2, folder / "missing.wav")
    inputs.append(write_wav(folder / "sub" / "take0.wav", material(1), subtype="PCM_16")
                  if (folder / "sub").mkdir() is None else None)

    records = orvo.render_files(inputs, folder / "out", preset="Vocal De-esser", jobs=2, gain=-7)

    assert [r["input"] for r in records] == [str(p) for p in inputs]
    assert "no such file" in records[2]["error"]
    assert "is already the output of" in records[5]["error"]
    for source, record in zip(inputs, records):
        if record["error"] is None:
            assert orvo_render(source, folder / "cli.wav", "--preset", "Vocal De-esser", "--set", "gain=-7")[0] == 0
            assert (folder / "cli.wav").read_bytes() == (folder / "out" / source.name).read_bytes()
    assert sorted(p.name for p in (folder / "out").iterdir()) == ["take0.wav", "take1.wav", "take2.wav", "take3.wav"]


def test_a_new_format_goes_in_and_comes_out_as_wav(folder):
    import soundfile

    soundfile.write(str(folder / "talk.mp3"), material(2).T, 48000, format="MP3")
    record, = orvo.render_files([folder / "talk.mp3"], folder / "out", preset="Vocal De-esser")
    assert record["error"] is None and record["output"].endswith("talk.wav")
    assert read_wav(folder / "out" / "talk.wav").shape[0] == 2
