#!/bin/sh
# Prints every report of one sample catalogue with two builds and compares the results:
# the text of each PDF (pdftotext -layout), each page's image and the preview's images.
# Use it to show that a change to the code left the printed reports as they were.
#
#   scripts/compare-reports.sh BEFORE_BUILD AFTER_BUILD [WORK]
#
# BEFORE_BUILD and AFTER_BUILD are build folders holding tools/reportpdf/brindle-print-reports;
# the sample catalogue is written by AFTER_BUILD's generator. WORK (default a new temporary
# folder) keeps the catalogues, PDFs, texts and images for a look at what differs.
# ITEMS and SEED in the environment set the sample's size and seed (300 and 7).
# Exits 0 when everything matches, 1 when something differs.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 BEFORE_BUILD AFTER_BUILD [WORK]" >&2
    exit 2
fi
before=$(cd "$1" && pwd)
after=$(cd "$2" && pwd)
work=${3:-$(mktemp -d /tmp/compare-reports.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)
items=${ITEMS:-300}
seed=${SEED:-7}

for tool in pdftotext pdftoppm compare; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 2; }
done

# The reports print today's date; mask it so that a run across midnight still compares.
today=$(LC_ALL=C date '+%B %-d, %Y')

rm -rf "$work/sample"
"$after/tools/samplegen/brindle-sample" --items "$items" --seed "$seed" "$work/sample" >/dev/null

# Each build opens (and may upgrade) its own copy, with a HOME of its own for its settings.
print() { # NAME BUILD
    rm -rf "${work:?}/$1"
    mkdir -p "$work/$1/home"
    cp -r "$work/sample" "$work/$1/catalogue"
    for mode in pdf preview; do
        flag=
        [ $mode = preview ] && flag=--preview
        HOME="$work/$1/home" QT_QPA_PLATFORM=offscreen \
            "$2/tools/reportpdf/brindle-print-reports" $flag "$work/$1/catalogue" "$work/$1/$mode" \
            >"$work/$1/$mode.log" 2>&1 || { echo "$0: $1 build failed to print, see $work/$1/$mode.log" >&2; exit 2; }
    done
    mkdir -p "$work/$1/text" "$work/$1/pages"
    for pdf in "$work/$1/pdf"/*.pdf; do
        name=$(basename "$pdf" .pdf)
        pdftotext -layout "$pdf" - | sed "s/$today/TODAY/g" >"$work/$1/text/$name.txt"
        pdftoppm -r 50 -png "$pdf" "$work/$1/pages/$name"
    done
}
print before "$before"
print after "$after"

status=0
differs() { echo "DIFFERS: $*"; status=1; }

reports=0
for text in "$work/before/text"/*.txt; do
    name=$(basename "$text" .txt)
    reports=$((reports + 1))
    if [ ! -f "$work/after/text/$name.txt" ]; then
        differs "$name: no PDF from the after build"
    elif ! cmp -s "$text" "$work/after/text/$name.txt"; then
        differs "$name: text (diff $text $work/after/text/$name.txt)"
    fi
done
for text in "$work/after/text"/*.txt; do
    [ -f "$work/before/text/$(basename "$text")" ] || differs "$(basename "$text" .txt): only the after build printed it"
done

compare_images() { # FOLDER: counts and compares every image of before/FOLDER with after/FOLDER
    count=0
    for image in "$work/before/$1"/*.png; do
        other="$work/after/$1/$(basename "$image")"
        count=$((count + 1))
        if [ ! -f "$other" ]; then
            differs "$1/$(basename "$image"): missing from the after build"
            continue
        fi
        ae=$(compare -metric AE "$image" "$other" null: 2>&1) || true
        [ "$ae" = 0 ] || differs "$1/$(basename "$image"): $ae pixels"
    done
    [ "$(find "$work/after/$1" -name "*.png" | wc -l)" -eq "$count" ] || differs "$1: the after build made another number of images"
}
compare_images pages
pages=$count
compare_images preview
previews=$count

echo "$reports reports, $pages pages at 50 dpi, $previews preview images compared in $work"
[ $status = 0 ] && echo "no difference"
exit $status
