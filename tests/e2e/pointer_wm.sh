#!/usr/bin/env bash
# pointer.sh under a window manager, which places a dialog itself as it maps it.
E2E_POINTER_WM=1 exec "$(dirname "$0")/pointer.sh"
