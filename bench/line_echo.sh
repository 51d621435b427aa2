#!/bin/sh
# Echo latency of a caller's key on every kind of line (terminal device, stdio,
# inherited socket, connect-back); goal: within 2 ms.
# Usage: bench/line_echo.sh [path/to/zevodez]   (ECHO_ROUNDS to change the run)
cd "$(dirname "$0")/.." || exit 1
exec /usr/bin/python3 bench/line_echo.py "$@"
