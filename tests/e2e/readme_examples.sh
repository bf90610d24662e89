#!/usr/bin/env bash
# The README's command-line examples, to be sourced by the whole-program tests that run them:
# read_readme_examples fills readme_commands (each "$ corpulix ..." line, its continuation lines
# joined, without the "$ ") and readme_outputs (what the README shows after each one, "" for none).
# run_readme_example runs one of them, as a shell would split it, with the program under test.

readme=$(realpath -m "$(dirname "${BASH_SOURCE[0]}")/../../README.md")

# read_readme_examples: the examples of the README's "## Command line" section, its first sh block.
read_readme_examples() {
  local line section=0 block=0 command="" last
  readme_commands=()
  readme_outputs=()
  while IFS= read -r line; do
    if [ "$section" -eq 0 ]; then
      [ "$line" = "## Command line" ] && section=1
      continue
    fi
    if [ "$block" -eq 0 ]; then
      [ "$line" = '```sh' ] && block=1
      continue
    fi
    [ "$line" = '```' ] && break
    if [ -n "$command" ]; then
      command+=" ${line#"${line%%[! ]*}"}"
    elif [ "${line:0:2}" = '$ ' ]; then
      command=${line:2}
      readme_outputs+=("")
    else
      last=$((${#readme_outputs[@]} - 1))
      readme_outputs[last]+="${readme_outputs[last]:+$'\n'}$line"
      continue
    fi
    if [ "${command: -1}" = '\' ]; then
      command=${command%\\}
    else
      readme_commands+=("$command")
      command=""
    fi
  done <"$readme"
}

# run_readme_example <program> <command>: runs the example's arguments with <program> in $work;
# $example_out and $example_err hold what it wrote, $rc its status.
run_readme_example() {
  local program=$1 command=$2
  [ "${command%% *}" = corpulix ] || {
    echo "FAIL: the README's example '$command' does not run corpulix"
    rc=127
    return
  }
  # The README is ours: its quoting is the shell's.
  eval "set -- ${command#corpulix }"
  (cd "$work" && "$program" "$@" >"$work/example.out" 2>"$work/example.err" </dev/null)
  rc=$?
  example_out=$(cat "$work/example.out")
  example_err=$(cat "$work/example.err")
}

# readme_output_in_c <output>: the README's output (in French) as the C locale writes it, the
# results' decimal comma a point; JSON already has its points.
readme_output_in_c() { sed -E '/^[a-z_]+=/ s/,/./' <<<"$1"; }
