#!/bin/sh
# Runs an aarch64 Linux program on this machine: qemu-user-static with the cross
# toolchain's libraries. The emulator of the linux-aarch64 preset, which CTest also puts
# before host programs (python3): those run as they are.
program=$(command -v "$1" || echo "$1")
# ELF's e_machine, bytes 18 and 19: 183 (0xB7) for aarch64.
machine=$(od -An -tu1 -j18 -N1 "$program" 2>/dev/null | tr -d ' ')
if [ "$machine" = "183" ]; then
  exec qemu-aarch64-static -L /usr/aarch64-linux-gnu "$@"
fi
exec "$@"
