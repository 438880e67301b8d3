"""Writes the game's generated sounds as Ogg Vorbis (what the phone downloads and the game decodes),
through Debian's `oggenc` (package vorbis-tools: needed only to remake the sounds; the outputs
are committed). Used by scripts/make-race-sounds and scripts/make-menu-assets."""

import shutil
import struct
import subprocess
import tempfile
import wave
from pathlib import Path

# Vorbis quality (-1..10): synthesised tones and noise stay clean at 2; lower rings audibly.
QUALITY = 2
# A fixed stream serial, so that the same samples give the same file on every run.
SERIAL = 7013


def write_ogg(path, samples, rate, scale=1.0):
    """Mono samples (floats, clipped to [-1, 1] after `scale`) to `path` as Ogg Vorbis."""
    oggenc = shutil.which("oggenc")
    if not oggenc:
        raise SystemExit("oggenc not found: install Debian's vorbis-tools (apt-get install vorbis-tools) to remake the sounds")
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    pcm = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32000)) for s in samples)
    with tempfile.TemporaryDirectory() as work:
        source = Path(work) / "sound.wav"
        with wave.open(str(source), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            out.writeframes(pcm)
        subprocess.run([oggenc, "-Q", "-q", str(QUALITY), "-s", str(SERIAL), "-o", str(path), str(source)], check=True)
