#!/bin/sh
# Try the door over telnet: serves it on 127.0.0.1 (port 2323, or the first
# argument) with socat, as board software that passes the caller's socket in
# DOOR32.SYS would. Each connection gets its own node directory and drop
# file; the door works in a copy of the demo directory (./run-telnet).
#   scripts/try-telnet.sh        then: telnet 127.0.0.1 2323
set -e
port=${1:-2323}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
bin=${ZEVODEZ:-$top/build/zevodez}
[ -x "$bin" ] || bin=$(command -v zevodez)
demo=${ZEVODEZ_DEMO:-$top/demo}
[ -d "$demo" ] || demo=/usr/share/doc/zevodez/examples
work=${ZEVODEZ_WORK:-$PWD/run-telnet}
mkdir -p "$work"
for f in "$demo"/*; do [ -f "$f" ] && cp -n "$f" "$work"/ ; done
echo "Serving $bin in $work on 127.0.0.1:$port (Ctrl-C stops)"
exec socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" \
  "EXEC:$here/telnet-node.sh $bin $work,nofork"
