#!/usr/bin/env bash
# Prints the patient report for real: starts a CUPS server of its own with a PDF printer, prints,
# waits for the job, then checks the job's name, that one A4 page came out, and what the page
# shows. Before any queue exists it checks that printing says no printer is installed.
#
# Usage: print_report.sh <print_driver> <work folder>
# Exit status: 0 passed, 1 failed, 77 skipped (not root, or a CUPS tool is missing).
set -u
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
driver=$(realpath -m "$1")
work=$(realpath -m "$2")

skip() { echo "skipped: $*"; exit 77; }
fail() {
  echo "FAIL: $*"
  [ -f "$work/log/error_log" ] && grep -E '^E ' "$work/log/error_log" | tail -20
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "cupsd must run as root to use the cups-pdf backend"
for tool in cupsd lpadmin lpinfo lpstat cupsreject ipptool pdfinfo pdftoppm convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "printer-driver-cups-pdf is not installed"

job_name=" Aperçu avant impression"
queue=CorpulixPDF
instance="corpulix-e2e-$$"
# cups-pdf reads the settings of the queue whose URI is cups-pdf:/<instance> from this file; it
# sends the PDF into our work folder instead of a user's home.
pdf_conf="/etc/cups/cups-pdf-$instance.conf"
cupsd_pid=""

stop_server() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -f "$pdf_conf"
}
trap stop_server EXIT

rm -rf "$work"
mkdir -p "$work"/{etc/ppd,spool,cache,state,log,out,pdf-spool,home,tmp} || fail "cannot create $work"
chmod 1777 "$work/tmp"

