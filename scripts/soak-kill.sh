#!/usr/bin/env bash
# Kill soak: runs the headless game under command scripts that buy items, take the daily
# allowance and work shifts, SIGKILLs it at a random moment of each run, and after every kill
# checks the save:
#   - PRAGMA integrity_check answers "ok";
#   - money against items: money + the prices paid for the owned items - the rewards of the
#     completed challenges and the daily sets' bonus of 20 (those still in the save and those a
#     day's new set has since replaced) moves only by what the run may pay (nothing for a
#     purchase, 0 or the allowance for the allowance, 0 or the wage for a shift);
#   - the allowance's day in the save agrees with the money (paid once, never lost), and once
#     the game is back the user defaults' day follows it;
#   - the game restarts on the save, loads the player with the money the save holds, and exits
#     cleanly.
# Not part of the per-commit tests (it takes minutes):
#   scripts/soak-kill.sh [--kills N] [--game build/trendora_runner] [--seed S] [--keep]
set -uo pipefail
cd "$(dirname "$0")/.."

kills=200
game=build/trendora_runner
seed=$RANDOM
keep=0
while [ $# -gt 0 ]; do
  case $1 in
    --kills) kills=$2; shift 2 ;;
    --game) game=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--kills N] [--game PATH] [--seed S] [--keep]" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 2; }
game=$(realpath "$game")
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (scripts/setup-deps.sh)" >&2; exit 2; }
RANDOM=$seed

work=$(mktemp -d "${TMPDIR:-/tmp}/trendora-soak-XXXXXX")
data=$work/data
mkdir -p "$data"
db=$data/test43_db.db
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
cleanup() { if [ $keep -eq 0 ]; then rm -rf "$work"; else echo "kept $work"; fi; }
trap cleanup EXIT

readonly kAllowance=500 kWage=400 kShift=5400
# Milan's regular shops without an exclusive item: name and number of items (four styles each).
shops=("Cutting Room:5" "Devilish Hairdresser:6" "Bella Borsa:5" "Sciarpa:5")

now=$(( $(date -u -d '2026-01-01' +%s) + 3600 ))  # the virtual clock, moved forward run by run
day() { echo $(( now / 86400 )); }

sql() { sqlite3 -cmd ".timeout 2000" "$db" "$1" 2>&1; }
# account: $ledger, money against what was bought and what challenges and daily sets paid.
source scripts/soak-ledger.sh
money() { sql "SELECT money FROM players ORDER BY pk LIMIT 1;"; }
paidDay() { sql "SELECT paidDay FROM allowances ORDER BY pk DESC LIMIT 1;"; }
refillDay() {
  grep -A1 '<key>CREDITCARD_LAST_REFILL</key>' "$data/UserDefaults.plist" 2>/dev/null | grep -o '[0-9]\+' | head -1
}

# run NAME SCRIPT MAXMS KILL: runs the game on the script at the virtual time $now; with KILL 1 it
# is SIGKILLed after a random part of MAXMS milliseconds (a little more than the run takes on this
# machine, measured at the start, so a kill may land anywhere in it). Sets $status (exit code, 137
# when killed) and $took (milliseconds).
run() {
  local name=$1 script=$2 max=$3 kill=$4
  printf '%s\n' "$script" > "$work/$name.script"
  # Dump files land in the working directory.
  (cd "$work" && exec "$game" --headless --window 480x320 --clock "virtual:$now" --seed "$RANDOM" \
    --data-dir "$data" --script "$name.script" --log "$name.log" > "$name.out" 2>&1) &
  local pid=$! start
  start=$(date +%s%N)
  if [ "$kill" -eq 1 ]; then
    local ms=$(( (RANDOM * 32768 + RANDOM) % max ))
    sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
    kill -9 "$pid" 2>/dev/null
  fi
  wait "$pid" 2>/dev/null
  status=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
}

purchaseScript() {
  local shop=$1 item=$2 style=$3 start=$4 moves="" i
  if [ "$item" -lt "$start" ]; then
    for ((i = item; i < start; i++)); do moves+=$'drag 100 160 400 160 0.3\nwait 1\n'; done
  else
    for ((i = start; i < item; i++)); do moves+=$'drag 400 160 100 160 0.3\nwait 1\n'; done
  fi
  printf 'wait 5\ntap-node text=Play\nwait 3\ntap-shop %s\nwait 3\n%stap-node tag=%d\nwait 0.5\ntap-node tag=%d\nwait 2\nquit\n' \
    "$shop" "$moves" $((3000 + 4 * item + style)) $((1000 + item))
}

