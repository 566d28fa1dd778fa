#!/usr/bin/env python3
"""Writes that never leave a half, tried from outside on the real programs.

escrituras.py choques CUBREL CUBREL_TOOL
    Kills `cubrel /importa` over an existing project and `cubrel-tool export` over an existing
    file at random moments and checks that the old or the complete new content is found every
    time, and that the temporary files of a killed run are gone after the next one.
escrituras.py concurrencia CUBREL CUBREL_TOOL
    Two writers of one project at once: the second is told the project is in use, never
    refused silently; an import never replaces a project another process has open.
escrituras.py disco-lleno CUBREL CUBREL_TOOL
    A file-size limit stands in for a full disk: the export and the import fail with
    "disco lleno" and leave the old files as they were.
"""
import concurrent.futures
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CUBREL = TOOL = ""
ENTORNO = dict(os.environ, LC_ALL="C.UTF-8")


def obra_bc3(capitulos, partidas, precio):
    """A FIEBDC-3 budget of its own: chapters of items, each with three resources, a text
    and a measurement, so that an import takes long enough to be stopped half way."""
    r = ["~V|Prueba|FIEBDC-3/2016\\01122026|Prueba||ANSI||",
         "~K|\\2\\2\\3\\2\\2\\2\\2\\EUR\\|0\\0\\0\\0\\21\\|3\\2\\\\3\\3\\\\2\\2\\2\\2\\2\\2\\2\\2\\EUR\\|0|"]
    hijos = "".join(f"C{c:02d}#\\1\\1\\" for c in range(capitulos))
    r.append("~C|OBRA##||Obra de prueba|0|01122026|0|")
    r.append(f"~D|OBRA##|{hijos}|")
    for m, (cod, ud, res) in enumerate([("MO.OF", "h", "Oficial"), ("MT.LAD", "ud", "Ladrillo"),
                                        ("MQ.HOR", "h", "Hormigonera")]):
        r.append(f"~C|{cod}|{ud}|{res}|{precio + m:.2f}|01122026|{m + 1}|")
    for c in range(capitulos):
        lineas = "".join(f"E{c:02d}.{p:03d}\\1\\{p % 7 + 1}\\" for p in range(partidas))
        r.append(f"~C|C{c:02d}#||Capítulo {c}|0|01122026|0|")
        r.append(f"~D|C{c:02d}#|{lineas}|")
        for p in range(partidas):
            cod = f"E{c:02d}.{p:03d}"
            r.append(f"~C|{cod}|m2|Partida {c}.{p}|0|01122026|0|")
            r.append(f"~D|{cod}|MO.OF\\1\\0.5\\MT.LAD\\1\\{p % 30 + 1}\\MQ.HOR\\1\\0.01\\|")
            r.append(f"~T|{cod}|Texto de la partida {c}.{p}, con su descripción completa.|")
            r.append(f"~M|C{c:02d}#\\{cod}|{p + 1}\\1\\|{p % 7 + 1}|\\Zona\\1\\{p % 7 + 1}\\\\\\|")
    return ("\r\n".join(r) + "\r\n").encode("cp1252")


def corre(args, **kw):
    return subprocess.run(args, capture_output=True, env=ENTORNO, timeout=300, **kw)


def importa(bc3):
    r = corre([CUBREL, "/importa", bc3])
    assert r.returncode == 0, (bc3, r.returncode, r.stderr.decode(errors="replace"))


def volcado(qub):
    r = corre([TOOL, "dump", qub])
    assert r.returncode == 0, (qub, r.returncode, r.stderr.decode(errors="replace"))
    return r.stdout


def exporta(qub, destino):
    r = corre([TOOL, "export", qub, destino])
    assert r.returncode == 0, (qub, r.returncode, r.stderr.decode(errors="replace"))


def lee(ruta):
    with open(ruta, "rb") as f:
        return f.read()


def escribe(ruta, datos):
    with open(ruta, "wb") as f:
        f.write(datos)


def temporales(carpeta):
    return [n for n in os.listdir(carpeta) if ".~cubrel-" in n]


def mata_en(args, segundos):
    """Starts the program and kills it after `segundos`; its exit status (negative when
    killed)."""
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ENTORNO)
    try:
        p.wait(timeout=segundos)
    except subprocess.TimeoutExpired:
        p.send_signal(signal.SIGKILL)
        p.wait()
    return p.returncode


def duracion(args):
    inicio = time.monotonic()
    r = corre(args)
    assert r.returncode == 0, (args, r.stderr.decode(errors="replace"))
    return time.monotonic() - inicio


