#!/usr/bin/env bash
# The program starts without the cloud bridges' libraries: they come with the
# bridges' first message (platform/cloud_bridge/lazy).
# Usage: exec_libraries_test.sh <program>
set -euo pipefail
libraries=$(ldd "$1")
status=0
for library in libcloud_bridge_handlers libsqlite3 libsodium libQt6Network libgssapi_krb5 libkrb5 libproxy; do
  if grep -q "$library\.so" <<<"$libraries"; then
    echo "loaded at start: $library"
    status=1
  fi
done
exit $status
