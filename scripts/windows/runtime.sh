# Sourced by build.sh and package.sh: what the Windows program needs beside it at run time.

# The Qt plugins it loads.
program_plugins=(platforms/qwindows styles/qwindowsvistastyle imageformats/qjpeg imageformats/qgif imageformats/qico
  sqldrivers/qsqlite tls/qschannelbackend tls/qcertonlybackend)

# Qt's own texts in each language the program speaks (Russian and those of translations/), from
# Debian's translations of the same Qt: into "translations" beside it.
program_translations=()
for language in ru $(ls translations | sed -n 's/^peerglow_\(.*\)\.ts$/\1/p'); do
  qt_texts=/usr/share/qt6/translations/qtbase_$language.qm
  [ ! -f "$qt_texts" ] || [[ " ${program_translations[*]} " == *" $qt_texts "* ]] || program_translations+=("$qt_texts")
done

# add_imports DIR SEARCH... -- FILE...: copies into DIR every library that a FILE imports, and
# those import in turn, when DIR lacks it and a SEARCH folder has it (the first that has it).
add_imports() {
  local dir=$1 search=() pending file name place
  shift
  while [ "$1" != -- ]; do search+=("$1"); shift; done
  shift
  pending=("$@")
  while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    [ -f "$file" ] || continue
    for name in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
      [ -f "$dir/$name" ] && continue
      for place in "${search[@]}"; do
        if [ -f "$place/$name" ]; then
          cp "$place/$name" "$dir/$name"
          pending+=("$dir/$name")
          break
        fi
      done
    done
  done
}