# Crash consistency.

def choques_importacion(carpeta, fuentes, volcados, muertes_minimas, semilla):
    """/importa of alternating sources over one project, killed at random moments."""
    azar = random.Random(semilla)
    bc3 = os.path.join(carpeta, "obra.bc3")
    qub = os.path.join(carpeta, "obra.qub")
    escribe(bc3, fuentes[0])
    importa(bc3)
    actual = 0
    tiempo = duracion([CUBREL, "/importa", bc3])  # the same content again: a full run
    muertes = i = 0
    while muertes < muertes_minimas and i < 4 * muertes_minimas:
        i += 1
        nuevo = 1 - actual
        escribe(bc3, fuentes[nuevo])
        estado = mata_en([CUBREL, "/importa", bc3], azar.uniform(0, tiempo))
        muertes += estado == -signal.SIGKILL
        hallado = volcado(qub)
        assert hallado in (volcados[actual], volcados[nuevo]), \
            f"/importa killed after run {i}: neither the old nor the new project"
        if estado == 0:
            assert hallado == volcados[nuevo]
        actual = 0 if hallado == volcados[0] else 1
    # The next complete run removes what the killed ones left.
    escribe(bc3, fuentes[1 - actual])
    importa(bc3)
    assert volcado(qub) == volcados[1 - actual]
    assert temporales(carpeta) == [], temporales(carpeta)
    return muertes


def choques_exportacion(carpeta, proyectos, archivos, muertes_minimas, semilla):
    """export of alternating projects over one file, killed at random moments."""
    azar = random.Random(semilla)
    destino = os.path.join(carpeta, "salida.bc3")
    escribe(destino, archivos[0])
    actual = 0
    tiempo = duracion([TOOL, "export", proyectos[0], os.path.join(carpeta, "medida.bc3")])
    muertes = i = 0
    while muertes < muertes_minimas and i < 4 * muertes_minimas:
        i += 1
        nuevo = 1 - actual
        estado = mata_en([TOOL, "export", proyectos[nuevo], destino], azar.uniform(0, tiempo))
        muertes += estado == -signal.SIGKILL
        hallado = lee(destino)
        assert hallado in (archivos[actual], archivos[nuevo]), \
            f"export killed after run {i}: a file of {len(hallado)} bytes, neither old nor new"
        actual = 0 if hallado == archivos[0] else 1
    exporta(proyectos[actual], destino)
    assert temporales(carpeta) == [], temporales(carpeta)
    return muertes


def choques(raiz):
    fuentes = [obra_bc3(8, 90, 10.0), obra_bc3(9, 80, 20.0)]
    volcados, proyectos, archivos = [], [], []
    for n, f in enumerate(fuentes):
        d = os.path.join(raiz, f"ref{n}")
        os.mkdir(d)
        escribe(os.path.join(d, "obra.bc3"), f)
        importa(os.path.join(d, "obra.bc3"))
        qub = os.path.join(d, "obra.qub")
        volcados.append(volcado(qub))
        proyectos.append(qub)
        exporta(qub, os.path.join(d, "salida.bc3"))
        archivos.append(lee(os.path.join(d, "salida.bc3")))
    assert volcados[0] != volcados[1] and archivos[0] != archivos[1]
    trabajos = 4
    minimas = 5  # kills half way per worker: at least 20 of each program
    semilla = int(os.environ.get("CUBREL_SEMILLA", time.time()))
    print(f"semilla {semilla}")
    with concurrent.futures.ThreadPoolExecutor(trabajos) as ex:
        imp, exp = [], []
        for t in range(trabajos):
            di = os.path.join(raiz, f"imp{t}")
            de = os.path.join(raiz, f"exp{t}")
            os.mkdir(di)
            os.mkdir(de)
            imp.append(ex.submit(choques_importacion, di, fuentes, volcados, minimas, semilla + t))
            exp.append(ex.submit(choques_exportacion, de, proyectos, archivos, minimas,
                                 semilla + 100 + t))
        muertes_imp = sum(f.result() for f in imp)
        muertes_exp = sum(f.result() for f in exp)
    print(f"/importa killed half way {muertes_imp} times, export {muertes_exp} times")
    # At least 20 kills of each must land before the end, or the test proves little.
    assert muertes_imp >= 20 and muertes_exp >= 20, (muertes_imp, muertes_exp)


# Concurrency.

