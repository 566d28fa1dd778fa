/*
 * Keeps one program-wide clipboard of ids and pastes it into a project's list. copia_referencias
 * fills it with relation or concept ids, the source path and the table name. pega_portapapeles
 * reads the clipboard back. It either reorders rows when the drop lands on its own decomposition,
 * or finds the source project with documento_origen and copies each concept with copia_concepto.
 * It then creates the destination relations and runs the chapter, mask, parametric and ascendant
 * steps the transfer options ask for. The copy map inside the clipboard outlives reinicia, so
 * pasting again from the same source reuses records already copied.
 */
#include "app/navigation/portapapeles.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/navigation/combina.h"
#include "app/navigation/organiza.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Map keys use the lowercased path, so "C:/Obra.BC3" and "c:/obra.bc3" find the same copy entry.
std::string clave_ruta(const std::string& t)
{
    std::string r = t;
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool misma_ruta(const std::string& a, const std::string& b)
{
    // An empty first path never matches, so a project without a path is never taken as the
    // clipboard's source.
    return !a.empty() && compara_texto(a.c_str(), b.c_str(), 1) == 0;
}

bool contiene(const Clis& l, int32_t v)
{
    for (int i = 0; i < l.numero(); ++i)
        if (*l.elemento<int32_t>(i) == v)
            return true;
    return false;
}

// Empty when the query fails or no concept has that ide; callers read empty as "not in this
// project".
std::string codigo_pegado(Cpresupuesto& doc, int32_t ide)
{
    const ado::Valor p[] = {ado::Valor(ide)};
    Clistex t;
    if (consulta_textos("select cod from con where ide=?", doc, t, p) != 0 || t.numero() == 0)
        return {};
    return t.texto(0);
}

// 0 is read by the callers as "no concept with that code".
int32_t ide_por_codigo_pegado(Cpresupuesto& doc, const std::string& codigo)
{
    const ado::Valor p[] = {ado::Valor::texto(codigo)};
    return entero_sql(doc, "select ide from con where cod=?", p);
}

// The field of a quantity table's row that names its concept.
const char* campo_concepto(Ctabla& t)
{
    // The second key is tried before the first; the result is the first key naming a field that
    // refers to table "con", or null when neither does.
    for (const char* c : {t.clave2(), t.clave1()})
        if (c && *c)
            for (const Ccampo& f : t.diccionario())
                if (f.nombre && std::strcmp(f.nombre, c) == 0 && f.tabla_ref &&
                    std::strcmp(f.tabla_ref, "con") == 0)
                    return c;
    return nullptr;
}

bool tiene_campo(Ctabla& t, const char* nombre)
{
    for (const Ccampo& f : t.diccionario())
        if (f.nombre && std::strcmp(f.nombre, nombre) == 0)
            return true;
    return false;
}

enum class Cclase_elemento { relacion, cantidad, concepto };

int pregunta_persona(const std::string& ruta)
{
    const std::string t =
        formatea("%s\n(%s)", LEN("Quiere pegar el contenido del portapapeles"), ruta.c_str());
    return persona().mensaje(Ctipo_mensaje::pregunta, LEN("Pegar"), t.c_str());
}

// The move of rows inside one decomposition (a drag dropped on its own list).
int mueve_filas(Cportapapeles& p, Cdestino_pegado& d)
{
    // The selected positions go first and the target position last. bajada counts the selected
    // rows above the target, e.g. target 5 and selection {1,3,7} give 5-2 = 3, the row the moved
    // block starts at.
    Clis sel{4};
    int32_t bajada = p.posicion;
    for (int i = 0; i < d.seleccion.numero(); ++i) {
        const int32_t s = *d.seleccion.elemento<int32_t>(i);
        (void)sel.agrega(&s);
        if (s < p.posicion)
            --bajada;
    }
    (void)sel.agrega(&p.posicion);
    if (const int e = d.lista.mueve(sel))
        return e;
    // Set only when the move succeeded; nivel 2 asks the window for the lighter refresh.
    d.fila_elegida = bajada;
    d.nivel = 2;
    return 0;
}

// Copies the chapters of one code from the source (and organises it by the mask).
int estructura(Cpresupuesto& destino, Cpresupuesto& origen, const std::string& codigo,
               const Ctraslada& modos)
{
    return copia_con_componentes(destino, origen, codigo.c_str(), modos.mmascara.c_str(),
                                 modos.mtex != 0);
}

} // namespace