# The game must start again on whatever the last run left, load her with the money the save
# holds and end cleanly. The day's challenges come up over the street on its first visit of a day;
# closing them (back) leaves the next run the street to start from.
restarted() {
  local before_restart
  account; before_restart=$ledger
  run restart $'wait 5\ntap-node text=Play\nwait 3\ndump-state restart.json\nquit' 0 0
  # The machine's speed changes while the soak runs (other work on it): the kill windows follow
  # the restart's time, in the proportions measured at the start.
  if [ -n "${restart_ms:-}" ] && [ "$status" -eq 0 ]; then
    purchase_ms=$((purchase_base * took / restart_ms))
    shift_ms=$((shift_base * took / restart_ms))
  fi
  local m
  m=$(money)
  if [ "$status" -ne 0 ] || ! grep -q "\"money\": $m[,}]" "$work/restart.json" 2>/dev/null; then
    bad_restart=$((bad_restart + 1)); failures+=("$1: restart exit $status, money $m")
    cp "$work/restart.out" "$work/restart-$runs.out" 2>/dev/null; keep=1
  fi
  # A shift cut short by the kill ends while she is away: the restart pays it, once.
  account
  local moved=$((ledger - before_restart))
  if [ "$moved" -eq "$kWage" ]; then
    paid_wage=$((paid_wage + 1)); wages_on_restart=$((wages_on_restart + 1))
  elif [ "$moved" -ne 0 ]; then
    bad_ledger=$((bad_ledger + 1)); failures+=("$1: the restart moved the ledger by $moved")
  fi
  # A kill before the allowance was paid leaves it due: the receipt comes up again and OK pays it.
  if grep -q '"screen": "CreditCardLayer"' "$work/restart.json" 2>/dev/null; then
    now=$((now + 60))
    account; before_restart=$ledger
    run receipt $'wait 5\ntap-node text=Play\nwait 3\ntap-node text=OK\nwait 3\ndump-state restart.json\nquit' 0 0
    account
    if [ "$status" -ne 0 ] || [ $((ledger - before_restart)) -ne "$kAllowance" ]; then
      bad_allowance=$((bad_allowance + 1))
      failures+=("$1: the receipt shown again paid $((ledger - before_restart)) (exit $status)")
    else
      allowances_on_restart=$((allowances_on_restart + 1))
    fi
  fi
  # Paid today in the save: the user defaults hold the day once the game is back.
  if [ "$(paidDay)" = "$(day)" ] && [ "$(refillDay)" != "$(day)" ]; then
    bad_allowance=$((bad_allowance + 1)); failures+=("$1: the allowance is in the save, the user defaults' day is $(refillDay)")
  fi
  if grep -q '"screen": "ChallengeLayer"' "$work/restart.json" 2>/dev/null; then
    now=$((now + 60))
    run challenges $'wait 5\ntap-node text=Play\nwait 3\nback\nwait 2\nquit' 0 0
  fi
  rm -f "$work/restart.json"
  now=$((now + 60))
}

done_kills=0 runs=0 completed=0 bad_integrity=0 bad_ledger=0 bad_allowance=0 bad_restart=0
paid_wage=0 wages_on_restart=0 allowances_on_restart=0
failures=()
# The first run makes the player in Milan and is not killed.
run setup $'new-player Ann 1\nwait 5\ntap-node text=Play\nwait 2\nchoose-city 3\nwait 3\nquit' 0 0
[ "$status" -eq 0 ] || { echo "setup run failed ($status), see $work/setup.out" >&2; keep=1; exit 1; }
now=$((now + 60))
# How long a purchase and a shift take here, uninterrupted (both land, and are checked below
# like any other run's): the kill windows are a quarter longer.
run calibrate "$(purchaseScript "Sciarpa" 0 0 3)" 0 0
[ "$status" -eq 0 ] || { echo "calibration purchase failed ($status), see $work/calibrate.out" >&2; keep=1; exit 1; }
purchase_ms=$((took * 5 / 4))
now=$((now + 60))
restarted "calibration purchase"
run calibrate "$(printf 'wait 5\ntap-node text=Play\nwait 3\ntap-shop Catwalk Studio\nwait 3\ntap-node text=Work\nwait 3\nwait %d\nwait 2\nquit\n' $((kShift + 20)))" 0 0
[ "$status" -eq 0 ] || { echo "calibration shift failed ($status), see $work/calibrate.out" >&2; keep=1; exit 1; }
shift_ms=$((took * 5 / 4))
now=$((now + kShift + 120))
restarted "calibration shift"
run restart $'wait 5\ntap-node text=Play\nwait 3\ndump-state restart.json\nquit' 0 0
restart_ms=$took purchase_base=$purchase_ms shift_base=$shift_ms
now=$((now + 60))
echo "kill windows at the start: purchase and allowance ${purchase_ms} ms, shift ${shift_ms} ms (a restart ${restart_ms} ms)"