free_port() {
  local port
  for port in $(shuf -i 20000-60000 -n 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}
port=$(free_port) || fail "no free port"

cat >"$work/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $work/cups.sock
LogLevel debug
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$work/etc/cups-files.conf" <<EOF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
EOF
cat >"$pdf_conf" <<EOF
Out $work/out
AnonDirName $work/out
Spool $work/pdf-spool
Log $work/log
Grp root
EOF

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$work/cups.sock"
export HOME="$work/home"  # no lpoptions of the user's own choose another default
for _ in $(seq 50); do
  lpstat -r 2>/dev/null | grep -q 'is running' && break
  kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd did not start: $(cat "$work/log/cupsd.out")"
  sleep 0.2
done
lpstat -r | grep -q 'is running' || fail "cupsd does not answer"

# No queue yet: printing must say so and print nothing.
message=$("$driver" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "with no printer the driver exited $rc: $message"
printf '%s\n' "$message" | grep -qx "Aucune imprimante n'est installée." || fail "no-printer message: $message"
echo "ok: no printer -> $(printf '%s' "$message" | tail -1)"

model=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
[ -n "$model" ] || fail "cups-pdf PPD not found by lpinfo -m"
lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -m "$model" -o TitlePref=1 \
  -o printer-error-policy=abort-job 2>/dev/null || fail "lpadmin could not add the PDF printer"
lpadmin -d "$queue" || fail "lpadmin could not make the PDF printer the default"

message=$("$driver" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "printing exited $rc: $message"

# The job the print sent: exactly one, followed until CUPS is done with it.
jobs=$(lpstat -W all -o "$queue" | awk '{print $1}')
[ "$(printf '%s\n' "$jobs" | grep -c .)" -eq 1 ] || fail "expected one job, got: $jobs"
job_id=${jobs##*-}
cat >"$work/job.test" <<'EOF'
{
  NAME "Job name and state"
  OPERATION Get-Job-Attributes
  GROUP operation-attributes-tag
  ATTR charset attributes-charset utf-8
  ATTR naturalLanguage attributes-natural-language en
  ATTR uri printer-uri $uri
  ATTR integer job-id $job_id
  ATTR name requesting-user-name $user
  ATTR keyword requested-attributes job-name,job-state
  STATUS successful-ok
  DISPLAY job-name
  DISPLAY job-state
}
EOF
job_attribute() {
  ipptool -c -d job_id="$job_id" "ipp://127.0.0.1:$port/printers/$queue" "$work/job.test" |
    awk -F, -v column="$1" 'NR == 1 {for (i = 1; i <= NF; i++) if ($i == column) c = i} NR == 2 {print $c}'
}
state=""
for _ in $(seq 120); do
  state=$(job_attribute job-state)
  case "$state" in completed | aborted | canceled) break ;; esac
  sleep 0.5
done
[ "$state" = completed ] || fail "job $job_id ended as '$state'"
name=$(job_attribute job-name)
[ "$name" = "$job_name" ] || fail "job name '$name', expected '$job_name'"
echo "ok: job $job_id '$name' completed"

# One PDF with one A4 page.
pdfs=("$work"/out/*.pdf)
[ "${#pdfs[@]}" -eq 1 ] && [ -f "${pdfs[0]}" ] || fail "expected one PDF in $work/out, got: ${pdfs[*]}"
pdf=${pdfs[0]}
info=$(pdfinfo "$pdf") || fail "pdfinfo cannot read $pdf"
pages=$(printf '%s\n' "$info" | awk '/^Pages:/ {print $2}')
[ "$pages" = 1 ] || fail "$pages pages printed"
size=$(printf '%s\n' "$info" | awk '/^Page size:/ {printf "%.0f %.0f", $3, $5}')
[ "$size" = "595 842" ] || fail "page size $size pt, expected A4 (595 x 842)"
echo "ok: $(basename "$pdf"): 1 page, $size pt"

# What the page shows, at 96 dpi: report pixels plus the 38-pixel margin.
pdftoppm -r 96 -png -singlefile "$pdf" "$work/page" 2>"$work/log/pdftoppm.err" || fail "pdftoppm cannot render the page"
page="$work/page.png"
mean() {  # mean brightness (0 black .. 1 white) of width x height + left + top
  convert "$page" -crop "$1x$2+$3+$4" +repage -colorspace Gray -format '%[fx:mean]' info:
}
colour_fraction() {  # share of the pixels of width x height + left + top close to colour $5
  convert "$page" -crop "$1x$2+$3+$4" +repage -fuzz 12% -fill '#00ff00' -opaque "$5" -fuzz 0 \
    -fill black +opaque '#00ff00' -channel G -separate -format '%[fx:mean]' info:
}
below() { awk -v a="$1" -v b="$2" 'BEGIN {exit !(a < b)}'; }
darkest_row() {  # darkest mean over rows top..bottom of the band x left..right
  local y best=1 m
  for y in $(seq "$3" "$4"); do
    m=$(mean $(($2 - $1)) 1 "$1" "$y")
    below "$m" "$best" && best=$m
  done
  echo "$best"
}
[ "$(convert "$page" -format '%w %h' info:)" = "794 1123" ] || fail "page image is not A4 at 96 dpi"
below "$(mean 794 1123 0 0)" 0.97 || fail "the page is blank"
for rule_top in 70 120; do  # the rules above and below the title, 2 px high
  m=$(darkest_row 234 707 $((rule_top - 2)) $((rule_top + 3)))
  below "$m" 0.35 || fail "no title rule near y $rule_top (darkest row $m)"
done
below 0.98 "$(mean 473 10 234 56)" || fail "ink above the title rule"
# The chart: its title line and the current weight's dark red bar inside its rectangle.
below "$(mean 300 20 318 278)" 0.97 || fail "no chart title"
red=$(colour_fraction 457 337 246 278 'rgb(168,0,0)')
below 0.01 "$red" || fail "no dark red bar in the chart (fraction $red)"
red_outside=$(colour_fraction 500 300 246 700 'rgb(168,0,0)')
below "$red_outside" 0.00001 || fail "dark red below the chart (fraction $red_outside)"
echo "ok: page shows the title rules and the chart"

# A queue that refuses jobs: printing must say so, with the spooler's reason, and print nothing.
cupsreject "$queue" || fail "cupsreject failed"
message=$("$driver" 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "printing to a refusing queue exited $rc: $message"
printf '%s\n' "$message" | grep -q "^L'imprimante « $queue » a refusé le travail d'impression : ." ||
  fail "refusal message: $message"
[ "$(ls "$work/out" | grep -c '\.pdf$')" -eq 1 ] || fail "a refused job left a PDF"
echo "ok: refused -> $(printf '%s' "$message" | tail -1)"