// m_copias is deliberately left alone, so a later paste from the same source still reuses earlier
// copies.
void Cportapapeles::reinicia()
{
    control_origen = ventana_origen = control_destino = nullptr;
    seleccion.libera();
    archivo.clear();
    tabla.clear();
    ides.libera();
    ides2.libera();
    parametrico.clear();
    posicion = -1;
}

bool Cportapapeles::vacio() const
{
    return archivo.empty() || tabla.empty() || ides.numero() == 0;
}

int32_t Cportapapeles::copia_hecha(const std::string& origen, const std::string& destino,
                                   const char* t, int32_t ide) const
{
    // The key is both lowercased paths, the table name (null taken as "") and the source ide; 0
    // means no copy recorded.
    const auto i = m_copias.find({clave_ruta(origen), clave_ruta(destino), t ? t : "", ide});
    return i == m_copias.end() ? 0 : i->second;
}

void Cportapapeles::anota_copia(const std::string& origen, const std::string& destino,
                                const char* t, int32_t ide, int32_t copia)
{
    // A later copy of the same record overwrites the entry.
    m_copias[{clave_ruta(origen), clave_ruta(destino), t ? t : "", ide}] = copia;
}

void Cportapapeles::olvida_copias(const std::string& destino)
{
    if (destino.empty()) {
        m_copias.clear();
        return;
    }
    const std::string d = clave_ruta(destino);
    // Only entries whose destination equals the lowercased path go; entries made from that project
    // as a source stay.
    std::erase_if(m_copias, [&](const auto& e) { return std::get<1>(e.first) == d; });
}

Cportapapeles& portapapeles()
{
    static Cportapapeles p;
    return p;
}

Ctraslada& modos_traslado()
{
    static Ctraslada modos("actual");
    return modos;
}

std::string marca_arrastre()
{
    // The payload is "cubrel:" and the process id, and the check is exact equality. A drag from
    // another running instance has a different id, so it is not taken.
    return formatea("cubrel:%ld", static_cast<long>(getpid()));
}

bool arrastre_propio(const std::string& datos)
{
    return datos == marca_arrastre();
}

int copia_referencias(Cportapapeles& p, Cpresupuesto& doc, const Creferencias& lista,
                      const Clis& seleccion, bool todas, const void* control, const void* ventana)
{
    // The clipboard is reset first, so a copy that finds nothing leaves vacio() true: archivo and
    // tabla are set only when ids were found.
    p.reinicia();
    p.control_origen = control;
    p.ventana_origen = ventana;
    for (int i = 0; i < seleccion.numero(); ++i)
        (void)p.seleccion.agrega(seleccion.elemento<int32_t>(i));
    // A null position list asks lista for every line or concept.
    const Clis* posiciones = todas ? nullptr : &seleccion;
    Clis lineas{4};
    (void)lista.lineas(posiciones, lineas);
    if (lineas.numero() > 0) {
        for (int i = 0; i < lineas.numero(); ++i) {
            const int32_t l = *lineas.elemento<int32_t>(i);
            const ado::Valor v[] = {ado::Valor(l)};
            // Each line's linked concept is stored in ides2 at the same index as the line in ides.
            const int32_t k = entero_sql(doc, "select des from rcc where ide=?", v);
            (void)p.ides.agrega(&l);
            (void)p.ides2.agrega(&k);
        }
        p.tabla = "rcc";
    } else {
        Clis conceptos{4};
        (void)lista.conceptos(posiciones, conceptos);
        for (int i = 0; i < conceptos.numero(); ++i) {
            const int32_t k = *conceptos.elemento<int32_t>(i);
            // Non-positive concept ids are skipped.
            if (k <= 0)
                continue;
            (void)p.ides.agrega(&k);
            (void)p.ides2.agrega(&k);
        }
        if (p.ides.numero() > 0)
            p.tabla = "con";
    }
    if (p.ides.numero() > 0)
        p.archivo = doc.archivo;
    return 0;
}

