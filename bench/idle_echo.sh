#!/bin/sh
# CPU time of zevodez idling at its prompt and the echo latency of a typed key.
# Usage: bench/idle_echo.sh [path/to/zevodez]   (IDLE_SECONDS, ECHO_ROUNDS to change the run)
cd "$(dirname "$0")/.." || exit 1
exec /usr/bin/python3 bench/idle_echo.py "$@"
