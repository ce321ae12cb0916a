#!/usr/bin/env bash
# The installed program: install into a temporary prefix, ask the program
# its version and usage, render the man page, check what it refuses before
# taking the screen, and build the Debian package when dpkg-deb is there,
# then have lintian check it when it is there.
#   install_test.sh BUILD_FOLDER VERSION PACKAGE_VERSION "DELIVERED;FILES"
set -u
build=$1
version=$2
package_version=$3
IFS=';' read -r -a delivered <<<"${4:-}"
source "$(dirname "$0")/lib.sh"
expect_file() { [ -e "$1" ] || fail "$1 n'est pas installé"; }

P=$tmp/P
cmake --install "$build" --prefix "$P" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }
[ -x "$P/bin/quillor" ] || fail "$P/bin/quillor n'est pas un exécutable"
[ -d "$P/share/quillor" ] || fail "$P/share/quillor n'est pas installé"
expect_file "$P/share/man/man1/quillor.1.gz"
expect_file "$P/share/doc/quillor/README.md"
expect_file "$P/share/doc/quillor/copyright"
expect_file "$P/share/doc/quillor/changelog.Debian.gz"
# Compressed at the highest level, without the name and time stamp that
# would make two builds of the same sources differ.
for gz in "$P/share/man/man1/quillor.1.gz" "$P/share/doc/quillor/changelog.Debian.gz"; do
  [ -e "$gz" ] || continue
  header=$(od -An -tx1 -N10 "$gz" | tr -d ' \n')
  [ "${header:6:10}" = 0000000000 ] || fail "$(basename "$gz") garde un nom ou une date : $header"
  [ "${header:16:2}" = 02 ] || fail "$(basename "$gz") n'est pas compressé au niveau 9 : $header"
done
grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$P/share/doc/quillor/copyright" ||
  fail "le fichier copyright n'est pas au format lisible par la machine"
[ "$(gzip -dc "$P/share/doc/quillor/changelog.Debian.gz" | head -n 1)" = "quillor ($package_version) unstable; urgency=medium" ] ||
  fail "le changelog ne commence pas par la version du paquet $package_version"
for name in "${delivered[@]}"; do
  [ -n "$name" ] && expect_file "$P/share/quillor/$(basename "$name")"
