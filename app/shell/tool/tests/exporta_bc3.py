#!/usr/bin/env python3
"""FIEBDC-3 export checks through cubrel-tool.

ida-vuelta: every FIEBDC-3 file of a folder imported, exported, and the export imported into a
fresh project; both projects must dump the same, apart from the deliberate differences below.

lector: the export of each file read by the small reader of this script (written from the
published record layout: records start with "~", fields are separated by "|", subfields by
"\\"; it shares no code with the program's reader): the root's stated amount must be the
project's, and the sum of the root's lines (stated child price x quantity) must agree with it.

usage: exporta_bc3.py ida-vuelta|lector CUBREL_TOOL FOLDER_OR_FILE...
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Deliberate differences between the first and the second import.
#  - bc3pre, bc3can, bc3amb keep what the file being read stated; the export states the
#    project's own computed prices and quantities, so the second import remembers those.
#  - the dimensions of measurement lines are written with the project's decimals for
#    dimensions, and the quantities of lines with those for yields, as the record layouts
#    of the export ask; a value typed with more decimals comes back rounded.
#  - specification sections are written only when the project has specification texts.
#  - the import marks every scope price it reads as typed by hand ("vr" in the price texts).
RECORDADOS = re.compile(r"\tbc3(pre|can|amb)=[^\t\n]*")


def ejecuta(herramienta, *args):
    r = subprocess.run([herramienta, *args], capture_output=True)
    if r.returncode != 0:
        raise RuntimeError("%s %s: %s" % (herramienta, " ".join(args),
                                          r.stderr.decode("utf-8", "replace")))
    return r.stdout.decode("utf-8", "replace")


def secciones(dump):
    """The dump as {section: [lines]}."""
    r, actual = {}, None
    for linea in dump.splitlines():
        if linea.startswith("[") and linea.endswith("]"):
            actual = linea[1:-1]
            r[actual] = []
        elif actual is not None:
            r[actual].append(linea)
    return r


def numeros_redondeados(a, b):
    """True when two dump lines differ only in numbers that agree to the shorter one's
    decimals (the rounding of the export's decimals)."""
    ta, tb = re.split(r"(-?\d+\.?\d*)", a), re.split(r"(-?\d+\.?\d*)", b)
    if len(ta) != len(tb):
        return False
    for x, y in zip(ta, tb):
        if x == y:
            continue
        try:
            fx, fy = float(x), float(y)
        except ValueError:
            return False
        dec = min(len(x.split(".")[1]) if "." in x else 0, len(y.split(".")[1]) if "." in y else 0)
        if abs(fx - fy) > 0.5 * 10 ** -dec + 1e-9:
            return False
    return True


def normaliza(dump):
    s = secciones(RECORDADOS.sub("", dump).replace("vr", "v"))
    # Sections of specification texts (labels of type 10) travel only with texts.
    if not s.get("tex"):
        s["rot"] = [l for l in s.get("rot", []) if "\ttip=10\t" not in l]
    return s


def compara(d1, d2, nombre):
    a, b = normaliza(d1), normaliza(d2)
    fallos = []
    for sec in sorted(set(a) | set(b)):
        la, lb = a.get(sec, []), b.get(sec, [])
        if la == lb:
            continue
        # Quantities and dimensions written with the project's decimals.
        if sec in ("rcc", "mediciones") and len(la) == len(lb) and all(
                x == y or numeros_redondeados(x, y) for x, y in zip(la, lb)):
            continue
        fallos.append("%s [%s]: %d lines against %d" % (nombre, sec, len(la), len(lb)))
        for x, y in zip(la, lb):
            if x != y:
                fallos.append("  < %s\n  > %s" % (x[:200], y[:200]))
                break
    return fallos


def archivos(rutas):
    for r in rutas:
        if os.path.isdir(r):
            for n in sorted(os.listdir(r)):
                if n.lower().endswith((".bc3", ".bdc")):
                    yield os.path.join(r, n)
        elif r:
            yield r


def ida_vuelta(herramienta, rutas):
    fallos = []
    vistos = 0
    for bc3 in archivos(rutas):
        nombre = os.path.basename(bc3)
        with tempfile.TemporaryDirectory() as d:
            p1, p2 = os.path.join(d, "uno.qub"), os.path.join(d, "dos.qub")
            salida = os.path.join(d, "salida.bc3")
            ejecuta(herramienta, "import", bc3, "--project", p1)
            ejecuta(herramienta, "export", p1, salida)
            ejecuta(herramienta, "import", salida, "--project", p2)
            fallos += compara(ejecuta(herramienta, "dump", p1), ejecuta(herramienta, "dump", p2),
                              nombre)
        vistos += 1
    return vistos, fallos


# The independent reader.

def registros(datos):
    """(name, fields as lists of subfields) of every record of a file's bytes."""
    texto = datos.decode("cp1252" if b"|ANSI|" in datos[:400] else "cp850", "replace")
    for trozo in texto.split("~")[1:]:
        campos = trozo.rstrip("\r\n\x1a ").split("|")
        yield campos[0].strip(), [c.split("\\") for c in campos[1:]]


def numero(t):
    t = (t or "").strip().replace(",", ".")
    return float(t) if t else 0.0


def importe_raiz(datos):
    precios, hijos, raiz, declarado = {}, {}, None, None
    for nombre, campos in registros(datos):
        if nombre == "C":
            codigo = campos[0][0].strip()
            precio = numero(campos[3][0]) if len(campos) > 3 else 0.0
            precios[codigo] = precio
            if codigo.endswith("##"):
                raiz, declarado = codigo, precio
        elif nombre == "D":
            padre = campos[0][0].strip()
            sub = campos[1] if len(campos) > 1 else []
            lineas = []
            for i in range(0, len(sub) - 2, 3):
                if sub[i].strip():
                    lineas.append((sub[i].strip(), numero(sub[i + 1]), sub[i + 2]))
            hijos[padre] = lineas
    if raiz is None:
        raise RuntimeError("no root")
    suma = 0.0
    for codigo, factor, cantidad in hijos.get(raiz, []):
        # An empty quantity of a chapter counts once.
        c = numero(cantidad) if cantidad.strip() else 1.0
        suma += precios.get(codigo, 0.0) * (factor if factor else 1.0) * c
    return declarado, suma, len(hijos.get(raiz, []))


def precio_raiz_proyecto(dump):
    for l in secciones(dump).get("con", []):
        if l.startswith("cod=.\t"):
            m = re.search(r"\tpre=([^\t]*)", l)
            return float(m.group(1)) if m and m.group(1) else 0.0
    raise RuntimeError("no root in the dump")


def lector(herramienta, rutas):
    fallos = []
    vistos = 0
    for bc3 in archivos(rutas):
        nombre = os.path.basename(bc3)
        with tempfile.TemporaryDirectory() as d:
            p1, salida = os.path.join(d, "uno.qub"), os.path.join(d, "salida.bc3")
            ejecuta(herramienta, "import", bc3, "--project", p1)
            ejecuta(herramienta, "export", p1, salida)
            with open(salida, "rb") as f:
                declarado, suma, n = importe_raiz(f.read())
            proyecto = precio_raiz_proyecto(ejecuta(herramienta, "dump", p1))
        vistos += 1
        if abs(declarado - proyecto) > 0.005:
            fallos.append("%s: root stated %.2f, project %.2f" % (nombre, declarado, proyecto))
        # Each line is rounded by the program: a cent per line at most. A root without lines
        # states the amount its file gave.
        if n and abs(suma - declarado) > 0.01 * n + 1e-6:
            fallos.append("%s: root lines sum %.4f, root %.2f" % (nombre, suma, declarado))
    return vistos, fallos


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("ida-vuelta", "lector"):
        print(__doc__, file=sys.stderr)
        return 2
    herramienta, rutas = sys.argv[2], [r for r in sys.argv[3:] if r]
    if not any(True for _ in archivos(rutas)):
        print("no FIEBDC-3 files given: skipped")
        return 0
    vistos, fallos = (ida_vuelta if sys.argv[1] == "ida-vuelta" else lector)(herramienta, rutas)
    for f in fallos:
        print(f)
    print("%d files, %d failures" % (vistos, len(fallos)))
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
