# The folders of the library's sources, from the bottom layer up: the normal
# build and the fuzz build both take every source of these folders.
set(MEGACODEC_DIRS model config codec sdp text text/parser text/synth ber api)