Cpresupuesto* documento_origen(Cpresupuesto& destino, Cpresupuesto* paralelo,
                               const std::string& ruta, std::unique_ptr<Cpresupuesto>& abierto)
{
    // abierto is released first, so a file opened by an earlier call is closed even when this call
    // returns the destination or the parallel project.
    abierto.reset();
    if (misma_ruta(destino.archivo, ruta))
        return &destino;
    if (paralelo && misma_ruta(paralelo->archivo, ruta))
        return paralelo;
    auto otro = std::make_unique<Cpresupuesto>();
    // A file that fails to open records an error only when none is recorded yet; abierto keeps
    // ownership only on success.
    if (otro->abre(ruta.c_str(), 0, 0) != 0) {
        if (!*ultimo_error)
            (void)error_mensaje("%s (%s)", LEN("No se puede abrir"), ruta.c_str());
        return nullptr;
    }
    abierto = std::move(otro);
    return abierto.get();
}

int32_t copia_concepto(Cportapapeles& p, Cpresupuesto& destino, Cpresupuesto& origen,
                       int32_t ide, const Ctraslada* modos)
{
    // Within one project the concept is used as it is, with no copy.
    if (&destino == &origen)
        return ide;
    // A recorded copy is reused only when the destination record still has the source's code. A
    // deleted or recoded copy makes a fresh copy, which overwrites the map entry.
    if (const int32_t hecha = p.copia_hecha(origen.archivo, destino.archivo, "con", ide)) {
        // Reused while it is still there with the same code.
        const std::string c = codigo_pegado(destino, hecha);
        if (!c.empty() && c == codigo_pegado(origen, ide))
            return hecha;
    }
    const Ctraslada defecto;
    // With null options a default-constructed Ctraslada supplies them.
    Copciones_traslado op = opciones_traslado(modos ? *modos : defecto);
    const int32_t nuevo = destino.conceptos().copia_registro(origen.conceptos(), ide, op);
    if (nuevo <= 0) {
        if (!*ultimo_error)
            (void)error_mensaje("%s (%s)", LEN("No se puede copiar el concepto"),
                                codigo_pegado(origen, ide).c_str());
        return 0;
    }
    p.anota_copia(origen.archivo, destino.archivo, "con", ide, nuevo);
    return nuevo;
}

