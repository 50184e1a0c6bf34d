#!/usr/bin/env bash
# Installs the Debian packages Quillmar builds and tests with, when they are
# missing: as root it runs apt-get, otherwise it prints what to run, with
# sudo and without.
set -euo pipefail
packages=(cmake make g++ pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux screen ncurses-term locales)
[ "${QUILLMAR_WITH_CLANG:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  # A minimal Debian has no sudo: su asks for root's password instead.
  install="apt-get update && apt-get install -y ${missing[*]}"
  echo "Quillmar needs these Debian packages: ${missing[*]}"
  echo "Install them, then run make again. With sudo:"
  echo "  sudo sh -c '$install'"
  echo "Without sudo, as root (su asks for root's password):"
  echo "  su -c '$install'"
  exit 1
fi
