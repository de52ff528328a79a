#!/usr/bin/env python3
"""Which sigmoid scale K maps a data file's scores to its game results best.

Reads brevand-datagen lines "<FEN> | <score> | <result>", samples a fifth of
them (fixed seed), leaves out scores beyond 3000 (won games, whose result the
score no longer predicts) and prints the mean cross-entropy of the results
against sigmoid(score / K) for a few K. The lowest is the K to train with.
"""
import argparse
import math
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("data", help="a brevand-datagen output file")
    args = parser.parse_args()
    rng = random.Random(1)
    points = []
    with open(args.data) as data:
        for line in data:
            if rng.random() > 0.2:
                continue
            fields = line.split("|")
            if len(fields) != 3:
                continue
            try:
                score, result = int(fields[1]), float(fields[2])
            except ValueError:
                continue
            if abs(score) <= 3000:
                points.append((score, result))
    print(f"{len(points)} positions")
    if not points:
        return
    for k in (150, 200, 250, 300, 350, 400, 500):
        total = 0.0
        for score, result in points:
            p = min(max(1 / (1 + math.exp(-score / k)), 1e-9), 1 - 1e-9)
            total -= result * math.log(p) + (1 - result) * math.log(1 - p)
        print(f"K {k}: {total / len(points):.5f}")


if __name__ == "__main__":
    main()
