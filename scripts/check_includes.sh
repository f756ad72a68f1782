#!/usr/bin/env bash
# Checks the include graph of the source tree against the layer order.
#
#   check_includes.sh [--widgets-dir DIR] [ROOT]   check the tree at ROOT (default: the
#                                                  tree this script sits in)
#   check_includes.sh --self-test                  check the checker on a small tree
#
# Layers, bottom up: model, board, link, controls, applet, tools, chips,
# pixelbus, app. A file in a layer below tools, or in pixelbus, includes only
# from its own folder and from the folders its layer names in LAYER_NEEDS; a
# folder that does not exist yet is simply empty. chips/ includes no tool
# window header: a header in tools/ that includes a Qt Widgets header or
# applet/Applet.h, or another tool window header there. link/ includes no Qt
# Widgets header: the link and the cores on it work without a window.
#
# DIR is the Qt Widgets include folder (the one holding QWidget); without it
# the script looks for one in the usual places. Prints one line per offending
# include and exits 1 when there is any, 0 when the graph holds, 2 on misuse.

set -u

declare -A LAYER_NEEDS=(
    [model]=""
    [board]="model"
    [link]="board model"
    [controls]="model"
    [applet]="model board link controls"
    [pixelbus]="model board link controls applet tools chips"
)
CHECKED_LAYERS="model board link controls applet pixelbus"
ALL_LAYERS="model board link controls applet tools chips pixelbus app"
SOURCE_GLOBS=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.cxx')
INCLUDE_LINE='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]'

is_layer() {
    case " $ALL_LAYERS " in *" $1 "*) return 0 ;; esac
    return 1
}

# Prints "file<TAB>line<TAB>target<TAB>quoted" for every include in the given
# folder, target as written, quoted 1 for "..." and 0 for <...>.
list_includes() {
    local root=$1 folder=$2
    [ -d "$root/$folder" ] || return 0
    (cd "$root" && grep -rnE "${SOURCE_GLOBS[@]}" "$INCLUDE_LINE" "$folder") \
        | sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">].*$/\1\t\2\t\4\t\3/' \
        | sed -E 's/\t"$/\t1/; s/\t<$/\t0/'
}

# Sets RESOLVED to the path below the root that an include names, or to
# nothing when it names no file of the tree (a system, Qt or generated
# header). Quoted includes starting with ./ or ../ are taken relative to the
# including file, and a bare quoted name is a file of the including folder.
resolve() {
    local file=$1 target=$2 quoted=$3
    RESOLVED=
    case $target in
        ./* | ../*)
            [ "$quoted" = 1 ] && normalize "${file%/*}/$target"
            ;;
        */*)
            is_layer "${target%%/*}" && RESOLVED=$target
            ;;
        *)
            [ "$quoted" = 1 ] && RESOLVED=${file%/*}/$target
            ;;
    esac
    return 0
}

# Sets RESOLVED to the path with its . and .. parts worked out.
normalize() {
    local part
    local -a parts out=()
    IFS=/ read -ra parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
            '' | .) ;;
            ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
            *) out+=("$part") ;;
        esac
    done
    local IFS=/
    RESOLVED="${out[*]}"
}

find_widgets_dir() {
    local candidate
    for candidate in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets \
                     /usr/local/include/qt6/QtWidgets /opt/qt*/*/*/include/QtWidgets; do
        [ -e "$candidate/QWidget" ] && { printf '%s\n' "$candidate"; return 0; }
    done
    return 1
}

check_tree() {
    local root=$1 widgets=$2 failures=0
    local file line target quoted path layer from needs

    # Layer rule.
    for layer in $CHECKED_LAYERS; do
        needs=${LAYER_NEEDS[$layer]}
        while IFS=$'\t' read -r file line target quoted; do
            resolve "$file" "$target" "$quoted"
            path=$RESOLVED
            [ -n "$path" ] || continue
            from=${path%%/*}
            [ "$from" = "$layer" ] && continue
            is_layer "$from" || continue
            case " $needs " in *" $from "*) continue ;; esac
            printf '%s:%s: includes %s; %s/ may include only from %s\n' \
                "$file" "$line" "$path" "$layer" "${needs:-its own folder}"
            failures=$((failures + 1))
        done < <(list_includes "$root" "$layer")
    done

    # Tool window headers: marked by a widget include, then by including a
    # marked header, until nothing changes.
    declare -A window=()
    local -a edges=()
    local header changed
    while IFS=$'\t' read -r file line target quoted; do
        case $file in *.h | *.hpp) ;; *) continue ;; esac
        if [ "$quoted" = 0 ] && [ -e "$widgets/${target##*/}" ]; then
            window[$file]=1
        elif [ "$target" = applet/Applet.h ]; then
            window[$file]=1
        else
            resolve "$file" "$target" "$quoted"
            path=$RESOLVED
            case $path in tools/*) edges+=("$file"$'\t'"$path") ;; esac
        fi
    done < <(list_includes "$root" tools)
    changed=1
    while [ "$changed" = 1 ]; do
        changed=0
        for header in "${edges[@]+"${edges[@]}"}"; do
            file=${header%%$'\t'*}
            path=${header#*$'\t'}
            if [ -n "${window[$path]+x}" ] && [ -z "${window[$file]+x}" ]; then
                window[$file]=1
                changed=1
            fi
        done
    done

    while IFS=$'\t' read -r file line target quoted; do
        resolve "$file" "$target" "$quoted"
        path=$RESOLVED
        [ -n "$path" ] && [ -n "${window[$path]+x}" ] || continue
        printf '%s:%s: includes the tool window header %s; chips/ include none\n' \
            "$file" "$line" "$path"
        failures=$((failures + 1))
    done < <(list_includes "$root" chips)

    while IFS=$'\t' read -r file line target quoted; do
        [ "$quoted" = 0 ] && [ -e "$widgets/${target##*/}" ] || continue
        printf '%s:%s: includes the Qt Widgets header %s; link/ includes none\n' "$file" "$line" "$target"
        failures=$((failures + 1))
    done < <(list_includes "$root" link)

    [ "$failures" = 0 ]
}

