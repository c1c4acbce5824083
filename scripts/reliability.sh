#!/usr/bin/env bash
# make reliability: the fuzzers (when scripts/fuzz.sh exists) and the fault injection, then one
# table of their figures: inputs tried per fuzz target with crashes, hangs and leaks (from
# build/fuzz/summary.tsv), and the fault figures (from build/faults/summary.tsv).
set -u
cd "$(dirname "$0")/.."
status=0
if [ -f scripts/fuzz.sh ]; then make --no-print-directory fuzz || status=1; fi
make --no-print-directory faults || status=1

FAULTS=${WORK:-build/faults}/summary.tsv
# The driver writes its figures with CR LF line ends.
figure() { awk -F'\t' -v n="$1" '$1 == n { sub(/\r$/, "", $2); print $2; found = 1 } END { if (!found) print "-" }' "$FAULTS" 2>/dev/null || echo -; }
{
  printf 'check\tinputs tried\tcrashes\thangs\tkills survived\trecords lost\tdamaged installers refused\tin use kept, reported\n'
  if [ -f build/fuzz/summary.tsv ]; then
    # name, inputs, crashes, hangs, leaks; a header line (inputs not a number) is skipped.
    awk -F'\t' '$2 ~ /^[0-9]+$/ { printf "fuzz %s\t%s\t%s\t%s\t-\t-\t-\t-\n", $1, $2, $3, $4 }' build/fuzz/summary.tsv
  fi
  printf 'damaged installers\t%s\t-\t-\t-\t-\t%s/%s\t-\n' "$(figure damaged_total)" "$(figure damaged_refused)" "$(figure damaged_total)"
  printf 'malformed plans\t%s\t%s\t%s\t-\t-\t-\t-\n' "$(figure plans_total)" "$(figure plans_crashes)" "$(figure plans_hangs)"
  printf 'installer killed\t%s\t-\t-\t%s/%s\t%s\t-\t-\n' "$(figure install_kills)" "$(figure install_kills_survived)" "$(figure install_kills)" "$(figure install_records_lost)"
  printf 'install follow-ups\t%s\t-\t-\t%s/%s\t-\t-\t-\n' "$(figure install_followups)" "$(figure install_followups_ok)" "$(figure install_followups)"
  printf 'uninstaller killed\t%s\t-\t-\t%s/%s\t%s\t-\t-\n' "$(figure uninstall_kills)" "$(figure uninstall_kills_survived)" "$(figure uninstall_kills)" "$(figure uninstall_logs_lost)"
  printf 'disk full\t1\t-\t-\t-\t%s\t-\t-\n' "$(figure diskfull_untrue_records)"
  kept=$(figure inuse_install_kept) installs=$(figure inuse_install_total)
  reported=$(figure inuse_uninstall_reported) uninstalls=$(figure inuse_uninstall_total)
  cases=-
  [[ $installs =~ ^[0-9]+$ && $uninstalls =~ ^[0-9]+$ ]] && cases=$((installs + uninstalls))
  printf 'files in use\t%s\t-\t-\t-\t-\t-\t%s/%s, %s/%s\n' "$cases" "$kept" "$installs" "$reported" "$uninstalls"
  # Payloads whose checksum is right over wrong ZIP content: each reported (or written whole).
  printf 'damaged ZIPs, good checksum\t%s\t-\t-\t-\t-\t%s/%s reported\t-\n' "$(figure zips_total)" "$(figure zips_reported)" "$(figure zips_total)"
  # Two installers at once: installs whose records were lost, of two per round.
  rounds=$(figure concurrent_rounds) installs=-
  [[ $rounds =~ ^[0-9]+$ ]] && installs=$((rounds * 2))
  printf 'two installers at once\t%s\t-\t-\t%s failed\t%s\t-\t-\n' "$installs" "$(figure concurrent_failed_runs)" "$(figure concurrent_records_lost)"
} | column -t -s $'\t'
exit $status
