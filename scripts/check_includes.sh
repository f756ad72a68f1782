#!/usr/bin/env bash
# Checks the include graph of the source tree against the layer order.
#
#   check_includes.sh [--widgets-dir DIR] [ROOT]   check the tree at ROOT (default: the
#                                                  tree this script sits in)
#   check_includes.sh --self-test                  check the checker on a small tree
#
# Layers, bottom up: drawing, model, board, link, controls, applet, tools,
# chips, pixelbus, app. A file of a checked layer includes only from its own
# folder and from the folders its layer names in LAYER_NEEDS; a folder that
# does not exist yet is simply empty. drawing/ holds the painting helpers of
# the build-time image generators and needs nothing of ours. tools/ and
# chips/ stand side by side on the layers below them, and so do chips/ and
# pixelbus/: neither of a pair includes from the other. link/ includes no Qt
# Widgets header: the link and the bus cores on it work without a window.
#
# DIR is the Qt Widgets include folder (the one holding QWidget); without it
# the script looks for one in the usual places. Prints one line per offending
# include and exits 1 when there is any, 0 when the graph holds, 2 on misuse.

set -u

declare -A LAYER_NEEDS=(
    [drawing]=""
    [model]=""
    [board]="model"
    [link]="board model"
    [controls]="model"
    [applet]="model board link controls"
    [tools]="model board link controls applet"
    [chips]="drawing model board link controls applet"
    [pixelbus]="drawing model board link controls applet tools"
)
CHECKED_LAYERS="drawing model board link controls applet tools chips pixelbus"
ALL_LAYERS="drawing model board link controls applet tools chips pixelbus app"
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
    mkdir -p "$tree/widgets" "$tree/drawing" "$tree/model" "$tree/link" "$tree/controls" "$tree/applet" "$tree/tools" \
             "$tree/chips/part" "$tree/pixelbus" "$tree/app"
    touch "$tree/widgets/QWidget" "$tree/widgets/QLabel"
    printf '#include <QList>\n#include "model/Item.h"\n#include "Local.h"\n' >"$tree/model/Good.cpp"
    printf '#include <QList>\n#include "model/Item.h"\n' >"$tree/link/Bus.h"
    printf '#include "link/Bus.h"\n#include <QWidget>\n' >"$tree/link/Bus.cpp"
    printf '#include "model/Item.h"\n#include "controls/Field.h"\n' >"$tree/model/Bad.cpp"
    printf '#include "model/Item.h"\n#include <applet/Applet.h>\n' >"$tree/controls/Field.h"
    printf '#include "../controls/Field.h"\n#include "board/Port.h"\n' >"$tree/applet/Applet.h"
    printf '#include <QLabel>\n#include "applet/Applet.h"\n' >"$tree/tools/Window.h"
    printf '#include <QList>\n#include "model/Item.h"\n' >"$tree/tools/Data.h"
    printf '#include "tools/Window.h"\n#include "chips/part/Chip.h"\n' >"$tree/tools/Window.cpp"
    printf '#include <QImage>\n#include "Symbols.h"\n' >"$tree/drawing/Symbols.cpp"
    printf '#include "model/Item.h"\n' >"$tree/drawing/Bad.cpp"
    printf '#include "tools/Data.h"\n#include "../../tools/Window.h"\n#include "Chip.h"\n#include "applet/Applet.h"\n' \
        >"$tree/chips/part/Chip.cpp"
    printf '#include "drawing/Symbols.h"\n#include "pixelbus/Bus.h"\n' >"$tree/chips/part/Images.cpp"
    printf '#include "tools/Data.h"\n#include "drawing/Symbols.h"\n#include "chips/part/Chip.h"\n' >"$tree/pixelbus/Bus.cpp"
    printf '#include "pixelbus/Bus.h"\n#include "tools/Window.h"\n#include "chips/part/Chip.h"\n' >"$tree/app/Main.cpp"

    expected=$(printf '%s\n' \
        'chips/part/Chip.cpp:1: includes tools/Data.h; chips/ may include only from drawing model board link controls applet' \
        'chips/part/Chip.cpp:2: includes tools/Window.h; chips/ may include only from drawing model board link controls applet' \
        'chips/part/Images.cpp:2: includes pixelbus/Bus.h; chips/ may include only from drawing model board link controls applet' \
        'controls/Field.h:2: includes applet/Applet.h; controls/ may include only from model' \
        'drawing/Bad.cpp:1: includes model/Item.h; drawing/ may include only from its own folder' \
        'link/Bus.cpp:2: includes the Qt Widgets header QWidget; link/ includes none' \
        'model/Bad.cpp:2: includes controls/Field.h; model/ may include only from its own folder' \
        'pixelbus/Bus.cpp:3: includes chips/part/Chip.h; pixelbus/ may include only from drawing model board link controls applet tools' \
        'tools/Window.cpp:2: includes chips/part/Chip.h; tools/ may include only from model board link controls applet')
    actual=$(check_tree "$tree" "$tree/widgets" | sort)
    if [ "$actual" != "$expected" ]; then
        printf 'self-test: the bad tree gave\n%s\ninstead of\n%s\n' "$actual" "$expected"
        status=1
    fi
    rm "$tree/model/Bad.cpp" "$tree/drawing/Bad.cpp"
    sed -i '/pixelbus/d' "$tree/chips/part/Images.cpp"
    sed -i '/chips/d' "$tree/pixelbus/Bus.cpp"
    sed -i '/applet/d' "$tree/controls/Field.h"
    sed -i '/chips/d' "$tree/tools/Window.cpp"
    sed -i '/tools/d' "$tree/chips/part/Chip.cpp"
    sed -i '/QWidget/d' "$tree/link/Bus.cpp"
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
            -h | --help) sed -n '2,19p' "$0"; return 0 ;;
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