self_test() {
    local tree expected actual status=0
    tree=$(mktemp -d) || return 2
    mkdir -p "$tree/widgets" "$tree/model" "$tree/link" "$tree/controls" "$tree/applet" "$tree/tools" "$tree/chips/part"
    touch "$tree/widgets/QWidget" "$tree/widgets/QLabel"
    printf '#include <QList>\n#include "model/Item.h"\n#include "Local.h"\n' >"$tree/model/Good.cpp"
    printf '#include "model/Item.h"\n#include "controls/Field.h"\n' >"$tree/model/Bad.cpp"
    printf '#include "model/Item.h"\n#include <applet/Applet.h>\n' >"$tree/controls/Field.h"
    printf '#include "../controls/Field.h"\n#include "board/Port.h"\n' >"$tree/applet/Applet.h"
    printf '#include <QLabel>\n' >"$tree/tools/Window.h"
    printf '#include "tools/Window.h"\n' >"$tree/tools/Derived.h"
    printf '#include <QList>\n#include "model/Item.h"\n' >"$tree/tools/Data.h"
    printf '#include "tools/Data.h"\n#include "../../tools/Derived.h"\n' >"$tree/chips/part/Chip.cpp"
    printf '#include "tools/Window.h"\n' >"$tree/tools/Window.cpp"
    printf '#include <QList>\n#include "model/Item.h"\n' >"$tree/link/Bus.h"
    printf '#include "link/Bus.h"\n#include <QWidget>\n' >"$tree/link/Bus.cpp"

    expected=$(printf '%s\n' \
        'chips/part/Chip.cpp:2: includes the tool window header tools/Derived.h; chips/ include none' \
        'controls/Field.h:2: includes applet/Applet.h; controls/ may include only from model' \
        'link/Bus.cpp:2: includes the Qt Widgets header QWidget; link/ includes none' \
        'model/Bad.cpp:2: includes controls/Field.h; model/ may include only from its own folder')
    actual=$(check_tree "$tree" "$tree/widgets" | sort)
    if [ "$actual" != "$expected" ]; then
        printf 'self-test: the bad tree gave\n%s\ninstead of\n%s\n' "$actual" "$expected"
        status=1
    fi
    rm "$tree/model/Bad.cpp" "$tree/chips/part/Chip.cpp"
    sed -i '/QWidget/d' "$tree/link/Bus.cpp"
    sed -i '/applet/d' "$tree/controls/Field.h"
    if ! actual=$(check_tree "$tree" "$tree/widgets"); then
        printf 'self-test: the mended tree gave\n%s\n' "$actual"
        status=1
    fi
    rm -rf "$tree"
    [ "$status" = 0 ] && echo "self-test passed"
    return "$status"
}

main() {
    local root="" widgets=""
    while [ $# -gt 0 ]; do
        case $1 in
            --self-test) self_test; return ;;
            --widgets-dir) [ $# -ge 2 ] || { echo "--widgets-dir takes a folder" >&2; return 2; }
                           widgets=$2; shift ;;
            -h | --help) sed -n '2,17p' "$0"; return 0 ;;
            -*) echo "unknown option $1" >&2; return 2 ;;
            *) root=$1 ;;
        esac
        shift
    done
    [ -n "$root" ] || root=$(cd "$(dirname "$0")/.." && pwd)
    [ -n "$widgets" ] || widgets=$(find_widgets_dir) || {
        echo "no Qt Widgets include folder found; name one with --widgets-dir" >&2
        return 2
    }
    [ -e "$widgets/QWidget" ] || { echo "$widgets holds no QWidget header" >&2; return 2; }
    if check_tree "$root" "$widgets"; then
        echo "include graph holds"
        return 0
    fi
    return 1
}

main "$@"
