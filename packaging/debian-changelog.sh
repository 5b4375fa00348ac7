#!/usr/bin/env bash
# Writes the package's changelog.gz from CHANGELOG.md in Debian's format: each
# released entry (Unreleased is left out) with its date, its paragraphs and
# its items wrapped for it, signed by the maintainer.
# Arguments: CHANGELOG.md, the package's name, its maintainer, the file to write.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 CHANGELOG.md PACKAGE MAINTAINER OUT.gz" >&2; exit 2; }

awk -v package="$2" -v maintainer="$3" '
  function wrap(text, first, rest,   count, words, i, line, fresh) {
    count = split(text, words, " ")
    line = first
    fresh = 1
    for (i = 1; i <= count; i++) {
      if (!fresh && length(line) + 1 + length(words[i]) > 78) {
        print line
        line = rest
        fresh = 1
      }
      line = line (fresh ? "" : " ") words[i]
      fresh = 0
    }
    print line
  }
  # The paragraph or item gathered so far, written out.
  function flush() {
    if (text == "") return
    gsub(/`/, "", text)
    if (item) wrap(text, "  * ", "    ")
    else {
      wrap(text, "  ", "  ")
      print ""
    }
    text = ""
  }
  function sign() {
    flush()
    if (!open) return
    print ""
    print " -- " maintainer "  " stamp
    open = 0
  }
  /^## Unreleased$/ { sign(); next }
  /^## / {
    sign()
    if ($0 !~ /^## [0-9][^ ]* - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$/) {
      print "CHANGELOG.md: not a release heading: " $0 > "/dev/stderr"
      exit 1
    }
    command = "date -u -R -d " $4
    command | getline stamp
    close(command)
    if (entries++) print ""
    print package " (" $2 ") unstable; urgency=medium"
    print ""
    open = 1
    next
  }
  !open { next }
  /^- / { flush(); item = 1; text = substr($0, 3); next }
  /^$/ { flush(); item = 0; next }
  { sub(/^ +/, ""); text = text (text == "" ? "" : " ") $0 }
  END { sign() }
' "$1" | gzip -9 -n > "$4"
