#!/usr/bin/env bash
# Brings po/orvendel.pot and every po/<language>.po into step with the
# program's texts: the message table, the desktop entry and the metainfo.
# New texts arrive untranslated (shown in English until translated); changed
# ones are marked fuzzy for a translator to check.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each message's identifier becomes its context: two messages with the same
# English words may need different ones. xgettext wants the context as a
# string, so the identifier is quoted in a copy that keeps the line numbers.
mkdir -p "$work/core"
sed -E -e 's@^// clang-format.*@@' -e 's/^ORVENDEL_(MESSAGE|PLURAL)\(([A-Za-z0-9]+), /ORVENDEL_\1("\2", /' core/message_table.inc >"$work/core/message_table.inc"
common=(--package-name=Orvendel --msgid-bugs-address=https://orvendel.org/issues --from-code=UTF-8 --sort-by-file)

# A text with a count has a singular and a plural, which become msgid and
# msgid_plural; each catalogue's Plural-Forms says how many forms it has.
(cd "$work" && xgettext "${common[@]}" --language=C --keyword= --keyword=ORVENDEL_MESSAGE:1c,2 \
  --keyword=ORVENDEL_PLURAL:1c,2,3 --flag=ORVENDEL_MESSAGE:2:qt-format --flag=ORVENDEL_PLURAL:2:qt-format \
  --flag=ORVENDEL_PLURAL:3:qt-format --add-comments=TRANSLATORS: --output=messages.pot core/message_table.inc)
# The program's name stays as it is: the desktop entry's Name is left out,
# the metainfo's is marked translate="no".
xgettext "${common[@]}" --keyword= --keyword=GenericName --keyword=Comment --keyword=Keywords \
  --output="$work/desktop.pot" packaging/org.orvendel.Orvendel.desktop
xgettext "${common[@]}" --output="$work/metainfo.pot" packaging/org.orvendel.Orvendel.metainfo.xml
msgcat --use-first "$work/messages.pot" "$work/desktop.pot" "$work/metainfo.pot" |
  sed -e '/^"POT-Creation-Date:/d' -e 's/charset=CHARSET/charset=UTF-8/' \
    -e '1s/.*/# Every text Orvendel shows, for translating it./' \
    -e '2s/.*/# Copyright (C) The Orvendel developers/' >"$work/orvendel.pot"
# A template that only gained a date is left as it was, so that a refresh
# with nothing new changes no file.
cmp -s "$work/orvendel.pot" po/orvendel.pot 2>/dev/null || cp "$work/orvendel.pot" po/orvendel.pot

while read -r language; do
  [ -n "$language" ] || continue
  po="po/$language.po"
  if [ -f "$po" ]; then
    msgmerge --quiet --update --backup=none --previous "$po" po/orvendel.pot
    # Texts the code no longer has are dropped; git keeps them.
    msgattrib --no-obsolete --output-file="$po" "$po"
  else
    msginit --no-translator --locale="$language.UTF-8" --input=po/orvendel.pot --output-file="$po"
  fi
done < <(grep -v '^#' po/LINGUAS)
echo "po/orvendel.pot and $(grep -vc '^#' po/LINGUAS) catalogues are in step with the code."
