#!/usr/bin/env bash
# Fails when a text the user reads escapes translation:
#   - a Russian string literal in the sources outside Qt's translation calls, or one marked
#     "notr" (not to be translated) in a form;
#   - translations/*.ts behind the sources (a text without its entry, an entry of a text gone) or
#     with an unfinished entry. The target update_translations brings them up to date.
set -euo pipefail
cd "$(dirname "$0")/.."

/usr/bin/python3 - <<'PY'
import pathlib, re, sys

literal = r'"(?:[^"\\\n]|\\.)*"'
literals = r'(?:%s\s*)+' % literal
# The calls lupdate reads: their context and source text are translated, whatever they say.
translated = re.compile(r'\b(?:translate|QT_TRANSLATE_NOOP|QT_TR_NOOP|tr)\(\s*%s(?:,\s*%s)?' % (literals, literals))
comment = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
russian = re.compile('[А-Яа-яЁё]')

def code_only(text):
    # Comments go, string literals stay (a "//" inside a literal is not a comment).
    return re.sub(r'%s|%s' % (literal, comment.pattern), lambda m: m.group(0) if m.group(0).startswith('"') else ' ',
                  text, flags=re.S)

problems = []
for path in sorted(pathlib.Path('src').rglob('*')):
    if path.suffix in ('.cpp', '.h'):
        code = translated.sub('', code_only(path.read_text(encoding='utf-8')))
        problems += ['%s: %s' % (path, m.group(0)) for m in re.finditer(literal, code) if russian.search(m.group(0))]
    elif path.suffix == '.ui':
        for m in re.finditer(r'<string notr="true">(.*?)</string>', path.read_text(encoding='utf-8')):
            if russian.search(m.group(1)):
                problems.append('%s: %s marked notr' % (path, m.group(1)))
for problem in problems:
    print('untranslated: ' + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# The translation files as the sources would have them, made beside the real ones.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
options=(-source-language ru -no-obsolete -locations none -silent)
status=0
for ts in translations/peerglow_*.ts; do
  copy=$work/$(basename "$ts")
  cp "$ts" "$copy"
  # As the target update_translations does (src/CMakeLists.txt): Russian keeps its plural forms only.
  only=()
  [ "$(basename "$ts")" != peerglow_ru.ts ] || only=(-pluralonly)
  /usr/lib/qt6/bin/lupdate "${options[@]}" "${only[@]}" src -ts "$copy"
  if ! cmp -s "$ts" "$copy"; then
    echo "$ts is behind the sources: build the target update_translations" >&2
    diff "$ts" "$copy" >&2 || true
    status=1
  fi
  if grep -q 'type="unfinished"' "$copy"; then
    echo "$ts has unfinished entries" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] && echo "texts: every text the user reads is translated"
exit "$status"