def concurrencia(raiz):
    bc3 = os.path.join(raiz, "obra.bc3")
    qub = os.path.join(raiz, "obra.qub")
    escribe(bc3, obra_bc3(4, 60, 10.0))
    importa(bc3)
    importado = volcado(qub)

    # Two writers at once: each either made all its concepts or was told the project is in
    # use, with a failure status; nothing is refused silently.
    salidas = []
    procesos = [subprocess.Popen([TOOL, "nuevos", qub, f"N{k}.0001", "--numero", "400",
                                  "--resumen", f"Nuevo {k}"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENTORNO)
                for k in range(2)]
    for p in procesos:
        out, err = p.communicate(timeout=300)
        salidas.append((p.returncode, out.decode(errors="replace"), err.decode(errors="replace")))
    rechazos = 0
    volcado_final = volcado(qub).decode(errors="replace")
    for k, (estado, out, err) in enumerate(salidas):
        if estado != 0:
            assert "en uso por otro proceso" in err, err
            assert out == "", out
            rechazos += 1
        else:
            creados = out.splitlines()
            assert len(creados) == 400, (k, len(creados), err)
            for linea in creados:
                codigo, resumen = linea.split("\t")
                assert resumen == f"Nuevo {k}" and codigo in volcado_final, linea
    assert rechazos <= 1

    # A writer holds the project: a second writer, an import over it and a compaction are
    # all refused with the reason, and the project keeps the first writer's work.
    antes = volcado(qub)
    dueno = subprocess.Popen([TOOL, "nuevos", qub, "M.00001", "--numero", "15000",
                              "--resumen", "Largo"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=ENTORNO)
    try:
        # Wait until it has the project open for writing.
        for _ in range(200):
            r = corre([TOOL, "nuevos", qub, "*", "--resumen", "Intruso"])
            if r.returncode != 0:
                break
            time.sleep(0.02)
        assert r.returncode != 0 and "en uso por otro proceso" in r.stderr.decode(), r
        for args in ([CUBREL, "/importa", bc3], [TOOL, "compacta", qub]):
            r = corre(args)
            assert dueno.poll() is None, "the writer ended before all were tried"
            assert r.returncode != 0 and "en uso por otro proceso" in r.stderr.decode(), r
    finally:
        _, err = dueno.communicate(timeout=300)
    assert dueno.returncode == 0, err
    despues = volcado(qub).decode(errors="replace")
    assert "Largo" in despues and despues != antes.decode(errors="replace")
    assert temporales(raiz) == []

    # Two imports to one new name: one project, whole.
    os.remove(qub)
    r = [subprocess.Popen([TOOL, "import", bc3, "--project", qub], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, env=ENTORNO) for _ in range(2)]
    estados = [(p.wait(timeout=300), p.stderr.read().decode(errors="replace")) for p in r]
    assert sorted(e for e, _ in estados)[0] == 0, estados
    for e, err in estados:
        assert e == 0 or "Existe el archivo" in err, estados
    assert volcado(qub) == importado
    assert temporales(raiz) == []


# A full disk.

def limitado(bytes_):
    def limita():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (bytes_, bytes_))
    return limita


def disco_lleno(raiz):
    bc3 = os.path.join(raiz, "obra.bc3")
    qub = os.path.join(raiz, "obra.qub")
    escribe(bc3, obra_bc3(4, 60, 10.0))
    importa(bc3)
    antes = volcado(qub)
    destino = os.path.join(raiz, "salida.bc3")
    escribe(destino, b"archivo anterior")
    casos = [
        ("export", [TOOL, "export", qub, destino], 20000),
        ("/importa", [CUBREL, "/importa", bc3], 300000),
    ]
    for nombre, args, limite in casos:
        r = subprocess.run(args, capture_output=True, env=ENTORNO, timeout=300,
                           preexec_fn=limitado(limite))
        err = r.stderr.decode(errors="replace")
        assert r.returncode != 0, (nombre, r.returncode, err)
        assert "disco lleno" in err, (nombre, err)
        assert lee(destino) == b"archivo anterior"
        assert volcado(qub) == antes
        assert temporales(raiz) == [], (nombre, temporales(raiz))


def main():
    global CUBREL, TOOL
    modo, CUBREL, TOOL = sys.argv[1:4]
    pruebas = {"choques": choques, "concurrencia": concurrencia, "disco-lleno": disco_lleno}
    raiz = tempfile.mkdtemp(prefix="cubrel_escrituras_")
    try:
        pruebas[modo](raiz)
    finally:
        shutil.rmtree(raiz, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