int pega_portapapeles(Cportapapeles& p, Cdestino_pegado& d)
{
    // The out fields are reset first, so an early return leaves nivel 0 and no row chosen.
    d.nivel = 0;
    d.fila_elegida = -1;
    if (p.vacio())
        return 0;
    Cpresupuesto& doc = d.doc;
    if (!doc.modo_edicion)
        return error_mensaje("%s", LEN("El archivo no está en edición"));
    // Rows of a parametric panel belong to that panel's own paste.
    if (!p.parametrico.empty())
        return 0;
    // A command paste forgets any drop target, so mismo below is false and rows are never moved. A
    // drop keeps the position the drag layer set.
    if (d.primera) {
        p.posicion = -1;
        p.control_destino = nullptr;
    }
    const bool mismo = p.control_destino && p.control_destino == p.control_origen;
    // Dropping a selection onto one of its own rows does nothing.
    if (mismo && p.posicion >= 0 && contiene(d.seleccion, p.posicion))
        return 0;
    // With no position yet, the paste goes before the current row, or after the last entry when
    // there is none.
    if (p.posicion < 0)
        p.posicion = d.fila_actual >= 0 ? d.fila_actual : d.lista.entradas.numero();
    const bool descomposicion = d.lista.modo == Creferencias::HIJOS_ORDEN;
    if (mismo && descomposicion)
        return mueve_filas(p, d);

    // 1. The items.
    Cclase_elemento clase = Cclase_elemento::concepto;
    const Clis* elegidos = &p.ides2;
    Ctabla* tabla_cantidad = nullptr;
    // Relation and quantity rows are taken from ides (the rows); plain concepts from ides2 (their
    // concepts).
    if (p.tabla == "rcc") {
        clase = Cclase_elemento::relacion;
        elegidos = &p.ides;
    } else if (Ctabla* t = doc.tabla(p.tabla.c_str());
               t && t->tipo() == TABLA_RELACION && tiene_campo(*t, "can")) {
        clase = Cclase_elemento::cantidad;
        elegidos = &p.ides;
        tabla_cantidad = t;
    }
    if (elegidos->numero() == 0)
        return error_mensaje("%s", LEN("No existen elementos seleccionados"));
    const Clis items = *elegidos;

    // 2-3. The source project.
    std::unique_ptr<Cpresupuesto> abierto;
    // abierto owns a file opened only for this paste; it closes when the function returns.
    Cpresupuesto* origen = documento_origen(doc, d.paralelo, p.archivo, abierto);
    if (!origen)
        return 1;
    if (abierto) {
        // A nonzero answer cancels quietly with 0.
        const int r = d.pregunta ? d.pregunta(p.archivo) : pregunta_persona(p.archivo);
        if (r != 0)
            return 0;
    }
    const bool otro_archivo = origen != &doc;
    const Ctraslada defecto;
    const Ctraslada& modos = d.modos ? *d.modos : defecto;
    // Compares paths, not objects: mask organisation below runs only when the source's path
    // differs from the destination's.
    const bool distinta_ruta = compara_texto(origen->archivo.c_str(), doc.archivo.c_str(), 1) != 0;
    Ctabla* rcc_d = doc.tabla("rcc");
    Ctabla* rcc_o = origen->tabla("rcc");
    if (clase == Cclase_elemento::cantidad)
        tabla_cantidad = origen->tabla(p.tabla.c_str());

    // 4. Progress and the anchor.
    Cproceso_persona proceso(LEN("Trasladando"));
    int32_t ancla = 0;
    // The anchor is the first line at or after the paste position with a nonzero id. Each new
    // relation is placed before it, so pasted rows keep the clipboard's order.
    if (descomposicion)
        for (int32_t i = p.posicion; i < d.lista.entradas.numero() && !ancla; ++i)
            ancla = d.lista.ide(i);

    int estado = 0;
    const int n = items.numero();
    for (int i = 0; i < n && estado == 0; ++i) {
        // Cancelling the progress stops the loop with estado 0, so work already done is kept and
        // the paste reports success.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            break;
        const int32_t item = *items.elemento<int32_t>(i);
        int32_t k = 0;
        double cantidad = 0;
        bool con_cantidad = false;
        switch (clase) {
        case Cclase_elemento::relacion: {
            const ado::Valor v[] = {ado::Valor(item)};
            k = entero_sql(*origen, "select des from rcc where ide=?", v);
            break;
        }
        case Cclase_elemento::cantidad: {
            const char* campo = tabla_cantidad ? campo_concepto(*tabla_cantidad) : nullptr;
            if (campo) {
                const Cdato& c = tabla_cantidad->lee_campo_ide_dato(item, campo);
                // The concept field is read as a real and truncated to an int32 id.
                k = static_cast<int32_t>(c.real());
                cantidad = tabla_cantidad->lee_campo_ide_dato(item, "can").real();
                con_cantidad = true;
            }
            break;
        }
        case Cclase_elemento::concepto:
            k = item;
            break;
        }
        if (k <= 0)
            continue;
        // From another project the concept is copied first, so k is a destination id from here on;
        // a failed copy stops the paste.
        if (otro_archivo) {
            k = copia_concepto(p, doc, *origen, k, &modos);
            if (k <= 0) {
                estado = 1;
                break;
            }
        }
        if (descomposicion && rcc_d) {
            int32_t nueva = 0;
            // A clipboard relation is transferred whole with nueva_relacion forced. Any other item
            // gets a bare relation plus, for quantity rows, the copied "can"; a failed quantity
            // write counts as a failed relation.
            if (clase == Cclase_elemento::relacion && rcc_o) {
                Copciones_traslado op = opciones_traslado(modos);
                op.nueva_relacion = 1;
                nueva = rcc_d->traslada_relacion(*rcc_o, item, op, d.lista.dueno, k);
            } else {
                nueva = rcc_d->crea_relacion(d.lista.dueno, k);
                if (nueva > 0 && con_cantidad &&
                    doc.graba_campo("rcc", nueva, "can", Cdato::Cdato_doble(cantidad, -1)) != 0)
                    nueva = 0;
            }
            if (nueva <= 0) {
                if (!*ultimo_error)
                    (void)error_mensaje("%s", LEN("No se puede crear la relación"));
                estado = 1;
                break;
            }
            // A family the project does not have is not referred to.
            const ado::Valor v[] = {ado::Valor(k)};
            Clistex cp;
            // The family code is cleared when no concept of the destination has that code.
            if (consulta_textos("select codpar from con where ide=?", doc, cp, v) == 0 &&
                cp.numero() > 0 && *cp.texto(0) && ide_por_codigo_pegado(doc, cp.texto(0)) == 0)
                (void)doc.graba_campo("con", k, "codpar", Cdato::Cdato_texto(""));
            if (rcc_d->pon_posicion(nueva, ancla) != 0) {
                estado = 1;
                break;
            }
        }
        // The code is read from the destination, where k now lives.
        const std::string codigo = codigo_pegado(doc, k);
        if (modos.capitulos_por_codigo) {
            (void)estructura(doc, *origen, codigo, modos);
        } else if (!modos.mmascara.empty() && distinta_ruta) {
            (void)organiza_por_mascara(doc, modos.mmascara.c_str(), codigo.c_str(), origen);
        }
        if (modos.derivados && codigo.find('$') != std::string::npos) {
            // The processed-codes list is emptied first, so after the combination it holds only
            // the codes this combination produced.
            codigos_procesados().libera();
            (void)combina_parametrico(doc, codigo.c_str(), *origen, &modos);
            if (modos.capitulos_por_codigo) {
                Clistex& hechos = codigos_procesados();
                const int m = hechos.numero();
                for (int j = 0; j < m; ++j) {
                    if (aviso_avance(j, m, "%s: %d / %d", LEN("Estructura"), j + 1, m)) {
                        // An interruption here sets an error and stops the whole paste, unlike the
                        // outer loop's cancel.
                        estado = error_mensaje("%s", LEN("Interrumpido"));
                        break;
                    }
                    (void)estructura(doc, *origen, hechos.texto(j), modos);
                }
                // Mask organisation starts from the first processed code.
                if (estado == 0 && m > 0 && !modos.mmascara.empty() && distinta_ruta)
                    (void)organiza_por_mascara(doc, modos.mmascara.c_str(), hechos.texto(0),
                                               origen);
            }
        }
        if (estado == 0 && !modos.capitulos_por_codigo && modos.mtex)
            (void)copia_ascendientes(*origen, codigo.c_str(), doc, true);
    }
    // On failure nivel stays 0 and no refresh is asked.
    if (estado != 0)
        return estado;
    d.nivel = 3;
    return 0;
}
