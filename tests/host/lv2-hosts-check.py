#!/usr/bin/python3
"""Applies Orvo's LV2 bundle to a file in the Linux hosts made for that (lv2apply,
ecasound, GStreamer), with parameters set as each host's users set them, and compares
every result with orvo-render given the same settings: within 1e-6 in 32-bit float.
Each host runs in a private home with only Orvo and lv2-dev's schema bundles to scan.
Usage: lv2-hosts-check.py BUNDLE_DIR ORVO_RENDER"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import soundfile

MAIN = "https://kolbrith.com/plugins/orvo"
PLAIN = MAIN + "#no-sidechain"
ELEMENT = "kolbrith-com-plugins-orvo-no-sidechain"
RATE = 48000

# A band that moves: the gain destination through the automatic threshold.
SETTINGS = {"frequency": 1000, "q": 2, "gain": -9, "moddestination": 2, "thresholdmode": 2}
KEYED = {"frequency": 20000, "type": 1, "gain": -18, "moddestination": 2, "modminimum": 0,
         "modmakeupgain": 12, "sidechain": 1}


def run(command, env, what):
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise RuntimeError(f"{what} failed ({result.returncode}): {result.stdout}{result.stderr}")
    return result.stdout


def control_defaults(env):
    """The no-sidechain form's control inputs in port order, with their defaults."""
    info = run(["lv2info", PLAIN], env, "lv2info")
    controls = []
    for block in info.split("\n\tPort ")[1:]:
        if "#ControlPort" in block and "#InputPort" in block:
            symbol = re.search(r"Symbol:\s+(\S+)", block).group(1)
            controls.append((symbol, float(re.search(r"Default:\s+(\S+)", block).group(1))))
    return controls


def main(bundle, renderer):
    work = tempfile.mkdtemp()
    try:
        home = os.path.join(work, "home")
        lv2 = os.path.join(work, "lv2")
        os.makedirs(home)
        os.makedirs(lv2)
        os.symlink(os.path.abspath(bundle), os.path.join(lv2, "Orvo.lv2"))

        schema_files = subprocess.run(["dpkg", "-L", "lv2-dev"], capture_output=True, text=True).stdout.split()
        for path in schema_files:
            if path.endswith(".lv2") and os.path.isdir(path):
                os.symlink(path, os.path.join(lv2, os.path.basename(path)))

        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), LV2_PATH=lv2,
                   ORVO_FACTORY_PRESET_DIR=os.path.join(work, "no-factory-library"))

        # Two seconds of noise in bursts, so the band has something to follow; a key.
        random = np.random.default_rng(3)
        bursts = np.repeat(random.uniform(0.05, 0.6, 2 * RATE // 4800), 4800)[:, None]
        music = (random.standard_normal((2 * RATE, 2)) * bursts * 0.3).astype(np.float32)
        key = (random.standard_normal(2 * RATE) * np.repeat([0.0, 0.8], RATE)).astype(np.float32)
        files = {name: os.path.join(work, name + ".wav") for name in ("music", "key", "keyed")}
        soundfile.write(files["music"], music, RATE, subtype="FLOAT")
        soundfile.write(files["key"], key, RATE, subtype="FLOAT")
        soundfile.write(files["keyed"], np.column_stack([music, key]), RATE, subtype="FLOAT")

        def reference(settings, sidechain):
            out = os.path.join(work, f"reference-{len(os.listdir(work))}.wav")
            command = [renderer, files["music"], out, "--bit-depth", "32f"]
            command += [a for k, v in settings.items() for a in ("--set", f"{k}={v}")]
            if sidechain:
                command += ["--sidechain", files["key"]]
            run(command, env, "orvo-render")
            return soundfile.read(out, dtype="float32")[0]

        defaults = control_defaults(env)
        values = ",".join(str(SETTINGS.get(symbol, default)) for symbol, default in defaults)
        gst_values = [f"{k}={v}" for k, v in SETTINGS.items()]
        apply_values = [a for k, v in SETTINGS.items() for a in ("-c", k, str(v))]
        keyed_values = [a for k, v in KEYED.items() for a in ("-c", k, str(v))]

        cases = [
            ("lv2apply, the key as a third channel", MAIN, KEYED, True,
             lambda out: ["lv2apply", "-i", files["keyed"], "-o", out] + keyed_values + [MAIN]),
            ("lv2apply, a stereo file", PLAIN, SETTINGS, False,
             lambda out: ["lv2apply", "-i", files["music"], "-o", out] + apply_values + [PLAIN]),
            ("ecasound", PLAIN, SETTINGS, False,
             lambda out: ["ecasound", "-q", "-f:f32_le,2,48000", "-i", files["music"], "-o", out,
                          f"-elv2:{PLAIN},{values}"]),
            ("GStreamer", PLAIN, SETTINGS, False,
             lambda out: ["gst-launch-1.0", "-q", "filesrc", f"location={files['music']}", "!", "wavparse", "!",
                          "audioconvert", "!", ELEMENT] + gst_values
                         + ["!", "audioconvert", "!", "audio/x-raw,format=F32LE", "!", "wavenc", "!", "filesink",
                            f"location={out}"]),
        ]

        if ELEMENT not in run(["gst-inspect-1.0", "lv2"], env, "gst-inspect-1.0"):
            raise RuntimeError(f"gst-inspect-1.0 lists no {ELEMENT} element")

        failures = 0
        for name, uri, settings, sidechain, command in cases:
            out = os.path.join(work, re.sub(r"\W+", "-", name) + ".wav")
            run(command(out), env, name)
            rendered = soundfile.read(out, dtype="float32")[0]
            expected = reference(settings, sidechain)
            moved = np.abs(expected - music).max()

            if rendered.shape != expected.shape:
                print(f"{name}: {rendered.shape} samples, orvo-render {expected.shape}")
                failures += 1
                continue

            difference = np.abs(rendered - expected).max()
            verdict = "ok" if difference <= 1e-6 and moved > 0.01 else "FAILED"
            failures += verdict != "ok"
            print(f"{name}: largest difference from orvo-render {difference:.2e} "
                  f"(the band moved the signal by up to {moved:.3f}) {verdict}")

        return 1 if failures else 0
    except (RuntimeError, subprocess.TimeoutExpired) as error:
        print(error)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
