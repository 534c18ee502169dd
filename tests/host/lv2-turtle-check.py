#!/usr/bin/python3
"""Reads the LV2 bundle's dsp.ttl as a host does (through serdi, so it must also be
valid Turtle) and checks what hosts rely on, for both forms of the plug-in:
- one control input per parameter, in the same order in both forms, with a default,
  minimum and maximum written as float literals and the default inside the range;
- every choice an enumeration naming each of its values, every toggle 0 to 1;
- a latency output, and no port that is neither audio nor control (ecasound, lv2apply
  and GStreamer take no other);
- the sidechain declared as one: its group a side chain of the main input, its port a
  sidechain port; the form without it has two audio inputs.
Usage: lv2-turtle-check.py BUNDLE_DIR"""

import re
import subprocess
import sys
from collections import defaultdict

LV2 = "http://lv2plug.in/ns/lv2core#"
PG = "http://lv2plug.in/ns/ext/port-groups#"
RDF = "http://www.w3.org/1999/02/22-rdf-syntax-ns#"
RDFS_LABEL = "http://www.w3.org/2000/01/rdf-schema#label"
XSD = "http://www.w3.org/2001/XMLSchema#"
FLOAT_TYPES = {XSD + "decimal", XSD + "double", XSD + "float"}
PLUGINS = ["https://kolbrith.com/plugins/orvo", "https://kolbrith.com/plugins/orvo#no-sidechain"]

TRIPLE = re.compile(r'^(\S+) <([^>]*)> (.*) \.$')
LITERAL = re.compile(r'^"(.*)"(?:\^\^<([^>]*)>)?$')


def node(text):
    return text[1:-1] if text.startswith("<") else text


def literal(facts, subject, predicate, problems, what):
    objects = facts[subject][predicate]
    match = LITERAL.match(objects[0]) if len(objects) == 1 else None

    if match is None:
        problems.append(f"{what}: {predicate.split('#')[-1]} missing or repeated")
        return None

    return match


def check_plugin(facts, uri, problems):
    ports = [node(p) for p in facts[uri][LV2 + "port"]]
    by_index = {}

    for port in ports:
        index = literal(facts, port, LV2 + "index", problems, f"{uri} port")
        if index:
            by_index[int(index.group(1))] = port

    if sorted(by_index) != list(range(len(ports))):
        problems.append(f"{uri}: port indices are not 0 to {len(ports) - 1}")

    kinds = lambda port: facts[port][RDF + "type"]
    controls, audio_inputs = [], []

    for index in sorted(by_index):
        port = by_index[index]
        symbol = facts[port][LV2 + "symbol"][0]

        if "<" + LV2 + "AudioPort>" in kinds(port):
            if "<" + LV2 + "InputPort>" in kinds(port):
                audio_inputs.append(port)
            continue

        if "<" + LV2 + "ControlPort>" not in kinds(port):
            problems.append(f"{uri} {symbol}: neither audio nor control")
            continue

        if "<" + LV2 + "OutputPort>" in kinds(port):
            if facts[port][LV2 + "designation"] != ["<" + LV2 + "latency>"]:
                problems.append(f"{uri} {symbol}: a control output that is not the latency")
            continue

        controls.append(symbol)
        what = f"{uri} {symbol}"
        values = {}

        for bound in ("default", "minimum", "maximum"):
            match = literal(facts, port, LV2 + bound, problems, what)
            if match and match.group(2) not in FLOAT_TYPES:
                problems.append(f"{what}: lv2:{bound} {match.group(1)} is not a float literal")
            elif match:
                values[bound] = float(match.group(1))

        if len(values) < 3:
            continue

        if not values["minimum"] <= values["default"] <= values["maximum"]:
            problems.append(f"{what}: default {values['default']} outside [{values['minimum']}, {values['maximum']}]")

        properties = facts[port][LV2 + "portProperty"]

        if "<" + LV2 + "toggled>" in properties and (values["minimum"], values["maximum"]) != (0.0, 1.0):
            problems.append(f"{what}: a toggle from {values['minimum']} to {values['maximum']}")

        if "<" + LV2 + "enumeration>" in properties:
            points = {}
            for point in facts[port][LV2 + "scalePoint"]:
                value = literal(facts, node(point), RDF + "value", problems, what)
                label = literal(facts, node(point), RDFS_LABEL, problems, what)
                if value and label:
                    points[float(value.group(1))] = label.group(1)

            wanted = [float(v) for v in range(int(values["minimum"]), int(values["maximum"]) + 1)]
            if sorted(points) != wanted or not all(points.values()):
                problems.append(f"{what}: scale points {sorted(points)} do not name every choice {wanted}")

    main_input = [node(g) for g in facts[uri][PG + "mainInput"]]
    sidechain_groups = {s for s, p in facts.items() if main_input and p[PG + "sideChainOf"] == ["<" + main_input[0] + ">"]}
    sidechain_ports = [p for p in audio_inputs if "<" + LV2 + "isSideChain>" in facts[p][LV2 + "portProperty"]]

    for port in audio_inputs:
        in_group = any(node(g) in sidechain_groups for g in facts[port][PG + "group"])
        if in_group != (port in sidechain_ports):
            problems.append(f"{uri} {facts[port][LV2 + 'symbol'][0]}: sidechain group and lv2:isSideChain disagree")

    expected_sidechains = 1 if uri == PLUGINS[0] else 0
    if len(sidechain_ports) != expected_sidechains or len(audio_inputs) != 2 + expected_sidechains:
        problems.append(f"{uri}: {len(audio_inputs)} audio inputs, {len(sidechain_ports)} of them sidechains")

    return controls


def main(bundle):
    ntriples = subprocess.run(["serdi", "-i", "turtle", "-o", "ntriples", bundle + "/dsp.ttl"],
                              check=True, capture_output=True, text=True).stdout
    facts = defaultdict(lambda: defaultdict(list))

    for line in ntriples.splitlines():
        match = TRIPLE.match(line)
        if match:
            subject, predicate, obj = match.groups()
            facts[node(subject)][predicate].append(obj)

    problems = []
    controls = [check_plugin(facts, uri, problems) for uri in PLUGINS]

    if controls[0] != controls[1] or len(controls[0]) < 25:
        problems.append(f"the two forms' control ports differ or are too few: {controls}")

    for problem in problems:
        print(problem)

    if problems:
        return 1

    print(f"{len(controls[0])} control ports in each form with float bounds, choices named, "
          "a latency output and the sidechain declared")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
