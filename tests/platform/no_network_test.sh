#!/usr/bin/env bash
# The application module loads no Qt Network at its start: the network
# library brings it on first use.
# Usage: no_network_test.sh MODULE...
set -euo pipefail
status=0
for module in "$@"; do
  if found=$(ldd "$module" | grep -E 'libQt6Network|libQCoro6Network|libgssapi_krb5|libproxy'); then
    echo "$(basename "$module") loads: $found"
    status=1
  else
    echo "$(basename "$module"): no Qt Network"
  fi
done
exit $status
