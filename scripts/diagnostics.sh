#!/usr/bin/env bash
# Reads a build's output on standard input and prints only what the
# compiler, the linker or CMake said (warnings and errors), each line once.
# File names such as error.cpp.o in the progress lines are no diagnostics.
grep -E \
  -e '^[^ ]+:[0-9]+(:[0-9]+)?: (fatal error|error|warning):' \
  -e '^[^ ]+: (fatal error|error|warning):' \
  -e 'undefined reference to|^/usr/bin/ld: |collect2: error:' \
  -e '^CMake (Error|Warning)' |
  grep -v -E '^(g?make|gmake)(\[[0-9]+\])?: ' |
  awk '!seen[$0]++'
exit 0
