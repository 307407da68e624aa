# Sourced (not run) by the commands that start Qt programs: scripts/run and
# scripts/bench. Qt wants a private runtime folder, and says so on standard
# error when there is none; a desktop session has one, a plain console or
# ssh login often not. When the login has none, the programs started from
# here get one of their own, named in runtime_made for the caller to remove
# at its end.
runtime_made=""
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime_made="$(mktemp -d /tmp/ravo-run-XXXXXX)"
  export XDG_RUNTIME_DIR="$runtime_made"
fi
