#!/bin/sh
# Writes the WAVE files of examples/sonel_wav.orvik with sox from eight known
# 16-bit samples: a plain PCM file and a mu-law one; tone-cut.wav is the PCM
# file cut inside its samples (its header and 3 frames and a half). float.wav
# (IEEE float) and pcm32.wav (32-bit PCM) hold five known samples each. Run
# once; the outputs are committed.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 0, 1000, -1000, 2000, -2000, 32767, -32768, 5 as little-endian 16-bit words.
printf '\000\000\350\003\030\374\320\007\060\370\377\177\000\200\005\000' > "$work/tone.s16"
sox -D -t s16 -r 8000 -c 1 -L "$work/tone.s16" -t wavpcm tone.wav
sox -D -t s16 -r 8000 -c 1 -L "$work/tone.s16" -e mu-law -t wavpcm tone-mulaw.wav
head -c 50 tone.wav > tone-cut.wav
# 0, 0.5, -0.25, 0.0134342, -1 as little-endian 32-bit floats.
printf '\000\000\000\000\000\000\000\077\000\000\200\276\036\033\134\074\000\000\200\277' > "$work/five.f32"
sox -D -t f32 -r 8000 -c 1 -L "$work/five.f32" -t wavpcm float.wav
# 0, 61649554, -61649554, 2147483647, -2147483648 as little-endian 32-bit words.
printf '\000\000\000\000\222\262\254\003\156\115\123\374\377\377\377\177\000\000\000\200' > "$work/five.s32"
sox -D -t s32 -r 8000 -c 1 -L "$work/five.s32" -t wavpcm pcm32.wav
