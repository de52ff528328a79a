#!/usr/bin/env python3
"""Writes the engine's first network text from material and piece-square values.

The network has 768 inputs (piece x square), 128 hidden neurons and one output.
This hand-made network plays sensible chess until a trained one replaces it:

  neurons 0 and 2   carry the score from white's view, in centipawns:
                    material plus piece-square bonus of every white piece,
                    minus the same (mirrored) for every black piece;
  neurons 1 and 3   carry the negated score;
  other neurons     are all zero.

The output adds relu(n0) + relu(n2) - relu(n1) - relu(n3), each with output
weight +-32767: 2 x 32767 / 65536 turns the score back into centipawns. Each
accumulator stays below about 14000 in size on any legal position (16 pieces
a side at most), far from the 16-bit limits.

Usage: tools/make_weights.py [OUTPUT]   (default: src/network/weights.txt)
The output depends on nothing but this file.
"""

import os
import sys

INPUTS = 768
NEURONS = 128

# Piece types in input order: pawn, knight, bishop, rook, queen, king.
MATERIAL = [100, 320, 330, 500, 900, 0]

# Bonuses from white's side, written as a board is seen: the first row is
# rank 8, the last rank 1, files a to h left to right.
PST = [
    [  # pawn: advance, hold the centre, keep the king's shelter
        0, 0, 0, 0, 0, 0, 0, 0,
        60, 60, 60, 60, 60, 60, 60, 60,
        15, 15, 25, 35, 35, 25, 15, 15,
        5, 5, 10, 25, 25, 10, 5, 5,
        0, 0, 5, 20, 20, 5, 0, 0,
        5, 0, -5, 5, 5, -5, 0, 5,
        5, 10, 10, -20, -20, 10, 10, 5,
        0, 0, 0, 0, 0, 0, 0, 0,
    ],
    [  # knight: centre good, rim bad
        -50, -40, -30, -30, -30, -30, -40, -50,
        -40, -20, 0, 0, 0, 0, -20, -40,
        -30, 0, 10, 15, 15, 10, 0, -30,
        -30, 5, 15, 20, 20, 15, 5, -30,
        -30, 0, 15, 20, 20, 15, 0, -30,
        -30, 5, 10, 15, 15, 10, 5, -30,
        -40, -20, 0, 5, 5, 0, -20, -40,
        -50, -40, -30, -30, -30, -30, -40, -50,
    ],
    [  # bishop: long diagonals, away from corners
        -20, -10, -10, -10, -10, -10, -10, -20,
        -10, 0, 0, 0, 0, 0, 0, -10,
        -10, 0, 5, 10, 10, 5, 0, -10,
        -10, 5, 5, 10, 10, 5, 5, -10,
        -10, 0, 10, 10, 10, 10, 0, -10,
        -10, 10, 10, 10, 10, 10, 10, -10,
        -10, 5, 0, 0, 0, 0, 5, -10,
        -20, -10, -10, -10, -10, -10, -10, -20,
    ],
    [  # rook: seventh rank, central files
        0, 0, 0, 0, 0, 0, 0, 0,
        5, 10, 10, 10, 10, 10, 10, 5,
        -5, 0, 0, 0, 0, 0, 0, -5,
        -5, 0, 0, 0, 0, 0, 0, -5,
        -5, 0, 0, 0, 0, 0, 0, -5,
        -5, 0, 0, 0, 0, 0, 0, -5,
        -5, 0, 0, 0, 0, 0, 0, -5,
        0, 0, 0, 5, 5, 0, 0, 0,
    ],
    [  # queen: a little centralisation
        -20, -10, -10, -5, -5, -10, -10, -20,
        -10, 0, 0, 0, 0, 0, 0, -10,
        -10, 0, 5, 5, 5, 5, 0, -10,
        -5, 0, 5, 5, 5, 5, 0, -5,
        0, 0, 5, 5, 5, 5, 0, -5,
        -10, 5, 5, 5, 5, 5, 0, -10,
        -10, 0, 5, 0, 0, 0, 0, -10,
        -20, -10, -10, -5, -5, -10, -10, -20,
    ],
    [  # king: stay sheltered behind the pawns
        -30, -40, -40, -50, -50, -40, -40, -30,
        -30, -40, -40, -50, -50, -40, -40, -30,
        -30, -40, -40, -50, -50, -40, -40, -30,
        -30, -40, -40, -50, -50, -40, -40, -30,
        -20, -30, -30, -40, -40, -30, -30, -20,
        -10, -20, -20, -20, -20, -20, -20, -10,
        20, 20, 0, 0, 0, 0, 20, 20,
        20, 30, 10, 0, 0, 10, 30, 20,
    ],
]

OUTPUT_WEIGHT = 32767


def bonus(piece_type, square):
    """White's bonus for a piece of this type on square (a1 = 0, h8 = 63)."""
    rank, file = divmod(square, 8)
    return PST[piece_type][(7 - rank) * 8 + file]


def white_view_weights():
    """Input weights of the score neuron: white pieces first, then black."""
    weights = []
    for piece_type in range(6):
        for square in range(64):
            weights.append(MATERIAL[piece_type] + bonus(piece_type, square))
    for piece_type in range(6):
        for square in range(64):
            # A black piece on square counts as a white one on the mirrored square.
            weights.append(-(MATERIAL[piece_type] + bonus(piece_type, square ^ 56)))
    assert len(weights) == INPUTS
    return weights


def number_line(numbers):
    return " ".join(str(n) for n in numbers)


def network_lines():
    score = white_view_weights()
    negated = [-w for w in score]
    zero = [0] * INPUTS
    lines = ["InputNeurons %d" % INPUTS, "HiddenLayerNeurons %d" % NEURONS]
    output = [0] * NEURONS
    for neuron in range(NEURONS):
        if neuron in (0, 2):
            weights, output[neuron] = score, OUTPUT_WEIGHT
        elif neuron in (1, 3):
            weights, output[neuron] = negated, -OUTPUT_WEIGHT
        else:
            weights = zero
        lines.append(number_line(weights + [0]))  # bias 0
    lines.append("OutputLayer")
    lines.append(number_line(output + [0]))  # output bias 0
    return lines


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "network", "weights.txt")
    lines = network_lines()
    assert len(lines) == 132
    with open(path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
