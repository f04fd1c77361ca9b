#!/usr/bin/env bash
# Builds the installer of a Windows build again with a code-signing certificate of its own making
# and checks with osslsigncode that the program, the installer and the uninstaller it installs
# carry valid signatures under that authority, and that the unsigned installer carries none.
# Runs under the Wine prefix of its caller (WINEPREFIX), whose installs it may add to.
#   check-signing.sh BUILD UNSIGNED_SETUP
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$1 unsigned=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A throwaway authority and a code-signing certificate it issued.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/ca.key" -out "$work/ca.pem" -days 2 \
  -subj "/CN=Peerglow Test Authority" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout "$work/signer.key" -out "$work/signer.csr" \
  -subj "/CN=Peerglow Test Publisher" 2>/dev/null
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=codeSigning" >"$work/signer.ext"
openssl x509 -req -in "$work/signer.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 2 -extfile "$work/signer.ext" -out "$work/signer.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/signer.key" -in "$work/signer.pem" -certfile "$work/ca.pem" \
  -passout pass:"test password" -out "$work/signer.p12"

PEERGLOW_SIGN_PKCS12=$work/signer.p12 PEERGLOW_SIGN_PASSWORD="test password" \
  bash scripts/package.sh --windows "$build" "$work/signed" >/dev/null
setup=$(ls "$work"/signed/peerglow-*-setup.exe)
wine "$setup" /S "/D=$(winepath -w "$work/installed")" >/dev/null 2>&1

failed=0
verify() {
  if osslsigncode verify -CAfile "$work/ca.pem" -in "$2" 2>&1 | grep -q "^Signature verification: ok"; then
    echo "signed and valid: $1"
  else
    echo "*** not validly signed: $1"
    failed=1
  fi
}
verify installer "$setup"
verify program "$work/signed/stage/Peerglow/bin/peerglow.exe"
verify "installed program" "$work/installed/bin/peerglow.exe"
verify "installed uninstaller" "$work/installed/uninstall.exe"
if osslsigncode verify -CAfile "$work/ca.pem" -in "$unsigned" >/dev/null 2>&1; then
  echo "*** the installer built without a certificate carries a signature"
  failed=1
else
  echo "unsigned as built without a certificate: $(basename "$unsigned")"
fi
exit $failed
