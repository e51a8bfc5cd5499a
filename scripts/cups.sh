#!/usr/bin/env bash
# A print server of the test suite's own: a cupsd whose configuration, spool and logs are in a
# temporary folder, listening on a unix socket there only (no TCP port), with one queue that
# writes every job as a PDF file into that folder (cups-pdf), so that the suite can print to a
# real queue and read what it printed.
#   scripts/cups.sh start    starts it and prints the socket for CUPS_SERVER
#   scripts/cups.sh stop     stops it and removes its folder
# The folder is $BRINDLE_CUPS_DIR (default /tmp/brindle-cups-$USER); the socket is its
# socket/cups.sock, and the queue's PDF files go to its pdf/ folder. Needs root (cups-pdf runs
# as root) and Debian's cups and printer-driver-cups-pdf; cups-pdf reads its settings from
# /etc/cups only, so the queue's own settings file is /etc/cups/cups-pdf-QUEUE.conf while the
# server runs.
set -euo pipefail
dir="${BRINDLE_CUPS_DIR:-/tmp/brindle-cups-$(id -un)}"
# One queue a folder, named after it, so that servers of several runs never share settings.
queue="pdf-$(basename "$dir" | tr -c 'A-Za-z0-9_\n-' '_')"
settings="/etc/cups/cups-pdf-$queue.conf"
ppd="/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"

stop_server() {
  if [ -f "$dir/cupsd.pid" ]; then
    kill "$(cat "$dir/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$settings"
  rm -rf "$dir"
}

case "${1:-}" in
start)
  [ "$(id -u)" -eq 0 ] || { echo "cups.sh: the queue's backend runs as root only" >&2; exit 1; }
  [ -x /usr/sbin/cupsd ] && [ -f "$ppd" ] ||
    { echo "cups.sh: needs the packages cups and printer-driver-cups-pdf" >&2; exit 1; }
  stop_server
  mkdir -p "$dir"/{spool/tmp,cache,log,state,ppd,pdf,cups-pdf-spool,socket}
  # The filters run as lp: they must reach the spool, and cups-pdf writes as the job's owner.
  # The server takes every request, so only root reaches its socket.
  chmod 0711 "$dir"
  chmod 0700 "$dir/socket"
  chown root:lp "$dir/spool" "$dir/spool/tmp" && chmod 0710 "$dir/spool" && chmod 01770 "$dir/spool/tmp"
  chmod 1777 "$dir/pdf"
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/socket/cups.sock
LogLevel warn
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
EOF
  cat >"$settings" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/cups-pdf-spool
Label 0
Log $dir/log
Grp root
EOF
  # In the foreground, in a session of its own, so that its id is known and no terminal ends it.
  setsid /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 100); do
    [ -S "$dir/socket/cups.sock" ] && break
    sleep 0.1
  done
  [ -S "$dir/socket/cups.sock" ] || { echo "cups.sh: cupsd did not start (see $dir/log)" >&2; exit 1; }
  # Through pdftocairo the PDF keeps its text; the other renderers' output reads as glyphs only.
  CUPS_SERVER="$dir/socket/cups.sock" lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" \
    -o pdftops-renderer-default=pdftocairo 2>/dev/null
  CUPS_SERVER="$dir/socket/cups.sock" lpadmin -d "$queue"
  echo "$dir/socket/cups.sock"
  ;;
stop)
  stop_server
  ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
