# A CUPS server of a test's own with a PDF printer, for the whole-program print tests; sourced
# by them. The test defines `work` (its work folder, emptied here), `fail` and `skip` first.
#
#   require_print_server  skips unless root with cupsd, the cups-pdf backend and the PDF tools
#   start_print_server    empties $work, starts cupsd on it (CUPS_SERVER and HOME point there)
#   add_pdf_printer       adds the PDF printer $queue and makes it the default
#   check_job <n>         waits for job <n>, checks its name and its one A4 page, renders the page
#                         at 96 dpi as $work/pages/job-<n>.png ($page)
#   stop_print_server     stops cupsd and removes the printer's settings file

job_name=" Aperçu avant impression"
queue=CorpulixPDF
instance="corpulix-e2e-$$"
# cups-pdf reads the settings of the queue whose URI is cups-pdf:/<instance> from this file; it
# sends the PDF into our work folder instead of a user's home.
pdf_conf="/etc/cups/cups-pdf-$instance.conf"
cupsd_pid=""

require_print_server() {
  [ "$(id -u)" -eq 0 ] || skip "cupsd must run as root to use the cups-pdf backend"
  local tool
  for tool in cupsd lpadmin lpinfo lpstat cupsreject ipptool pdfinfo pdftoppm convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  [ -x /usr/lib/cups/backend/cups-pdf ] || skip "printer-driver-cups-pdf is not installed"
}

free_port() {
  local port
  for port in $(shuf -i 20000-60000 -n 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}

start_print_server() {
  rm -rf "$work"
  mkdir -p "$work"/{etc/ppd,spool,cache,state,log,out,pdf-spool,home,tmp,pages} || fail "cannot create $work"
  chmod 1777 "$work/tmp"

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
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"  # no lpoptions of the user's own choose another default
  for _ in $(seq 50); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd did not start: $(cat "$work/log/cupsd.out")"
    sleep 0.2
  done
  lpstat -r | grep -q 'is running' || fail "cupsd does not answer"

  # The job's name and state, asked of the server.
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
}

stop_print_server() {
  if [ -n "$cupsd_pid" ]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
    cupsd_pid=""
  fi
  rm -f "$pdf_conf"
}

add_pdf_printer() {
  model=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
  [ -n "$model" ] || fail "cups-pdf PPD not found by lpinfo -m"
  lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -m "$model" -o TitlePref=1 \
    -o printer-error-policy=abort-job 2>/dev/null || fail "lpadmin could not add the PDF printer"
  lpadmin -d "$queue" || fail "lpadmin could not make the PDF printer the default"
}

job_attribute() {  # job id $1, attribute $2
  ipptool -c -d job_id="$1" "ipp://127.0.0.1:$port/printers/$queue" "$work/job.test" |
    awk -F, -v column="$2" 'NR == 1 {for (i = 1; i <= NF; i++) if ($i == column) c = i} NR == 2 {print $c}'
}
job_count() { lpstat -W all -o "$queue" 2>/dev/null | grep -c .; }

# Waits for job number $1 to be sent and completed, checks its name and its one A4 page, and
# renders the page at 96 dpi as $work/pages/job-$1.png.
check_job() {
  local id=$1 state="" name info pages size pdf
  for _ in $(seq 300); do [ "$(job_count)" -ge "$id" ] && break; sleep 0.1; done
  [ "$(job_count)" -eq "$id" ] || fail "expected $id jobs, got $(job_count)"
  for _ in $(seq 120); do
    state=$(job_attribute "$id" job-state)
    case "$state" in completed | aborted | canceled) break ;; esac
    sleep 0.5
  done
  [ "$state" = completed ] || fail "job $id ended as '$state'"
  name=$(job_attribute "$id" job-name)
  [ "$name" = "$job_name" ] || fail "job name '$name', expected '$job_name'"
  pdf=$(ls "$work"/out/*-job_"$id".pdf 2>/dev/null)
  [ -f "$pdf" ] || fail "job $id left no PDF"
  info=$(pdfinfo "$pdf") || fail "pdfinfo cannot read $pdf"
  pages=$(printf '%s\n' "$info" | awk '/^Pages:/ {print $2}')
  [ "$pages" = 1 ] || fail "job $id printed $pages pages"
  size=$(printf '%s\n' "$info" | awk '/^Page size:/ {printf "%.0f %.0f", $3, $5}')
  [ "$size" = "595 842" ] || fail "page size $size pt, expected A4 (595 x 842)"
  pdftoppm -r 96 -png -singlefile "$pdf" "$work/pages/job-$id" 2>>"$work/log/pdftoppm.err" ||
    fail "pdftoppm cannot render $pdf"
  page="$work/pages/job-$id.png"
  [ "$(convert "$page" -format '%w %h' info:)" = "794 1123" ] || fail "page image is not A4 at 96 dpi"
  echo "ok: job $id '$name' completed: one A4 page"
}
