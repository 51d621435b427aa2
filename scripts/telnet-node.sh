#!/bin/sh
# One telnet connection from try-telnet.sh: the connection's socket is this
# script's standard input (descriptor 0). Writes a DOOR32.SYS that names it
# (comm type 2, handle 0) in a node directory of its own and runs the door.
bin=$1
work=$2
node=$(mktemp -d "${TMPDIR:-/tmp}/zevodez-node.XXXXXX") || exit 1
trap 'rm -rf "$node"' EXIT
printf '%s\r\n' 2 0 38400 "try-telnet" 1 "Telnet Guest" guest 20 60 1 "$$" > "$node/DOOR32.SYS"
cd "$work" && "$bin" --dropfile "$node/DOOR32.SYS" 2>/dev/null
