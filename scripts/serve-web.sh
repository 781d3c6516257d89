#!/usr/bin/env bash
# Builds the browser version and serves it on http://localhost:8080 (PORT to change it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build-web.sh"
port=${PORT:-8080}
echo "Open the address below in a browser (Ctrl+C stops the server)."
exec python3 "$root/web/serve.py" --directory "$root/build/web" --port "$port"
