#!/usr/bin/env bash
# Fails when game/ holds process-wide mutable state: every value of a game belongs to its World
# (engine::WorldLocal, core::WorldEvents, or a field of a World's object). Allowed: constants,
# functions, WorldLocal/WorldEvents handles, std::once_flag for one-time registration, and the
# lines listed in scripts/statics-allowed.txt ("path: text of the line", documented there).
set -euo pipefail
cd "$(dirname "$0")/.."
allowed=scripts/statics-allowed.txt
found=0

report() {  # file:line:text
  local entry="$1"
  local file=${entry%%:*}
  local rest=${entry#*:}
  local text=${rest#*:}
  text="${text#"${text%%[![:space:]]*}"}"
  if [ -f "$allowed" ] && grep -qxF "$file: $text" "$allowed"; then return; fi
  echo "process-wide mutable state in $entry"
  found=1
}

files=$(find game -name '*.h' -o -name '*.cpp' | sort)

# 1. `static` data, in a class or a function, that is neither constant nor a per-World handle.
#    A `(` before any `=`, `{` or `;` marks a function.
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  code=${entry#*:*:}
  code=${code%%//*}
  head=${code%%[=\{;]*}
  [[ "$head" == *"("* ]] && continue
  if [[ "$code" =~ static[[:space:]]+(inline[[:space:]]+)?(constexpr|const)[[:space:]] ]]; then
    continue
  fi
  if [[ "$code" =~ (WorldLocal|WorldEvents)\< ]] || [[ "$code" =~ std::once_flag ]]; then
    continue
  fi
  report "$entry"
done < <(grep -nE '(^|[^_[:alnum:]])static[[:space:]]' $files /dev/null | grep -vE ':[0-9]+:\s*//' || true)

# 2. Variables at namespace scope (game code does not indent inside namespaces).
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  code=${entry#*:*:}
  if [[ "$code" =~ ^(constexpr|const|using|typedef|namespace|struct|class|enum|template|return|friend|extern|static|inline[[:space:]]+constexpr|inline[[:space:]]+const)[[:space:]] ]]; then
    continue
  fi
  head=${code%%[=\{;]*}
  [[ "$head" == *"("* ]] && continue
  [[ "$code" =~ (WorldLocal|WorldEvents)\< ]] && continue
  report "$entry"
done < <(grep -nE '^[A-Za-z_][A-Za-z0-9_:<>,*& ]*[ *&][A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=[^=].*|\{.*\})?;' $files /dev/null || true)

# 3. Thread-local state is state of a thread, not of a game.
while IFS= read -r entry; do
  [ -n "$entry" ] && report "$entry"
done < <(grep -nE '(^|[^_[:alnum:]])thread_local([^_[:alnum:]]|$)' $files /dev/null || true)

if [ "$found" -ne 0 ]; then
  echo "Keep it in the World: engine::WorldLocal<T> (or core::WorldEvents), see docs/architecture.md,"
  echo "\"Where state lives\"."
  exit 1
fi
echo "check-statics: no process-wide mutable state in game/"
