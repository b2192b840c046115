#!/bin/sh
# check_wellformed.sh XMLLINT LAUNCH... -- DRIVER FILE: writes FILE with the
# driver, then checks with xmllint that it is well-formed XML. Exit 77 (skip)
# when xmllint is not installed.
xmllint="$1"; shift
if [ -z "$xmllint" ] || [ ! -x "$xmllint" ]; then
  echo "xmllint not found: well-formedness check skipped (install libxml2-utils)"
  exit 77
fi
file="$1"; shift
rm -f "$file"
"$@" write-wellformed "$file" || { echo "driver failed"; exit 1; }
"$xmllint" --noout "$file" || { echo "$file is not well-formed:"; cat "$file"; exit 1; }
echo "$file is well-formed"
