import distributed

import orvo
import orvo.cluster
from conftest import material, orvo_render, write_wav


def test_a_local_cluster_renders_what_orvo_render_renders(folder, capsys):
    takes = folder / "takes"
    takes.mkdir()
    inputs = [write_wav(takes / f"take{i}.wav", material(1 + i % 2, seconds=2.0, seed=i), subtype="PCM_24")
              for i in range(4)]
    (takes / "broken.wav").write_text("not audio")
    inputs.append(takes / "broken.wav")

    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        records = orvo.render_files(inputs, folder / "out", "Vocal De-esser", client=client, gain=-7)
        status = orvo.cluster.main([cluster.scheduler_address, str(takes), str(folder / "script"), "--preset",
                                    "Vocal De-esser", "--set", "gain=-7", "--format", "flac"])

    assert [r["input"] for r in records] == [str(p) for p in inputs]
    assert "not an audio file Orvo can read" in records[-1]["error"]
    for source in inputs[:-1]:
        assert orvo_render(source, folder / "cli.wav", "--preset", "Vocal De-esser", "--set", "gain=-7")[0] == 0
        assert (folder / "out" / source.name).read_bytes() == (folder / "cli.wav").read_bytes()

        assert orvo_render(source, folder / "cli.flac", "--preset", "Vocal De-esser", "--set", "gain=-7")[0] == 0
        assert (folder / "script" / (source.stem + ".flac")).read_bytes() == (folder / "cli.flac").read_bytes()

    printed = capsys.readouterr()
    assert status == 1 and "4 of 5 files rendered" in printed.out and "broken.wav: FAILED" in printed.err
