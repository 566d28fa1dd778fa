#!/bin/sh
# A DXF we write is read back by ezdxf with the same entities: each fixture is converted into
# a drawing, written as DXF, and the entities that ezdxf lists are compared with ours.
set -e
dxf2vek=$1 vek2dxf=$2 python=$3 fuente=$4 salida=$5
mkdir -p "$salida"
for f in polilinea textos bloques varios; do
    "$dxf2vek" "$fuente/datos/dxf/$f.dxf" "$salida/$f.vek" > "$salida/$f.log"
    "$vek2dxf" "$salida/$f.vek" "$salida/$f.dxf"
    "$dxf2vek" --lista "$salida/$f.dxf" > "$salida/$f.nuestro"
    "$python" "$fuente/dxf_ezdxf.py" "$salida/$f.dxf" > "$salida/$f.ezdxf"
    test -s "$salida/$f.nuestro"
    diff -u "$salida/$f.nuestro" "$salida/$f.ezdxf"
done
echo "DXF leído por ezdxf"
