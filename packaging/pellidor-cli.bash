# bash completion for pellidor-cli. It asks the program itself, so it follows new subcommands and
# options without edits: the subcommands from `pellidor-cli --help`, each subcommand's options from
# `pellidor-cli <command> --help`, and the names that `nonmain --set` accepts from
# `pellidor-cli nonmain --list` (nothing is offered for them when that option is missing).

# The subcommands: the indented first words of the "commands:" section.
_pellidor_cli_commands()
{
    "$1" --help 2>/dev/null | sed -n '/^commands:/,$ s/^  \([a-z][a-z0-9-]*\) .*/\1/p'
}

# The program's own options: those its usage lines name before the commands.
_pellidor_cli_program_options()
{
    "$1" --help 2>/dev/null | sed '/^commands:/,$ d' | grep -oE -- '--[a-z][a-z-]*' | sort -u
}

# The options of a subcommand, long and short, from its help.
_pellidor_cli_options()
{
    "$1" "$2" --help 2>/dev/null | grep -oE '^ +(-[A-Za-z0-9], )?--[A-Za-z0-9][A-Za-z0-9-]*' \
        | tr ',' '\n' | tr -d ' ' | grep -v '^--help-all$'
}

# Whether an option of a subcommand takes a value: its help shows "--name <VALUE>".
_pellidor_cli_takes_value()
{
    "$1" "$2" --help 2>/dev/null | grep -qE "(^| )$3 <"
}

# The names --set accepts: the first word of each line of `nonmain --list` that is a name.
_pellidor_cli_set_names()
{
    "$1" nonmain --list 2>/dev/null | awk '$1 ~ /^[A-Za-z][A-Za-z0-9_]*$/ { print $1 }' | sort -u
}

# The choices of one --set name, where its `nonmain --list` line gives them as "a | b | c".
_pellidor_cli_set_choices()
{
    "$1" nonmain --list 2>/dev/null | awk -v name="$2" '$1 == name && / \| / {
        $1 = ""; n = split($0, choices, "|")
        for (i = 1; i <= n; i++) { gsub(/^ +| +$/, "", choices[i]); print choices[i] } }'
}

# The reply: the words of $1 (or, with -f or -d, the file or folder names) that begin with $2.
_pellidor_cli_reply()
{
    if [[ $1 == -[fd] ]]; then
        mapfile -t COMPREPLY < <(compgen "$1" -- "$2")
    else
        mapfile -t COMPREPLY < <(compgen -W "$1" -- "$2")
    fi
}

_pellidor_cli()
{
    local cur prev program command i
    COMPREPLY=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    program=${COMP_WORDS[0]}

    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            command=${COMP_WORDS[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        _pellidor_cli_reply "$(_pellidor_cli_commands "$program") $(_pellidor_cli_program_options "$program")" "$cur"
        return
    fi

    # A value after --set NAME=: the readline word breaks may or may not split at "="; where they
    # do, the "=" is the current word while nothing follows it yet, and the word after it later.
    if [[ $cur == = && ${COMP_WORDS[COMP_CWORD-2]} == --set ]]; then
        _pellidor_cli_reply "$(_pellidor_cli_set_choices "$program" "$prev")" ""
        return
    fi
    if [[ $prev == = && ${COMP_WORDS[COMP_CWORD-3]} == --set ]]; then
        _pellidor_cli_reply "$(_pellidor_cli_set_choices "$program" "${COMP_WORDS[COMP_CWORD-2]}")" "$cur"
        return
    fi
    if [[ $prev == --set && $cur == *=* ]]; then
        _pellidor_cli_reply "$(_pellidor_cli_set_choices "$program" "${cur%%=*}" | sed "s/^/${cur%%=*}=/")" "$cur"
        return
    fi

    case $prev in
        --set)
            compopt -o nospace 2>/dev/null
            _pellidor_cli_reply "$(_pellidor_cli_set_names "$program" | sed 's/$/=/')" "$cur"
            return ;;
        --port)
            _pellidor_cli_reply -f "${cur:-/dev/}"
            return ;;
        --output)
            # convert writes a file; the generators write into a folder.
            if [[ $command == convert ]]; then
                compopt -o filenames 2>/dev/null
                _pellidor_cli_reply -f "$cur"
            else
                compopt -o dirnames 2>/dev/null
                _pellidor_cli_reply -d "$cur"
            fi
            return ;;
        --to)
            _pellidor_cli_reply "txt hex srec bin header" "$cur"
            return ;;
        --family)
            _pellidor_cli_reply "NUVRAJxxxx NUVRAPxxxx" "$cur"
            return ;;
        --device)
            local folder=NUVRA_CMD_FILES
            [[ -d $folder ]] || folder=${XDG_DATA_HOME:-$HOME/.local/share}/Pellidor/NUVRA_CMD_FILES
            local devices=("$folder"/*.cmd)
            devices=("${devices[@]##*/}")
            [[ -e $folder/${devices[0]} ]] || devices=()
            _pellidor_cli_reply "${devices[*]%.cmd}" "$cur"
            return ;;
        -*)
            if _pellidor_cli_takes_value "$program" "$command" "$prev"; then
                compopt -o filenames 2>/dev/null
                _pellidor_cli_reply -f "$cur"
                return
            fi ;;
    esac

    if [[ $cur == -* || -z $cur ]]; then
        _pellidor_cli_reply "$(_pellidor_cli_options "$program" "$command")" "$cur"
        return
    fi
    compopt -o filenames 2>/dev/null
    _pellidor_cli_reply -f "$cur"
}

complete -F _pellidor_cli pellidor-cli
