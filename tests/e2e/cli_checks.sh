# Sourced by the command-line tests. Set $program, $out and $err first.
failures=0

run() {  # run ARG...: sets status; stdout and stderr in $out and $err
  timeout 20 "$program" "$@" >"$out" 2>"$err"
  status=$?
}

check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
    return 1
  fi
}

has_bytes() { grep -qaF "$(printf '%b' "$2")" "$1"; }
