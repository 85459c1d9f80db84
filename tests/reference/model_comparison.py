#!/usr/bin/env python3
"""Runs samplegen on a deterministic instance and compares every written sample with
the exact-arithmetic model in known_answers.py. Usage: model_comparison.py [EMULATOR...] SAMPLEGEN"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import known_answers as model  # noqa: E402

MAXIMUM = '400'
SAMPLES = 40


def rows():
    rng = random.Random(7)
    out = []
    for i in range(36):
        out.append((f'T{i}', f'{rng.uniform(2, 5.5):.3f}', f'{rng.uniform(0.05, 1.2):.3f}',
                    f'{rng.uniform(-5, 50):.2f}'))
    # Redraws against a tight maximum, decimal commas, sigma 0, a negative shift.
    out += [('tight', '5.6', '0.3', '20'), ('comma', '3,9', '0,45', '12,5'),
            ('flat', '4', '0', '3'), ('negative', '2', '0.8', '-30')]
    return out


def main():
    samplegen = sys.argv[1:]
    table = rows()
    with tempfile.TemporaryDirectory() as work:
        instance = os.path.join(work, 'model.txt')
        with open(instance, 'w') as f:
            f.write(''.join(f'h{i}\n' for i in range(1, 11)))
            f.write(''.join('\t'.join(r) + '\n' for r in table))
        subprocess.run(samplegen + ['-q', '-n', str(SAMPLES), '-m', MAXIMUM, '-s', '0', instance],
                       check=True)
        with open(os.path.join(work, 'Samples_model.txt'), newline='') as f:
            lines = f.read().split('\r\n')[12:-1]
    assert len(lines) == len(table), f'{len(lines)} sample lines for {len(table)} rows'
    model.state = 12345
    mismatches = 0
    for row, line in zip(table, lines):
        mu, sigma, shift = (v.replace(',', '.') for v in row[1:])
        for got in line.split('\t'):
            want = model.written(model.duration(mu, sigma, shift, int(MAXIMUM)))
            if got != want:
                mismatches += 1
                print(f'{row[0]}: samplegen wrote {got}, the model gives {want}')
    print(f'{len(table) * SAMPLES} samples compared, {mismatches} mismatches')
    return 1 if mismatches else 0


if __name__ == '__main__':
    sys.exit(main())
