#!/usr/bin/env bash
# The manual page and the bash completion follow the program: every option
# a command's --help lists is in docs/man/morvelo-cli.1.scd and is offered
# by the completion after that command, and every command of the program's
# help is completed as the first word.
#
#   docs_follow_help.sh MORVELO_CLI SOURCE_DIR
# Exit status 0 passed, 1 failed, 77 skipped (no bash-completion).
set -uo pipefail
cli=$1
source_dir=$2
page=$source_dir/docs/man/morvelo-cli.1.scd
completion=$source_dir/cli/completion/morvelo-cli
[ -f /usr/share/bash-completion/bash_completion ] || { echo "skipped: bash-completion is not installed"; exit 77; }
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"

failed=0
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _morvelo_cli morvelo-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
  printf '%s\n' "${COMPREPLY[@]}"
}

first_words=$(complete_words morvelo-cli "")
for command in $("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }'); do
  grep -qx -- "$command" <<<"$first_words" || { echo "FAILED: the completion does not offer the command $command"; failed=1; }
  grep -q -- "^## $command\( \|$\)\|\*$command\*" "$page" || { echo "FAILED: the manual page does not describe $command"; failed=1; }
done

for command in stretch filter optimize info convert "cd toc" "cd rip"; do
  # shellcheck disable=SC2086
  options=$("$cli" $command --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
  # shellcheck disable=SC2086
  offered=$(complete_words morvelo-cli $command --)
  for option in $options; do
    grep -qx -- "$option" <<<"$offered" || { echo "FAILED: the completion of '$command' lacks $option"; failed=1; }
    grep -q -- "\*$option\*" "$page" || { echo "FAILED: the manual page lacks $option of '$command'"; failed=1; }
  done
done

if command -v scdoc >/dev/null 2>&1; then
  for source in "$source_dir"/docs/man/*.scd; do
    scdoc <"$source" >/dev/null || { echo "FAILED: scdoc refuses $source"; failed=1; }
  done
fi
[ "$failed" = 0 ] && echo "passed"
exit "$failed"