purchases=0 allowances=0 shifts=0 bought=0 paid_allowance=0
t0=$(date +%s)
while [ $done_kills -lt "$kills" ]; do
  account; before=$ledger
  money_before=$(money)
  kind=$(( RANDOM % 4 ))  # 0, 1 purchase; 2 allowance; 3 shift
  # A run that would cross midnight would meet the allowance screen instead: take the next
  # day's allowance first.
  left=$(( 86400 - now % 86400 ))
  if { [ $kind -eq 3 ] && [ $left -lt $((kShift + 900)) ]; } || [ $left -lt 900 ]; then kind=2; fi
  case $kind in
    0 | 1)
      kind=purchase; purchases=$((purchases + 1))
      entry=${shops[$((RANDOM % ${#shops[@]}))]}
      shop=${entry%%:*} n=${entry##*:}
      item=$((RANDOM % n)) style=$((RANDOM % 4))
      run purchase "$(purchaseScript "$shop" "$item" "$style" $(((n + 1) / 2)))" "$purchase_ms" 1
      allowed=0
      now=$((now + 60))
      ;;
    2)
      kind=allowance; allowances=$((allowances + 1))
      now=$(( (now / 86400 + 1) * 86400 + 30 ))
      run allowance $'wait 5\ntap-node text=Play\nwait 3\ntap-node text=OK\nwait 3\nquit' "$purchase_ms" 1
      allowed=$kAllowance
      now=$((now + 60))
      ;;
    3)
      kind=shift; shifts=$((shifts + 1))
      run shift "$(printf 'wait 5\ntap-node text=Play\nwait 3\ntap-shop Catwalk Studio\nwait 3\ntap-node text=Work\nwait 3\nwait %d\nwait 2\nquit\n' $((kShift + 20)))" "$shift_ms" 1
      allowed=$kWage
      now=$((now + kShift + 120))
      ;;
  esac
  runs=$((runs + 1))
  if [ "$status" -eq 137 ]; then done_kills=$((done_kills + 1)); else completed=$((completed + 1)); fi

  integrity=$(sql "PRAGMA integrity_check;")
  if [ "$integrity" != "ok" ]; then
    bad_integrity=$((bad_integrity + 1)); failures+=("run $runs ($kind): integrity_check: $integrity")
    cp "$db" "$work/damaged-$runs.db" 2>/dev/null; keep=1
  fi
  account; after=$ledger
  delta=$((after - before))
  if [ "$kind" = allowance ]; then
    # Paid exactly when the save holds the day: the day without the money loses the allowance,
    # the money without the day pays it again at the next start.
    marked=0
    [ "$(paidDay)" = "$(day)" ] && marked=1
    if [ "$delta" -eq "$kAllowance" ]; then paid_allowance=$((paid_allowance + 1)); fi
    if { [ "$delta" -eq 0 ] && [ $marked -eq 1 ]; } || { [ "$delta" -eq "$kAllowance" ] && [ $marked -eq 0 ]; }; then
      bad_allowance=$((bad_allowance + 1))
      failures+=("run $runs: allowance money moved by $delta, day marked paid: $marked")
    fi
  fi
  if [ "$delta" -ne 0 ] && [ "$delta" -ne "$allowed" ]; then
    bad_ledger=$((bad_ledger + 1)); failures+=("run $runs ($kind): ledger moved by $delta (allowed 0 or $allowed)")
  fi
  [ "$kind" = shift ] && [ "$delta" -eq "$kWage" ] && paid_wage=$((paid_wage + 1))
  [ "$kind" = purchase ] && [ "$(money)" != "$money_before" ] && bought=$((bought + 1))

  restarted "run $runs ($kind)"
  now=$((now + 60))
  if [ $((runs % 25)) -eq 0 ]; then
    echo "runs $runs, kills $done_kills, money $(money), items $(sql 'SELECT count(*) FROM playerItems;')," \
         "windows ${purchase_ms}/${shift_ms} ms"
  fi
done
elapsed=$(( $(date +%s) - t0 ))

echo
echo "kill soak (seed $seed): $runs runs in ${elapsed}s, $done_kills SIGKILLs, $completed runs ended before their kill"
echo "  runs: $purchases purchase, $allowances allowance, $shifts shift"
echo "  writes that landed: $bought purchases, $paid_allowance allowances, $paid_wage wages" \
     "($wages_on_restart of them paid by the restart after a shift cut short)," \
     "$allowances_on_restart allowances paid on the receipt shown again after a kill," \
     "$retired in rewards of completed challenges and daily-set bonuses that a new set replaced;" \
     "items owned $(sql 'SELECT count(*) FROM playerItems;'), money $(money)"
echo "  damaged saves: $bad_integrity; money/item mismatches: $bad_ledger;" \
     "allowance day/money mismatches: $bad_allowance; failed restarts: $bad_restart"
for f in "${failures[@]}"; do echo "  FAIL $f"; done
[ $((bad_integrity + bad_ledger + bad_allowance + bad_restart)) -eq 0 ]
