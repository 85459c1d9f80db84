#!/bin/sh
# Runs an aarch64 Linux program on this machine: qemu-user-static with the
# cross toolchain's libraries.
exec qemu-aarch64-static -L /usr/aarch64-linux-gnu "$@"
