#!/usr/bin/env bash
# Signs a Windows program file in place (Authenticode) with the code-signing certificate named by
# PEERGLOW_SIGN_PKCS12, whose password is PEERGLOW_SIGN_PASSWORD. No time-stamp is asked for.
#   sign-code.sh FILE
set -euo pipefail
file=$1
: "${PEERGLOW_SIGN_PKCS12:?names no certificate}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The password goes through a private file, not the command line others can read.
printf '%s' "${PEERGLOW_SIGN_PASSWORD:-}" >"$work/password"
osslsigncode sign -pkcs12 "$PEERGLOW_SIGN_PKCS12" -readpass "$work/password" -n Peerglow -h sha256 \
  -in "$file" -out "$work/signed" >/dev/null
cat "$work/signed" >"$file"
