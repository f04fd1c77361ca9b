#!/usr/bin/env bash
# Signs every file of a release folder for the update service, as the program checks them: beside
# each file, "<file>.minisig", a minisign signature (of the file's BLAKE2b hash) whose trusted
# comment is "peerglow VERSION <file line>", the line the service offers it under.
#   sign-update.sh KEYFILE VERSION DIR
# KEYFILE: a minisign secret key (minisign -G makes one; the base64 line of its .pub file is the
# program's PEERGLOW_UPDATE_PUBLIC_KEY). VERSION: four numbers, newer than the installed ones.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: sign-update.sh KEYFILE VERSION DIR" >&2
  exit 2
fi
key=$(realpath "$1") version=$2 dir=$3
if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "sign-update.sh: the version must be four numbers: $version" >&2
  exit 2
fi
command -v minisign >/dev/null || bash "$(dirname "$0")/install-deps.sh" minisign
cd "$dir"
count=0
while IFS= read -r -d '' file; do
  line=${file#./}
  minisign -S -s "$key" -m "$line" -x "$line.minisig" -t "peerglow $version $line" </dev/null >/dev/null
  count=$((count + 1))
done < <(find . -type f ! -name '*.minisig' -print0 | sort -z)
echo "signed $count files for $version"
