#!/usr/bin/env python3
# Writes a plucked A chord (three strings, mono, 16 bits at 48 kHz) for the Ardour scripts
# to put on a track. Usage: pluck-chord.py FILE SAMPLES
import random, struct, sys, wave
path, n = sys.argv[1], int(sys.argv[2])
random.seed(49)
mix = [0.0] * n
for hz in (110.0, 164.81, 220.0):
    line = [random.uniform(-1, 1) for _ in range(round(48000 / hz))]
    for i in range(n):
        at = i % len(line)
        mix[i] += 0.15 * line[at]
        line[at] = 0.498 * (line[at] + line[(at + 1) % len(line)])
with wave.open(path, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in mix))
