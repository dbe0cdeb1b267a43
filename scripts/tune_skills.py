#!/usr/bin/env python3
"""Writes the skill catalogue from a few curve parameters and judges it with the career simulator.

From level --keep on, each kind's attack damage follows base * growth^level (split over the hits of
the level's attack animation), and its refill a + b * level (+ c * level^2) seconds. The catalogue is tried in a copy of content/
(MD_CONTENT_DIR), so the tree's own file changes only with --apply.

    scripts/tune_skills.py --growth 2.3 --careers 8 --hours 5 --out /tmp/try1
    scripts/tune_skills.py --growth 2.3 --apply        # writes content/config/skills.json
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKILLS = os.path.join(ROOT, "content", "config", "skills.json")
# Hit events of each level's attack animation (content/anim): damage is dealt per hit.
HITS = {"melee": [1, 2, 1, 3, 1, 3, 2, 4, 3, 3], "ranged": [1, 1, 1, 3, 1, 1, 1, 3, 1, 2]}


def catalogue(args, current):
    out = dict(current)
    for kind, base, refill in (("melee", args.melee_base, args.melee_refill),
                               ("ranged", args.ranged_base, args.ranged_refill)):
        attacks, refills = getattr(args, kind + "_attacks"), getattr(args, kind + "_refills")
        entries = []
        previous = 0
        for level, entry in enumerate(current[kind]):
            entry = dict(entry)
            if level < args.keep:
                entries.append(entry)
                previous = entry["damage"] * HITS[kind][level]
                continue
            if attacks:
                # A written table: one attack's damage and the refill of each level from --keep on.
                entry["damage"] = max(1, round(attacks[level - args.keep] / HITS[kind][level]))
                refill_s = refills[level - args.keep]
                entry["refill"] = int(refill_s) if refill_s == int(refill_s) else refill_s
                entries.append(entry)
                continue
            # A merged item must out-hit the two it replaces by --min-step.
            attack = max(base * args.growth ** level, args.min_step * previous)
            previous = attack
            entry["damage"] = max(1, round(attack / HITS[kind][level]))
            if level < args.gentle_levels:
                # The starter skin's 20 health must outlast any single hit of the first levels.
                entry["damage"] = min(entry["damage"], args.gentle_hit)
            entry["refill"] = round(refill[0] + refill[1] * level + refill[2] * level * level, 2)
            entries.append(entry)
        out[kind] = entries
    return out


def curve(text):
    """A,B or A,B,C: refill A + B * level (+ C * level^2) seconds."""
    values = [float(v) for v in text.split(",")]
    if len(values) not in (2, 3):
        raise argparse.ArgumentTypeError("needs A,B or A,B,C")
    return (values + [0.0])[:3]


def numbers(text):
    """A,B,...: one number a level."""
    return [float(v) for v in text.split(",")]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--melee-base", type=float, default=2.0, help="attack damage of a level-0 melee item")
    p.add_argument("--ranged-base", type=float, default=2.4, help="attack damage of a level-0 ranged item")
    p.add_argument("--growth", type=float, default=2.2, help="damage factor from one level to the next")
    p.add_argument("--melee-refill", type=curve, default=(3.0, 0.45, 0.0),
                   help="A,B[,C]: refill A + B * level + C * level^2 seconds")
    p.add_argument("--ranged-refill", type=curve, default=(3.6, 0.5, 0.0),
                   help="A,B[,C]: refill A + B * level + C * level^2 seconds")
    p.add_argument("--keep", type=int, default=2,
                   help="levels kept as they are (the tutorial's lessons are timed on levels 0 and 1)")
    p.add_argument("--min-step", type=float, default=2.0,
                   help="least factor from one level's attack damage to the next's (merging pays off)")
    p.add_argument("--gentle-levels", type=int, default=0, help="levels below this hit at most --gentle-hit")
    p.add_argument("--gentle-hit", type=int, default=19, help="largest single hit of the gentle levels")
    for kind in ("melee", "ranged"):
        p.add_argument(f"--{kind}-attacks", type=numbers, default=None,
                       help="A,B,...: an attack's damage for each level from --keep on, instead of the curve")
        p.add_argument(f"--{kind}-refills", type=numbers, default=None,
                       help="A,B,...: the refill seconds of each level from --keep on (with the attacks)")
    p.add_argument("--ads", default="normal", help="the careers' ad mode (never: no rewards at all)")
    p.add_argument("--careers", type=int, default=8)
    p.add_argument("--hours", type=float, default=5)
    p.add_argument("--jobs", type=int, default=0, help="careers at once (default: one a core)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--out", default=None, help="simulation output folder (default: a temporary one)")
    p.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "merge-duel"))
    p.add_argument("--apply", action="store_true", help="write the catalogue into content/ instead of simulating")
    args = p.parse_args()
    for kind in ("melee", "ranged"):
        attacks, refills = getattr(args, kind + "_attacks"), getattr(args, kind + "_refills")
        levels = len(HITS[kind]) - args.keep
        if (attacks is None) != (refills is None) or (attacks and (len(attacks) != levels or len(refills) != levels)):
            p.error(f"--{kind}-attacks and --{kind}-refills go together, {levels} numbers each")

    with open(SKILLS, encoding="utf-8") as f:
        current = json.load(f)
    skills = catalogue(args, current)
    text = json.dumps(skills, indent=1, ensure_ascii=False) + "\n"
    if args.apply:
        with open(SKILLS, "w", encoding="utf-8") as f:
            f.write(text)
        for kind in ("melee", "ranged"):
            print(kind, [e["damage"] for e in skills[kind]], [e["refill"] for e in skills[kind]])
        return 0

    work = tempfile.mkdtemp(prefix="md-tune-")
    try:
        content = os.path.join(work, "content")
        shutil.copytree(os.path.join(ROOT, "content"), content)
        with open(os.path.join(content, "config", "skills.json"), "w", encoding="utf-8") as f:
            f.write(text)
        out = args.out or os.path.join(work, "out")
        command = [args.binary, "simulate", "--careers", str(args.careers), "--hours", str(args.hours),
                   "--seed", str(args.seed), "--ads", args.ads, "--out", out]
        if args.jobs:
            command += ["--jobs", str(args.jobs)]
        env = dict(os.environ, MD_CONTENT_DIR=content)
        for kind in ("melee", "ranged"):
            print(kind, [e["damage"] for e in skills[kind]], [e["refill"] for e in skills[kind]], flush=True)
        return subprocess.call(command, env=env)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
