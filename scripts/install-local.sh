#!/usr/bin/env bash
# Puts the updater where qe701's version check looks for it: the data
# folder's "Bin/Pelmorin2", a link to pelmorin.
#   install-local.sh BUILD_FOLDER   the build's pelmorin (make run does this)
#   murva-estacao                   installed beside the programs
#                                   (cmake --install): the pelmorin beside it
# The data folder is $MURVA_HOME, else qe701's application-data folder. Run
# it as each user who runs the program.
set -euo pipefail
if [ $# -ge 1 ]; then
  pelmorin="$1/updater/pelmorin"
else
  pelmorin="$(dirname "$(realpath "$0")")/pelmorin"
fi
if [ ! -x "$pelmorin" ]; then
  echo "pelmorin não encontrado: $pelmorin (compile ou instale antes)" >&2
  exit 1
fi
pelmorin=$(realpath "$pelmorin")

data=${MURVA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/qe701}
mkdir -p "$data/Bin"
chmod 700 "$data" "$data/Bin" 2>/dev/null || true
ln -sfn "$pelmorin" "$data/Bin/Pelmorin2"
echo "Pelmorin instalado: $data/Bin/Pelmorin2 -> $pelmorin"
