#!/bin/sh
# Renders one manual page: render_page.sh CMARK SOURCE.md OUTPUT.html
# The page's title is its first line ("# Title"). The sources are the
# project's own, so their HTML (the entry anchors) is kept.
set -eu
cmark=$1 source=$2 output=$3
title=$(sed -n '1s/^# //p' "$source" | sed 's/&/\&amp;/g; s/</\&lt;/g')
case $title in
  "Tessarine manual") page_title=$title ;;
  *) page_title="$title - Tessarine manual" ;;
esac
{
  cat <<HEAD
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>$page_title</title>
<link rel="stylesheet" href="manual.css">
</head>
<body>
<nav><a href="index.html">Manual</a> <a href="macros.html">Macros</a>
<a href="functions.html">Functions</a> <a href="settings.html">Settings</a>
<a href="requests.html">Requests</a> <a href="tools.html">Tools</a>
<a href="deployment.html">Deployment</a></nav>
<main>
HEAD
  "$cmark" --unsafe "$source"
  printf '</main>\n</body>\n</html>\n'
} >"$output.tmp"
mv "$output.tmp" "$output"
