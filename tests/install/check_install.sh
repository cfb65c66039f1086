#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, then builds a consumer
# against it through find_package (shared and static) and through
# pkg-config, and checks what the shared library exports, what the consumer
# calls of it and which headers are installed.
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
# The README's command as it stands (the compiler's own standard), and C++17:
# the public headers need nothing newer.
for std in "" -std=c++17; do
  # shellcheck disable=SC2046,SC2086
  g++ $std $flags -Wall -Wextra -Werror "$source/tests/install/consumer/main.cpp" -o "$work/pc-consumer" \
    $(pkg-config --cflags --libs megacodec)
  LD_LIBRARY_PATH=$(dirname "$libdir") "$work/pc-consumer"
done
# The shared library exports exactly the library's entry points.
exports=$(nm -D --defined-only "$(dirname "$libdir")"/libmegacodec.so | awk '$2 == "T" {print $3}' | c++filt | sed "s/(.*//" | LC_ALL=C sort | tr '\n' ' ')
expected="MegacoSynth QuInitQueue bstrstr fngetBoardVersion iptostr mcASN1Encoder mcASN1Parser mcCPools::Alloc mcCPools::FreeMessage mcCPools::FreeThread mcCPools::Init mcCPools::InitThread mcConvertRecord mcGetItemInd mcParseUtilsInit mcParseUtilsInitABNFData mcParseUtilsInitASN1Data mcParseUtilsInitData mcParser quAllocBuf quFreeBuf quFreeFromList quPut strtoip "
if [ "$exports" != "$expected" ]; then
  echo "exports differ: $exports" >&2
  exit 1
fi
# The consumer calls every one of them through the shared library.
calls=$(nm -D --undefined-only "$work/consumer/consumer" | awk '{print $2}' | c++filt | sed "s/(.*//" | LC_ALL=C sort -u)
for name in $expected; do
  if ! grep -qxF "$name" <<<"$calls"; then
    echo "the consumer does not call $name" >&2
    exit 1
  fi
done
# Only the public headers are installed.
installed=$(cd "$work/prefix/include/megacodec" && find . -name '*.h' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
headers="api/megaco_codec.h api/record_conversion.h ber/ber_encoder.h ber/ber_parser.h codec/output_limit.h config/dictionary_api.h config/parse_utils.h config/utils.h model/export.h model/megaco_message.h model/message_reuse.h model/queue_api.h model/record_pools_api.h model/sdp_record.h text/parser/parser.h text/synth/synth_api.h "
if [ "$installed" != "$headers" ]; then
  echo "installed headers differ: $installed" >&2
  exit 1
fi
# Every function the installed headers declare without defining it carries
# MC_EXPORT: a declaration at the start of a line (the headers' style for
# free functions) or a static member. Inline and template functions are
# defined where they are declared.
undeclared=$(cd "$work/prefix/include/megacodec" &&
  grep -rnE '^[A-Za-z_][A-Za-z0-9_:<>,* ]*[ *&]~?[A-Za-z_][A-Za-z0-9_:]*\(|^[[:space:]]+static[[:space:]][^=]*\(' . |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*(inline|template|static_assert|constexpr|MC_EXPORT|MC_EXTERN_C MC_EXPORT|return|struct|enum|using|typedef)\b|MC_EXPORT|static[[:space:]]+(constexpr|inline)[[:space:]]' || true)
if [ -n "$undeclared" ]; then
  echo "installed headers declare functions the library does not export:" >&2
  echo "$undeclared" >&2
  exit 1
fi
