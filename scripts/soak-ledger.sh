# The kill soak's ledger (sourced by soak-kill.sh; its test is tests/scripts/soak_ledger_test.sh).
# Needs `sql QUERY` answering over the save. `account` sets $ledger to money + the prices paid for
# the owned items - the rewards of completed challenges - the daily set's bonus: a value that no
# purchase, challenge or bonus moves, only the allowance and the wage.
readonly kDailySetBonus=20
# A day's new challenge set deletes the old rows, completed ones too: their rewards and the set's
# bonus stay in the money, so they are remembered here (completed pk -> reward; the set, by its
# first row's pk -> bonus) and, once gone, kept in $retired.
declare -A completedSeen=() bonusSeen=()
retired=0
account() {
  local rows pk reward announced bonus=0
  declare -A present=()
  rows=$(sql "SELECT pk || ' ' || reward FROM challenges WHERE complete=1;")
  while read -r pk reward; do [ -n "$pk" ] && present[$pk]=$reward; done <<< "$rows"
  for pk in "${!completedSeen[@]}"; do
    if [ -z "${present[$pk]+set}" ]; then retired=$((retired + completedSeen[$pk])); unset "completedSeen[$pk]"; fi
  done
  for pk in "${!present[@]}"; do completedSeen[$pk]=${present[$pk]}; done
  # The bonus is paid when the whole set is announced, which marks every row of it completeViewed.
  announced=$(sql "SELECT MIN(pk) FROM challenges WHERE completeViewed=1;")
  for pk in "${!bonusSeen[@]}"; do
    if [ "$pk" != "$announced" ]; then retired=$((retired + bonusSeen[$pk])); unset "bonusSeen[$pk]"; fi
  done
  if [ -n "$announced" ]; then bonusSeen[$announced]=$kDailySetBonus; bonus=$kDailySetBonus; fi
  ledger=$(sql "SELECT (SELECT money FROM players ORDER BY pk LIMIT 1)
            + (SELECT COALESCE(SUM(buyCost), 0) FROM playerItems)
            - (SELECT COALESCE(SUM(reward), 0) FROM challenges WHERE complete=1);")
  ledger=$((ledger - bonus - retired))
}
