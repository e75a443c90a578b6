#!/usr/bin/env bash
# The kill soak's ledger on a small save: rewards and the daily set's bonus leave it where it was,
# also once a new day's set has deleted the rows that paid them.
set -uo pipefail
command -v sqlite3 >/dev/null || { echo "skipped: sqlite3 is needed (scripts/setup-deps.sh)"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/trendora-ledger-XXXXXX")
trap 'rm -rf "$work"' EXIT
db=$work/save.db
sql() { sqlite3 "$db" "$1" 2>&1; }
source "$(dirname "$0")/../../scripts/soak-ledger.sh"

sql "CREATE TABLE players (pk INTEGER PRIMARY KEY AUTOINCREMENT, money INTEGER);
     CREATE TABLE playerItems (pk INTEGER PRIMARY KEY AUTOINCREMENT, buyCost INTEGER);
     CREATE TABLE challenges (pk INTEGER PRIMARY KEY AUTOINCREMENT, reward INTEGER, complete BOOLEAN,
                              completeViewed BOOLEAN);
     INSERT INTO players (money) VALUES (1000);
     INSERT INTO challenges (reward, complete, completeViewed) VALUES (10, 0, 0), (10, 0, 0), (10, 0, 0), (10, 0, 0);" >/dev/null

failures=0
# step NAME SQL: applies SQL to the save; the ledger must not have moved.
step() {
  sql "$2" >/dev/null
  account
  if [ "$ledger" -ne "$start" ]; then
    echo "FAIL $1: the ledger moved by $((ledger - start))"; failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}
account; start=$ledger
step "an item bought" "UPDATE players SET money = money - 150; INSERT INTO playerItems (buyCost) VALUES (150);"
step "one challenge met" "UPDATE players SET money = money + 10; UPDATE challenges SET complete = 1 WHERE pk = 1;"
step "the whole set met and its bonus paid" \
  "UPDATE players SET money = money + 30 + $kDailySetBonus; UPDATE challenges SET complete = 1, completeViewed = 1;"
step "a new day's set" \
  "DELETE FROM challenges; INSERT INTO challenges (reward, complete, completeViewed) VALUES (10, 0, 0), (10, 0, 0), (10, 0, 0), (10, 0, 0);"
step "the new set met and its bonus paid too" \
  "UPDATE players SET money = money + 40 + $kDailySetBonus; UPDATE challenges SET complete = 1, completeViewed = 1;"
step "and replaced" "DELETE FROM challenges; INSERT INTO challenges (reward, complete, completeViewed) VALUES (10, 0, 0);"
# What the soak allows to move it: the allowance.
sql "UPDATE players SET money = money + 500;" >/dev/null
account
[ $((ledger - start)) -eq 500 ] || { echo "FAIL the allowance moved the ledger by $((ledger - start))"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
