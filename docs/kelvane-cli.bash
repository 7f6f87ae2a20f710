# bash completion for kelvane-cli: its commands, each command's options and
# their fixed values, then folders or files.

_kelvane_cli()
{
    local cur prev cword
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    cword=$COMP_CWORD

    local commands="clean compare crc dates details dirhogs dups hogs stats strings tally help"
    if ((cword == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi

    local command=${COMP_WORDS[1]} options operands=files
    local sizes="--larger --smaller --between --size --size2 --unit --pattern"
    case $command in
        dups) options="--match $sizes" operands=folders ;;
        hogs) options=$sizes operands=folders ;;
        dates) options="--by --before --between --after --date --date2 --pattern" operands=folders ;;
        dirhogs) options="--main --all" operands=folders ;;
        clean) options="--types" operands=folders ;;
        stats) options="--all --include --exclude --include-saved --exclude-saved" operands=folders ;;
        compare) options="--no-crc" ;;
        crc | details | strings) options="" ;;
        tally) options="" operands=none ;;
        help)
            ((cword == 2)) && mapfile -t COMPREPLY < <(compgen -W "${commands% help}" -- "$cur")
            return
            ;;
        *) return ;;
    esac

    # The values of the option just typed.
    case $prev in
        --unit)
            mapfile -t COMPREPLY < <(compgen -W "bytes KB" -- "$cur")
            return
            ;;
        --by)
            mapfile -t COMPREPLY < <(compgen -W "accessed created modified" -- "$cur")
            return
            ;;
        --match)
            mapfile -t COMPREPLY < <(compgen -W "0 1 2 3 4 5 6 7" -- "$cur")
            return
            ;;
        --size | --size2 | --date | --date2 | --pattern | --types | --include | --exclude)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options --json --help" -- "$cur")
        return
    fi
    case $operands in
        folders) mapfile -t COMPREPLY < <(compgen -d -- "$cur") ;;
        files) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    esac
}

complete -o filenames -F _kelvane_cli kelvane-cli
