#!/usr/bin/env bash
# One print job through a real print system: a private cupsd with a
# cups-pdf queue, the score printed to it by the program's print path, and
# a 3-page PDF looked for in the queue's output folder.  Exit 77 (skipped)
# where cupsd or the cups-pdf backend is missing or cupsd cannot start.
set -u
test_binary="$1"
skip() { echo "SKIP: $*"; exit 77; }

command -v cupsd >/dev/null || skip "cupsd is not installed"
command -v lpadmin >/dev/null || skip "lpadmin is not installed"
backend=/usr/lib/cups/backend/cups-pdf
[ -e "$backend" ] || skip "the cups-pdf backend is not installed"
ppd=$(ls /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -1)
[ -n "$ppd" ] || skip "the cups-pdf PPD is not installed"
command -v pdfinfo >/dev/null || skip "pdfinfo is not installed"

work=$(mktemp -d)
cupsd_pid=""
cleanup() {
    [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/spool/tmp" "$work/cache" "$work/state" "$work/log" "$work/root/ppd"
socket="$work/cups.sock"
cat > "$work/root/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat > "$work/root/cups-files.conf" <<CONF
ServerRoot $work/root
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
Sandboxing Relaxed
CONF
chmod -R go+rX "$work"

cupsd -f -c "$work/root/cupsd.conf" -s "$work/root/cups-files.conf" &
cupsd_pid=$!
for _ in $(seq 1 50); do
    [ -S "$socket" ] && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.1
done
[ -S "$socket" ] || skip "cupsd could not start: $(tail -3 "$work/log/error_log" 2>/dev/null)"

export CUPS_SERVER="$socket"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
queue=MelvadoPdf
lpadmin -p "$queue" -v cups-pdf:/ -P "$ppd" -E || skip "the cups-pdf queue could not be made"

# Where cups-pdf writes the jobs of this user.
out_dir="${HOME:-/root}/PDF"
conf=/etc/cups/cups-pdf.conf
if [ -f "$conf" ]; then
    configured=$(sed -n 's/^Out[[:space:]]\+//p' "$conf" | tail -1)
    [ -n "$configured" ] && out_dir=$(echo "$configured" | sed "s|\${HOME}|${HOME:-/root}|; s|\${USER}|$(id -un)|")
fi
marker="$work/marker"
touch "$marker"

MV_CUPS_QUEUE="$queue" "$test_binary" --gtest_filter='CupsPrintTest.*' || exit 1

pdf=""
for _ in $(seq 1 300); do
    pdf=$(find "$out_dir" /var/spool/cups-pdf -name '*.pdf' -newer "$marker" 2>/dev/null | head -1)
    [ -n "$pdf" ] && break
    sleep 0.1
done
if [ -z "$pdf" ]; then
    echo "no PDF appeared in $out_dir"
    tail -20 "$work/log/error_log" 2>/dev/null
    exit 1
fi
# The file may still be growing.
sleep 1
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')
rm -f "$pdf"
if [ "$pages" != 3 ]; then
    echo "the queue's PDF has ${pages:-no} pages, not 3"
    exit 1
fi
echo "1 passed, 0 failed"
