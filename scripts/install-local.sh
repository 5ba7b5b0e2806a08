#!/usr/bin/env bash
# Installs the built updater beside the main program: the data folder's
# "Bin/Pelmorin2" links to the build's pelmorin, where qe701's version check
# looks for it. Usage: install-local.sh BUILD_FOLDER
# The data folder is $MURVA_HOME, else qe701's application-data folder.
set -euo pipefail
build=${1:?usage: install-local.sh BUILD_FOLDER}

pelmorin="$build/updater/pelmorin"
if [ ! -x "$pelmorin" ]; then
  echo "pelmorin não encontrado em $build/updater: compile antes de instalar" >&2
  exit 1
fi
pelmorin=$(realpath "$pelmorin")

data=${MURVA_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/qe701}
mkdir -p "$data/Bin"
ln -sfn "$pelmorin" "$data/Bin/Pelmorin2"
echo "Pelmorin instalado: $data/Bin/Pelmorin2 -> $pelmorin"
