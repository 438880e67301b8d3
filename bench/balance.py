#!/usr/bin/env python3
"""Balance run: every career race of assets/catalogue.json x a few seeds, headless, the autopilot
driving the player's car.

Not a timed benchmark: it reads the headless summary of each run (finishing order, every car's
laps, resets, position changes) and prints a table per race and one for the whole career.

    bench/balance.py                       # build/release/src/app/ragdash, 5 seeds, 4 at a time
    bench/balance.py --seeds 3 --car 3     # the showroom's car 3 instead of the free one
    bench/balance.py --races 0,4 --verbose # two races, each run's summary too
"""

import argparse
import concurrent.futures
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(ROOT, "assets", "catalogue.json")) as f:
    CAREER = json.load(f)["career"]
RACES = len(CAREER)


def prepare(data_dir, car):
    """A saved game with every career race open, graphics and controls chosen, `car` selected."""
    db = sqlite3.connect(os.path.join(data_dir, "prefs.sqlite3"))
    db.execute("create table prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN ('int','text')), value NOT NULL)")
    for key, value in (("UNLOCKED_LEVELS", RACES - 1), ("NEW_VEHICLE_UNLOCKED", car), ("VEHICLE_LOCKED" + str(car), 0)):
        db.execute("insert or replace into prefs values (?, 'int', ?)", (key, value))
    db.commit()
    db.close()


def parse_time(text):
    if text == "-":
        return None
    minutes, seconds = text.split(":")
    return int(minutes) * 60 + float(seconds)


def run(exe, race, seed, car):
    with tempfile.TemporaryDirectory() as data_dir:
        prepare(data_dir, car)
        out = subprocess.run([exe, "--assets", os.path.join(ROOT, "assets"), "--data-dir", data_dir,
                              "--autoplay", f"career:{race}", "--seed", str(seed)],
                             capture_output=True, text=True, timeout=600)
    result = {"race": race, "seed": seed, "ok": out.returncode == 0, "cars": [], "text": out.stdout}
    for line in out.stdout.splitlines():
        m = re.match(r"Position:\s+(\d+) of (\d+)", line)
        if m:
            result["position"], result["field"] = int(m.group(1)), int(m.group(2))
        m = re.match(r"Out:\s+(.*)$", line)
        if m:
            result["out"] = 0 if m.group(1).strip() == "nobody" else len(m.group(1).split(","))
        m = re.match(r"Overtakes:\s+(\d+)", line)
        if m:
            result["changes"] = int(m.group(1))
        m = re.match(r"\s+\d+\. (\S+)\s+(\S+)\s+(\S+)\s+([\d. -]+?)(?:, (\d+) resets?(?: \((\d+) without an impact\))?)?$", line)
        if m:
            laps = [float(x) for x in m.group(4).split()] if m.group(4).strip() != "-" else []
            result["cars"].append({"name": m.group(1), "finish": parse_time(m.group(2)), "best": parse_time(m.group(3)),
                                   "laps": laps, "resets": int(m.group(5) or 0), "unexplained": int(m.group(6) or 0)})
    if not result["ok"]:
        result["error"] = out.stderr.strip().splitlines()[-1:] if out.stderr else []
    return result


def summarise(results):
    ok = [r for r in results if r["ok"] and "position" in r]
    if not ok:
        return None
    wins = sum(1 for r in ok if r["position"] == 1)
    positions = [r["position"] for r in ok]
    changes = [r.get("changes", 0) for r in ok]
    resets, unexplained, gaps, slow_laps, player_best = [], [], [], 0, []
    for r in ok:
        opponents = [c for c in r["cars"] if c["name"] != "Player"]
        player = next((c for c in r["cars"] if c["name"] == "Player"), None)
        resets.append(sum(c["resets"] for c in opponents))
        unexplained.append(sum(c["unexplained"] for c in opponents))
        best_opponent = min((c["best"] for c in opponents if c["best"] is not None), default=None)
        if player and player["best"] is not None:
            player_best.append(player["best"])
        if player and player["best"] is not None and best_opponent is not None:
            gaps.append(100.0 * (player["best"] - best_opponent) / best_opponent)
        if player and len(player["laps"]) > 1:
            fastest = min(player["laps"])
            slow_laps += sum(1 for lap in player["laps"][1:] if lap > 1.25 * fastest)
    out = [r["out"] for r in ok if "out" in r]
    return {"runs": len(ok), "failed": len(results) - len(ok), "wins": wins,
            "out": statistics.mean(out) if out else None, "mean_position": statistics.mean(positions),
            "positions": positions, "changes": statistics.mean(changes), "resets": statistics.mean(resets),
            "unexplained": sum(unexplained), "gap": statistics.mean(gaps) if gaps else float("nan"), "slow_laps": slow_laps,
            "player_best": statistics.mean(player_best) if player_best else float("nan")}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "src", "app", "ragdash"))
    parser.add_argument("--seeds", type=int, default=5)
    parser.add_argument("--races", default=",".join(str(i) for i in range(RACES)))
    parser.add_argument("--car", type=int, default=0, help="the showroom car the player races")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    races = [int(x) for x in args.races.split(",")]
    jobs = [(race, seed) for race in races for seed in range(1, args.seeds + 1)]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = list(pool.map(lambda job: run(args.exe, job[0], job[1], args.car), jobs))
    if args.verbose:
        for r in results:
            print(f"--- career race {r['race']}, seed {r['seed']}\n{r['text']}")
    header = f"{'race':>5} {'mode':<7} {'runs':>4} {'wins':>4} {'mean pos':>8} {'positions':<16} {'changes':>7} {'opp resets':>10} " \
             f"{'no impact':>9} {'best-lap gap':>12} {'slow laps':>9} {'own best':>8} {'out':>4}"
    print(f"car {args.car}, seeds 1..{args.seeds}")
    print("wins, mean finishing position and each seed's position of the autopilot; position changes and opponent resets")
    print("per race (and resets that followed no impact, in all); the autopilot's best lap against the best opponent's")
    print("(negative: the autopilot's is quicker); its laps after the first more than 25% slower than its fastest; its best lap;")
    print("in an elimination race, the cars out before the race ended")
    print(header)
    for race in races + ["all"]:
        chosen = [r for r in results if race == "all" or r["race"] == race]
        s = summarise(chosen)
        mode = {"Circuit": "circuit", "Sprint": "sprint", "LastManStanding": "elim"}[CAREER[race]["mode"]] if race != "all" else ""
        if s is None:
            print(f"{race:>5} {mode:<7} all runs failed: {chosen[0].get('error')}")
            continue
        positions = " ".join(str(p) for p in s["positions"]) if race != "all" else ""
        out = f"{s['out']:>4.1f}" if s["out"] is not None else f"{'-':>4}"
        print(f"{race:>5} {mode:<7} {s['runs']:>4} {s['wins']:>4} {s['mean_position']:>8.2f} {positions:<16} {s['changes']:>7.1f} "
              f"{s['resets']:>10.2f} {s['unexplained']:>9} {s['gap']:>+11.1f}% {s['slow_laps']:>9} {s['player_best']:>7.1f}s {out}")
        if s["failed"]:
            print(f"      ({s['failed']} runs failed)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
