# Sourced: `phase NAME COMMAND...` runs COMMAND and, when PEERGLOW_PHASES names a file, adds a
# line "NAME SECONDS" to it, so that a whole test run can tell where its time went.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  [ -z "${PEERGLOW_PHASES:-}" ] || echo "$name $((SECONDS - start))" >>"$PEERGLOW_PHASES"
}
