#!/usr/bin/env bash
# build-manual.sh SOURCE_DIR FONT_FILE OUTPUT_PDF
# Turns the Markdown manual into a PDF: Python-Markdown for the HTML, WeasyPrint for
# the pages, the interface typeface for the text. Writes the PDF whole or not at all.
set -euo pipefail

source_dir="$1"
font_file="$2"
output="$3"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

markdown_py -x tables -o html "$source_dir/manual.md" > "$work/body.html"

{
    printf '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Orvo Manual</title>\n'
    printf '<style>@font-face { font-family: Nunito; src: url("file://%s"); }</style>\n' "$font_file"
    printf '<link rel="stylesheet" href="manual.css"></head><body>\n'
    cat "$work/body.html"
    printf '</body></html>\n'
} > "$work/manual.html"

# Relative links (the stylesheet, ../images) resolve against the source folder.
weasyprint --base-url "$source_dir/" "$work/manual.html" "$work/manual.pdf"
mv "$work/manual.pdf" "$output"
