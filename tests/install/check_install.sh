#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, then builds a consumer
# against it twice: through find_package and through pkg-config.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR [EXTRA_CXX_FLAGS]
set -euo pipefail
build=$1
source=$2
flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$source/tests/install/consumer" -B "$work/consumer" \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer"
"$work/consumer/consumer_static"
libdir=$(ls -d "$work"/prefix/lib*/pkgconfig | head -n 1)
export PKG_CONFIG_PATH=$libdir
# shellcheck disable=SC2046
g++ -std=c++20 $flags "$source/tests/install/consumer/main.cpp" -o "$work/pc-consumer" \
  $(pkg-config --cflags --libs megacodec)
LD_LIBRARY_PATH=$(dirname "$libdir") "$work/pc-consumer"
# The shared library exports exactly the library's entry points.
exports=$(nm -D --defined-only "$(dirname "$libdir")"/libmegacodec.so | awk '$2 == "T" {print $3}' | c++filt | sed "s/(.*//" | LC_ALL=C sort | tr '\n' ' ')
expected="MegacoSynth QuInitQueue bstrstr fngetBoardVersion iptostr mcASN1Encoder mcASN1Parser mcCPools::Alloc mcCPools::FreeMessage mcCPools::FreeThread mcCPools::Init mcCPools::InitThread mcConvertRecord mcGetItemInd mcParseUtilsInit mcParseUtilsInitABNFData mcParseUtilsInitASN1Data mcParseUtilsInitData mcParser quAllocBuf quFreeBuf quFreeFromList quPut strtoip "
if [ "$exports" != "$expected" ]; then
  echo "exports differ: $exports" >&2
  exit 1
fi
