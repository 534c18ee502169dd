#!/usr/bin/python3
"""Reads the LV2 bundle's dsp.ttl as a host does (through serdi, so it must also be
valid Turtle) and checks what hosts and checkers rely on:
- every float-ranged parameter has a default, minimum and maximum written as float
  literals, with the default inside the range;
- the sidechain is declared as one: its group a side chain of the main input, its
  ports sidechain ports, and no main input port marked as one.
Usage: lv2-turtle-check.py BUNDLE_DIR"""

import re
import subprocess
import sys
from collections import defaultdict

LV2 = "http://lv2plug.in/ns/lv2core#"
PG = "http://lv2plug.in/ns/ext/port-groups#"
RDF_TYPE = "http://www.w3.org/1999/02/22-rdf-syntax-ns#type"
RDFS_RANGE = "http://www.w3.org/2000/01/rdf-schema#range"
ATOM_FLOAT = "http://lv2plug.in/ns/ext/atom#Float"
XSD = "http://www.w3.org/2001/XMLSchema#"
FLOAT_TYPES = {XSD + "decimal", XSD + "double", XSD + "float"}

TRIPLE = re.compile(r'^(\S+) <([^>]*)> (.*) \.$')
LITERAL = re.compile(r'^"(.*)"(?:\^\^<([^>]*)>)?$')


def node(text):
    return text[1:-1] if text.startswith("<") else text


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
    parameters = [s for s, p in facts.items()
                  if "<" + LV2 + "Parameter>" in p[RDF_TYPE] and "<" + ATOM_FLOAT + ">" in p[RDFS_RANGE]]

    for parameter in sorted(parameters):
        values = {}

        for bound in ("default", "minimum", "maximum"):
            objects = facts[parameter][LV2 + bound]
            literal = LITERAL.match(objects[0]) if len(objects) == 1 else None

            if literal is None:
                problems.append(f"{parameter}: lv2:{bound} missing or repeated")
            elif literal.group(2) not in FLOAT_TYPES:
                problems.append(f"{parameter}: lv2:{bound} {literal.group(1)} is not a float literal")
            else:
                values[bound] = float(literal.group(1))

        if len(values) == 3 and not values["minimum"] <= values["default"] <= values["maximum"]:
            problems.append(f"{parameter}: default {values['default']} outside "
                            f"[{values['minimum']}, {values['maximum']}]")

    if not parameters:
        problems.append("no float-ranged parameters found")

    plugins = [s for s, p in facts.items() if p[PG + "mainInput"]]
    main_input = node(facts[plugins[0]][PG + "mainInput"][0]) if len(plugins) == 1 else None
    sidechain_groups = {s for s, p in facts.items() if p[PG + "sideChainOf"] == ["<" + str(main_input) + ">"]}

    if main_input is None or len(sidechain_groups) != 1:
        problems.append(f"expected one group declared a side chain of the main input, found {len(sidechain_groups)}")

    ports = [p for p in facts.values() if "<" + LV2 + "AudioPort>" in p[RDF_TYPE] and "<" + LV2 + "InputPort>" in p[RDF_TYPE]]
    for port in ports:
        symbol = port[LV2 + "symbol"][0]
        in_sidechain_group = any(node(g) in sidechain_groups for g in port[PG + "group"])
        marked = "<" + LV2 + "isSideChain>" in port[LV2 + "portProperty"]

        if in_sidechain_group != marked:
            problems.append(f"input port {symbol}: in the sidechain group {in_sidechain_group}, "
                            f"marked lv2:isSideChain {marked}")

    for problem in problems:
        print(problem)

    if problems:
        return 1

    print(f"{len(parameters)} float parameters with float bounds; "
          f"{sum('<' + LV2 + 'isSideChain>' in p[LV2 + 'portProperty'] for p in ports)} sidechain port(s) "
          f"in a group that is a side chain of the main input")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
