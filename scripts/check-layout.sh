#!/usr/bin/env bash
# Checks the dependency rules between the source folders (see README, "How the code is laid
# out"). Prints every include that breaks a rule and exits non-zero when there is one.
#  1. Core files (the sources CMake puts into tarnex_core, and their headers) include no Qt
#     widget, print-support or chart header, and nothing of src/ui or src/app.
#  2. src/ui, src/report and src/office include nothing of the subsystems (delivery,
#     masterdata, stats, printsetup) nor of src/app.
#  3. Only src/app includes forms of several subsystems: a subsystem includes no form of
#     another one, and nothing outside src/app includes src/app.
set -euo pipefail
cd "$(dirname "$0")/.."

subsystems=(delivery masterdata stats printsetup)
failures=0
report() {
  echo "layout: $1" >&2
  failures=$((failures + 1))
}

# Quoted project includes ("folder/File.h") and angle includes (<QWidget>) of one file.
project_includes() { sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$1"; }
system_includes() { sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+<([^>]+)>.*/\1/p' "$1"; }

# Header names of the UI-only Qt modules, from the installed Qt (QWidget, QtWidgets/QLabel...).
qt_inc=$(ls -d /usr/include/*/qt6 /usr/include/qt6 2>/dev/null | head -n 1 || true)
declare -A ui_headers=()
for module in QtWidgets QtPrintSupport QtCharts QtSvgWidgets QtOpenGLWidgets; do
  ui_headers[$module]=1
  if [ -n "$qt_inc" ] && [ -d "$qt_inc/$module" ]; then
    for h in "$qt_inc/$module"/*; do
      name=$(basename "$h")
      ui_headers[$name]=1
      ui_headers[$module/$name]=1
    done
  fi
done
if [ -z "$qt_inc" ]; then
  echo "layout: Qt headers not found; rule 1 checks only module-qualified includes" >&2
fi

# Rule 1: the core sources, read from the target_sources(tarnex_core ...) blocks.
core_files=()
for cml in src/*/CMakeLists.txt; do
  dir=$(dirname "$cml")
  while read -r f; do
    [ -n "$f" ] || continue
    core_files+=("$dir/$f")
    base="$dir/${f%.*}"
    [ -f "$base.h" ] && core_files+=("$base.h")
  done < <(awk '/target_sources\(tarnex_core/ {on=1; sub(/.*PRIVATE/, "")}
                on { line=$0; gsub(/\)/, "", line); n=split(line, w, /[[:space:]]+/);
                     for (i=1;i<=n;i++) if (w[i] ~ /\.(cpp|h)$/) print w[i] }
                on && /\)/ { on=0 }' "$cml")
done
for f in $(printf '%s\n' "${core_files[@]}" | sort -u); do
  [ -f "$f" ] || continue
  while read -r inc; do
    [ -n "$inc" ] || continue
    if [ -n "${ui_headers[$inc]:-}" ]; then report "$f: core file includes <$inc> (UI library)"; fi
  done < <(system_includes "$f")
  while read -r inc; do
    case "$inc" in
      ui/* | app/*) report "$f: core file includes \"$inc\"" ;;
    esac
  done < <(project_includes "$f")
done

is_form() {  # a window or form header: Tfrm*/Tfram*, *Form.h, *Window.h, *Dialog.h
  local name
  name=$(basename "$1")
  [[ "$name" == Tfrm* || "$name" == Tfram* || "$name" == *Form.h || "$name" == *Window.h ||
    "$name" == *Dialog.h ]]
}

while IFS= read -r f; do
  folder=$(echo "$f" | cut -d/ -f2)
  while read -r inc; do
    [ -n "$inc" ] || continue
    target=${inc%%/*}
    [ "$target" != "$inc" ] || continue
    case "$folder" in
      ui | report | office)  # rule 2
        for s in "${subsystems[@]}" app; do
          [ "$target" = "$s" ] && report "$f: $folder includes \"$inc\""
        done
        ;;
      app | main.cpp) ;;  # the shell, and main() that starts it
      *)  # rule 3
        [ "$target" = app ] && report "$f: only src/app may include \"$inc\""
        for s in "${subsystems[@]}"; do
          if [ "$target" = "$s" ] && [ "$s" != "$folder" ] && is_form "$inc"; then
            report "$f: includes the form \"$inc\" of another subsystem"
          fi
        done
        ;;
    esac
  done < <(project_includes "$f")
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

if [ "$failures" -gt 0 ]; then
  echo "layout: $failures rule violation(s)" >&2
  exit 1
fi
echo "layout: dependency rules hold"
