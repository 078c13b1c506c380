#!/usr/bin/env python3
"""Draws the pass rate of every level with its 95 % Wilson interval, one series per agent.

usage: plot_pass_rate.py SUMMARY.json OUT.png
"""
import json
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    with open(sys.argv[1], encoding="utf-8") as f:
        summary = json.load(f)
    series = {}
    for e in summary["levels"]:
        series.setdefault(e["agent"], []).append(e)
    levels = sorted({e["level"] for e in summary["levels"]})
    fig, ax = plt.subplots(figsize=(max(6, 0.6 * len(levels) + 3), 4.5))
    width = 0.8 / max(1, len(series))
    for i, (agent, entries) in enumerate(series.items()):
        xs = [levels.index(e["level"]) + (i - (len(series) - 1) / 2) * width for e in entries]
        ys = [100 * e["pass_rate"] for e in entries]
        low = [100 * (e["pass_rate"] - e["wilson95"][0]) for e in entries]
        high = [100 * (e["wilson95"][1] - e["pass_rate"]) for e in entries]
        ax.errorbar(xs, ys, yerr=[low, high], fmt="o", capsize=3, label=agent)
    ax.set_xticks(range(len(levels)))
    ax.set_xticklabels([str(level) for level in levels])
    ax.set_xlabel("level")
    ax.set_ylabel("pass rate, % (95 % Wilson interval)")
    ax.set_ylim(-2, 102)
    ax.grid(axis="y", alpha=0.3)
    ax.legend(title="agent")
    ax.set_title("Pass rate per level")
    fig.tight_layout()
    fig.savefig(sys.argv[2], dpi=100)


if __name__ == "__main__":
    main()