done
[ ${#delivered[@]} -gt 0 ] || echo "aucun fichier livré pour l'instant : le dossier share/quillor est vide"

program=$P/bin/quillor
# Runs the program with a data folder of the test's own; keeps
# its exit code, standard output and standard error.
run() {
  env XDG_DATA_HOME="$tmp/xdg" HOME="$tmp/home" "$program" "$@" </dev/null >"$tmp/out" 2>"$tmp/err"
  code=$?
}

run --version
[ "$code" = 0 ] || fail "--version : code $code"
[ "$(cat "$tmp/out")" = "quillor $version" ] || fail "--version affiche « $(cat "$tmp/out") »"
[ ! -s "$tmp/err" ] || fail "--version écrit sur la sortie d'erreur"

run --help
[ "$code" = 0 ] || fail "--help : code $code"
head -n 1 "$tmp/out" | grep -qx 'Usage : quillor \[DOSSIER | GUIDE.NG\]' || fail "--help commence par « $(head -n 1 "$tmp/out") »"
# Installed, the program looks for guides beside itself and writes in the
# user's data folder, which the usage names without creating it.
grep -qx "  $P/bin/" "$tmp/out" || fail "--help ne nomme pas $P/bin/"
grep -qx "  $tmp/xdg/quillor/" "$tmp/out" || fail "--help ne nomme pas le dossier des données $tmp/xdg/quillor/"
[ ! -e "$tmp/xdg" ] || fail "--help a créé le dossier des données"
if grep -q $'\e' "$tmp/out"; then fail "--help a écrit des séquences de terminal"; fi

# Refusals: one French line on standard error, exit code 2, the screen
# never taken (nothing on standard output).
printf 'pas un guide, juste un texte assez long pour passer la taille minimale d un guide.%.0s' {1..10} >"$tmp/texte.ng"
while IFS='|' read -r arg message; do
  run "$arg"
  [ "$code" = 2 ] || fail "$arg : code $code au lieu de 2"
  [ ! -s "$tmp/out" ] || fail "$arg : la sortie standard n'est pas vide"
  [ "$(cat "$tmp/err")" = "quillor : $message" ] || fail "$arg : « $(cat "$tmp/err") »"
done <<LIST
$tmp/absent.ng|« $tmp/absent.ng » : fichier ou dossier introuvable.
$tmp/texte.ng|« $tmp/texte.ng » n'est pas un Norton Guide (Fichier 'Norton Guide' incorrecte).
--inconnue|option inconnue « --inconnue » ; quillor --help donne l'usage.
LIST

# The export of a whole guide from the command line, on a demo guide:
# read in a pipe, written to a file, refused in one line when it cannot be
# written; never a terminal sequence.
mkdir -p "$tmp/demo" && "$build/make_demo" "$tmp/demo" >/dev/null
guide=$tmp/demo/nombres.ng
env XDG_DATA_HOME="$tmp/xdg" HOME="$tmp/home" "$program" --export "$guide" --utf8 </dev/null 2>"$tmp/err" |
  grep -q "deux cent cinquante" || fail "--export --utf8 | grep ne trouve pas le texte du guide"
[ ! -s "$tmp/err" ] || fail "--export écrit sur la sortie d'erreur : $(cat "$tmp/err")"
run --export "$guide" -o "$tmp/nombres.txt"
[ "$code" = 0 ] || fail "--export -o : code $code ($(cat "$tmp/err"))"
run --export "$guide"
cmp -s "$tmp/out" "$tmp/nombres.txt" || fail "--export -o n'écrit pas ce que --export écrit sur la sortie standard"
head -c 2 "$tmp/out" | od -An -c | grep -q '\\r  *\\n' || fail "--export ne commence pas par CR LF"
if grep -q $'\e' "$tmp/out" "$tmp/err"; then fail "--export a écrit des séquences de terminal"; fi
env XDG_DATA_HOME="$tmp/xdg" HOME="$tmp/home" "$program" --export "$guide" </dev/null >/dev/full 2>"$tmp/err"
code=$?
[ "$code" = 2 ] || fail "--export vers /dev/full : code $code au lieu de 2"
[ "$(cat "$tmp/err")" = "quillor : écriture impossible sur la sortie standard (Erreur d'écriture)." ] ||
  fail "--export vers /dev/full : « $(cat "$tmp/err") »"

# The man page renders, with whichever of man and groff is there.
page=$tmp/quillor.1
gzip -dc "$P/share/man/man1/quillor.1.gz" >"$page" || fail "la page de manuel ne se décompresse pas"
if command -v man >/dev/null 2>&1; then
  MANWIDTH=80 man -l "$P/share/man/man1/quillor.1.gz" >"$tmp/man.txt" 2>"$tmp/man.err" </dev/null ||
    fail "man -l : $(cat "$tmp/man.err")"
elif command -v groff >/dev/null 2>&1; then
  groff -k -man -Tutf8 "$page" >"$tmp/man.txt" 2>"$tmp/man.err" || fail "groff : $(cat "$tmp/man.err")"
else
  fail "ni man ni groff pour afficher la page de manuel"
fi
for heading in NOM SYNOPSIS OPTIONS TOUCHES ENVIRONNEMENT FICHIERS "CODE DE RETOUR"; do
  grep -q "^$heading" "$tmp/man.txt" || fail "la page de manuel n'a pas la section $heading"
done
grep -q "quillor \[DOSSIER | GUIDE.NG\]" "$tmp/man.txt" || fail "la page de manuel n'a pas le synopsis"
if command -v groff >/dev/null 2>&1; then
  groff -k -man -Tutf8 -ww -z "$page" 2>"$tmp/groff.err"
  [ ! -s "$tmp/groff.err" ] || fail "groff avertit : $(cat "$tmp/groff.err")"
fi

# The Debian package, its dependencies computed from the program's libraries.
if command -v dpkg-deb >/dev/null 2>&1; then
  cpack --config "$build/CPackConfig.cmake" -B "$tmp/paquet" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
  deb=$(ls "$tmp/paquet"/quillor_"$package_version"_*.deb 2>/dev/null | head -n 1)
  if [ -z "$deb" ]; then
    fail "pas de paquet quillor_${package_version}_*.deb"
  else
    dpkg-deb --info "$deb" >"$tmp/info"
    grep -E '^ Depends:.*libncursesw6' "$tmp/info" >/dev/null || fail "les dépendances du paquet : $(grep Depends "$tmp/info")"
    grep -E '^ Version: '"$package_version"'$' "$tmp/info" >/dev/null || fail "la version du paquet : $(grep Version "$tmp/info")"
    # A synopsis, then a longer description (lintian checks their widths).
    awk '/^ Description:/ { on = 1; next } on && /^  / { n++ } on && !/^  / { on = 0 } END { exit !(n >= 2) }' "$tmp/info" ||
      fail "la description du paquet : $(grep -A3 Description "$tmp/info")"
    dpkg-deb --contents "$deb" >"$tmp/contents"
    for path in ./usr/bin/quillor ./usr/share/quillor/ ./usr/share/man/man1/quillor.1.gz ./usr/share/doc/quillor/README.md \
      ./usr/share/doc/quillor/copyright ./usr/share/doc/quillor/changelog.Debian.gz; do
      grep -q " $path\$" "$tmp/contents" || fail "le paquet ne contient pas $path"
    done
    # Unpacked, the package's program runs and knows it is installed.
    dpkg-deb -x "$deb" "$tmp/racine"
    program=$tmp/racine/usr/bin/quillor
    run --help
    grep -qx "  $tmp/xdg/quillor/" "$tmp/out" || fail "le programme du paquet ne se sait pas installé : $(tail -n 1 "$tmp/out")"
    echo "paquet : $(basename "$deb") ($(grep '^ Depends:' "$tmp/info" | sed 's/^ //'))"
    # No error, and no warning that the package's overrides do not answer
    # with their reason.
    if command -v lintian >/dev/null 2>&1; then
      if lintian --fail-on error,warning "$deb" >"$tmp/lintian" 2>"$tmp/lintian.err"; then
        echo "lintian : ni erreur ni avertissement"
      else
        fail "lintian : $(cat "$tmp/lintian" "$tmp/lintian.err")"
      fi
    else
      echo "lintian absent : le paquet n'est pas vérifié"
    fi
  fi
else
  echo "dpkg-deb absent : le paquet n'est pas construit"
fi

finish "installation vérifiée dans $P"
