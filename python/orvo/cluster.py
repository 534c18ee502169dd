"""Renders a folder of audio files on a Dask cluster.

    python3 -m orvo.cluster tcp://scheduler:8786 /shared/takes /shared/out \\
        --preset "Vocal De-esser" --set gain=-6 [--format wav] [--pattern '*.mp3']

Every worker must see both folders at the same paths (NFS, SMB, a cluster file system)
and have orvo installed. Prints one line per file and exits with 1 when any failed.
"""

import argparse
import pathlib
import sys

import orvo

AUDIO_SUFFIXES = {".wav", ".wave", ".rf64", ".w64", ".aif", ".aiff", ".aifc", ".caf", ".au", ".snd", ".flac",
                  ".ogg", ".oga", ".opus", ".mp3"}


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m orvo.cluster", description=__doc__.split("\n\n")[0])
    parser.add_argument("scheduler", help="the Dask scheduler's address, e.g. tcp://10.0.0.1:8786")
    parser.add_argument("input_dir", type=pathlib.Path)
    parser.add_argument("output_dir", type=pathlib.Path)
    parser.add_argument("--preset", help="a library preset's name or a .vpre file")
    parser.add_argument("--set", action="append", default=[], metavar="ID=VALUE",
                        help="a parameter in its own units, after the preset (repeatable)")
    parser.add_argument("--format", choices=["wav", "aiff", "flac"], help="the outputs' format")
    parser.add_argument("--pattern", default="*", help="which files of the folder (default: every audio file)")
    arguments = parser.parse_args(argv)

    parameters = {}
    for setting in arguments.set:
        name, equals, value = setting.partition("=")
        if not equals:
            parser.error(f'--set needs ID=VALUE, got "{setting}"')
        parameters[name.strip()] = value.strip()

    inputs = sorted(path.resolve() for path in arguments.input_dir.glob(arguments.pattern)
                    if path.is_file() and path.suffix.lower() in AUDIO_SUFFIXES)
    if not inputs:
        parser.error(f"no audio files in {arguments.input_dir} match {arguments.pattern}")

    from distributed import Client

    with Client(arguments.scheduler) as client:
        try:
            records = orvo.render_files(inputs, arguments.output_dir.resolve(), arguments.preset, client=client,
                                        format=arguments.format, **parameters)
        except (ValueError, TypeError) as error:
            parser.error(str(error))

    failed = 0
    for record in records:
        name = pathlib.Path(record["input"]).name
        if record["error"] is None:
            peak = record["peak_out_dbfs"]
            print(f"{name}: {record['duration_seconds']:.2f} s, peak out "
                  f"{'-inf' if peak is None else f'{peak:.1f}'} dBFS, {record['realtime_factor']:.0f}x realtime")
        else:
            failed += 1
            print(f"{name}: FAILED: {record['error']}", file=sys.stderr)

    print(f"{len(records) - failed} of {len(records)} files rendered into {arguments.output_dir}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
