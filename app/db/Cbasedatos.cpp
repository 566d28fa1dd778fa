/*
 * Manages the project database: the tables register here, and their fields are linked and started
 * once the tables are all present. The connection is opened on a file, or on a connection text,
 * and every table is reopened on it. Closing runs over the tables in reverse order before the
 * connection closes. The free functions work on whole database files: opening one in an external
 * program, compacting it into a new file and copying it. They also evaluate
 * "table.field.operation" conditions against a record.
 */
#include "app/db/Cbasedatos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/db/Cconsulta.h"
#include "app/db/Cdeshacer.h"
#include "app/db/Ctabla.h"
#include "app/db/errbd.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/regini.h"
#include "platform/ado/Connection.h"

namespace
{

// Builds the connection text for a database file, with the path in double quotes; a null path
// gives an empty path.
std::string texto_archivo(const char* archivo)
{
    return std::string("Provider=SQLite;Data Source=\"") + (archivo ? archivo : "") + "\";";
}

// Only a regular file counts. A null or empty path gives false without probing.
bool existe_archivo(const char* archivo)
{
    Csilencio silencio;
    return archivo && *archivo && arctipo(archivo) == ARCTIPO_ARCHIVO;
}

} // namespace

Cbasedatos::~Cbasedatos()
{
    // The qualified call makes this class's own closing run, which is the version that releases
    // the tables.
    Cbasedatos::cierra();
}

// Tables

void Cbasedatos::agrega_tabla(Ctabla& tabla)
{
    // Keeps only a pointer, so the table must outlive its registration. Duplicates are not
    // checked.
    m_tablas.push_back(&tabla);
}

void Cbasedatos::quita_tabla(Ctabla& tabla)
{
    // Removes only the first occurrence; a table that is not registered is left alone.
    const auto i = std::find(m_tablas.begin(), m_tablas.end(), &tabla);
    if (i != m_tablas.end())
        m_tablas.erase(i);
}

Ctabla* Cbasedatos::busca_tabla(const char* nombre) const
{
    if (!nombre)
        return nullptr;
    // The first registered table whose name compares equal wins, so a name registered twice
    // resolves to the earlier table.
    for (Ctabla* t : m_tablas)
        if (compara_texto(t->nombre_tabla(), nombre, 1) == 0)
            return t;
    return nullptr;
}

int Cbasedatos::asigna_campos()
{
    // Every field gets its owning table before any table starts. A field with no label takes the
    // label of the table it references, when that table is registered.
    for (Ctabla* t : m_tablas)
        for (Ccampo& c : t->diccionario()) {
            c.tabla = t;
            if (!c.etiqueta && c.tabla_ref)
                if (const Ctabla* r = busca_tabla(c.tabla_ref))
                    c.etiqueta = r->etiqueta();
        }
    // Tables start in registration order, and the first error stops the rest.
    for (Ctabla* t : m_tablas)
        if (const int e = t->inicia())
            return e;
    return 0;
}

// Opening and closing

int Cbasedatos::abre(const char* archivo, int edicion, int exclusivo)
{
    // Any earlier connection and its tables are closed first, so calling this again replaces the
    // open database.
    cierra();
    if (const int e = abre_conexion(texto_archivo(archivo).c_str(), nullptr, false))
        return e;
    // A project opened for editing is written by this process alone.
    if (edicion && conexion() && conexion()->LockForWriting() != 0) {
        // The error is read while the connection still exists, and only then is the connection
        // closed.
        const int e = informa_com(-1, nullptr);
        Cbd::cierra();
        return e;
    }
    // The member is reached through this because the parameter has the same name.
    this->archivo = archivo ? archivo : "";
    abierto = 1;
    modo_edicion = edicion;
    modo_exclusivo = exclusivo;
    // Tables reopen in order and the first failure is returned. The connection stays open and
    // marked as opened.
    for (Ctabla* t : m_tablas)
        if (const int e = t->reabre())
            return e;
    return 0;
}

int Cbasedatos::abre_texto(const char* texto)
{
    cierra();
    if (const int e = abre_conexion(texto, nullptr, false))
        return e;
    // A database opened from a connection text has no file name, so mismo_archivo never matches it
    // with another object.
    archivo.clear();
    abierto = 1;
    modo_edicion = 1;
    for (Ctabla* t : m_tablas)
        if (const int e = t->reabre())
            return e;
    return 0;
}

int Cbasedatos::cierra()
{
    for (auto i = m_tablas.rbegin(); i != m_tablas.rend(); ++i)
        (*i)->cierra();
    if (abierto)
        return Cbdgen::cierra();
    return abierta() ? Cbd::cierra() : 0; // a connection whose open did not complete
}

int Cbasedatos::tras_deshacer()
{
    // Only the tables are closed; the connection stays open, so they can be read again.
    for (auto i = m_tablas.rbegin(); i != m_tablas.rend(); ++i)
        (*i)->cierra();
    return 0;
}

int Cbasedatos::crea_bd(const char* archivo)
{
    return crea_archivo(texto_archivo(archivo).c_str());
}

int Cbasedatos::rehace(const char* archivo)
{
    cierra();
    // An existing file is deleted before the new database is created, opened for exclusive editing
    // and given every registered table.
    if (existe_archivo(archivo))
        if (const int e = arcelimina(archivo))
            return e;
    if (const int e = crea_bd(archivo))
        return e;
    if (const int e = abre(archivo, 1, 1))
        return e;
    for (Ctabla* t : m_tablas)
        if (const int e = t->crea_tabla())
            return e;
    return 0;
}

// What the document refines

int32_t Cbasedatos::crea_registro(Ctabla& tabla, const Cdato& clave1, int32_t clave2,
                                  int32_t clave3)
{
    return tabla.crea_registro(clave1, clave2, clave3);
}

int Cbasedatos::elimina_registro(Ctabla& tabla, int32_t ide)
{
    return tabla.elimina_registro(ide);
}

int Cbasedatos::graba_campo(int32_t clave, Ccampo& campo, Cdato& valor)
{
    // The field's table is set by asigna_campos; a field that was never linked is an error rather
    // than a crash.
    Ctabla* t = campo.tabla;
    if (!t)
        return error_mensaje("%s (%s)", LEN("Campo sin tabla"), campo.nombre ? campo.nombre : "");
    return t->graba_descriptor(clave, campo, valor);
}

int Cbasedatos::formato_valor(const Ccampo&, Cdato&)
{
    return 0;
}

int Cbasedatos::cambia_modo(int edicion, int exclusivo)
{
    modo_edicion = edicion;
    modo_exclusivo = exclusivo;
    return 0;
}

int Cbasedatos::chequea_tabla_sql(Cdeftabla&)
{
    return 0;
}

bool Cbasedatos::historial_activo() const
{
    return historia && historia->activo() != 0;
}

void Cbasedatos::registra_cambio(const Ccampo& campo, int32_t clave, const Cdato& anterior)
{
    if (historia)
        historia->anota(campo, clave, anterior);
}

void Cbasedatos::olvida_cambios(const Ctabla& tabla, int32_t ide)
{
    if (historia)
        historia->olvida(tabla, ide);
}

bool Cbasedatos::mismo_archivo(const Cbasedatos& otra) const
{
    if (this == &otra)
        return true;
    // Two different objects without file names never count as the same database.
    if (archivo.empty() || otra.archivo.empty())
        return false;
    return compara_texto(archivo.c_str(), otra.archivo.c_str(), 1) == 0;
}

// Whole databases

int abre_en_sgbd(const char* archivo, const char* programa)
{
    // Trims blanks, tabs and line ends from both ends, so "  x \n" gives "x", and a text of blanks
    // only gives an empty text.
    auto recorta = [](std::string t) {
        const size_t a = t.find_first_not_of(" \t\r\n");
        if (a == std::string::npos)
            return std::string();
        return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
    };
    // The program comes from the argument, then from the ini setting, then from the program
    // associated with the file.
    std::string p = recorta(programa ? programa : "");
    if (p.empty())
        p = recorta(inilee("pancoe", "sgbd", ""));
    const char* absoluto = camino_absoluto(nullptr, archivo ? archivo : "", nullptr);
    const std::string f = absoluto ? absoluto : (archivo ? archivo : "");
    if (p.empty()) {
        Csilencio s;
        if (const char* a = ejecutable_asociado(Cadena(f.c_str())))
            p = a;
    }
    if (p.empty())
        return error_mensaje("%s", LEN("¡No se encuentra instalado el SGBD!"));
    // The file goes as one quoted argument; the program starts without a shell.
    const std::string argumentos = "\"" + f + "\"";
    // A failed launch shows its own message but still returns 0.
    if (abre_asociado(Cadena(p.c_str()), argumentos.c_str(), nullptr) != 0) {
        char texto[600];
        std::snprintf(texto, sizeof texto, "%s='%s'", LEN("¡No encontrado! Access"), p.c_str());
        (void)persona().mensaje(Ctipo_mensaje::error, LEN("ERROR"), texto);
    }
    return 0;
}

int compacta_bd(Cbasedatos& bd, const char* archivo)
{
    if (!bd.abierto || !bd.abierta())
        return error_mensaje("%s", LEN("No existe archivo abierto"));
    if (!archivo || !*archivo)
        return error_mensaje("%s", LEN("No se ha indicado basde de datos destino"));
    // Source and destination are compared only as texts, not as resolved paths.
    if (compara_texto(bd.archivo.c_str(), archivo, 1) == 0)
        return error_mensaje("%s\n(%s)", LEN("Existe archivo destino"), archivo);
    std::unique_ptr<Cbasedatos> nueva = bd.nuevo_proyecto();
    if (!nueva)
        return 1;
    // A failed rebuild deletes the partial destination. The first error text is saved and restored
    // around the quiet deletion, so that error is what is reported.
    if (const int e = nueva->rehace(archivo)) {
        const std::string motivo = ultimo_error;
        nueva->cierra();
        {
            Csilencio silencio;
            arcelimina(archivo);
        }
        error_pon(motivo.c_str());
        return e;
    }
    // The copy goes into the new file; the open database stays on its old file until every
    // table has been copied, so a failure leaves it whole and in use.
    int resultado = 0;
    std::string fallos;
    const auto& tablas = nueva->tablas();
    const int n = static_cast<int>(tablas.size());
    // A table whose copy fails does not stop the loop; its error is added to fallos and the rest
    // are still copied. Only a cancel from the progress notice, giving -2, ends it early.
    for (int i = 0; i < n && resultado == 0; ++i) {
        Ctabla* t = tablas[static_cast<size_t>(i)];
        if (aviso_avance(i, n, "%s (%s)", LEN("Compactando tabla"), t->nombre_tabla()) != 0) {
            resultado = -2;
            break;
        }
        // For table cab, rows whose cod is one of the three listed values are not copied.
        const char* condicion = compara_texto(t->nombre_tabla(), "cab", 1) == 0
                                    ? "where cod<>'docver' and cod<>'appver' and cod<>'qubver'"
                                    : nullptr;
        if (t->copia_tabla(bd, condicion) != 0) {
            if (!fallos.empty())
                fallos += "\n";
            fallos += ultimo_error;
        }
    }
    // The new database is released before the file is deleted or reopened.
    nueva->cierra();
    nueva.reset();
    if (resultado == 0 && !fallos.empty())
        resultado = error_mensaje("%s (%s)\n%s", LEN("No se ha podido compactar la base de datos"),
                                  bd.archivo.c_str(), fallos.c_str());
    if (resultado != 0) {
        const std::string motivo = ultimo_error;
        {
            Csilencio silencio;
            arcelimina(archivo);
        }
        error_pon(motivo.c_str());
        return resultado;
    }
    const int edicion = bd.modo_edicion, exclusivo = bd.modo_exclusivo;
    // On success the open database moves to the new file and keeps its editing and exclusive
    // modes. abre closes the old connection first.
    return bd.abre(archivo, edicion, exclusivo);
}

int copia_bd_jet(const char* origen, const char* destino)
{
    if (!destino || !*destino)
        return error_mensaje("%s", LEN("No se ha indicado basde de datos destino"));
    if (!origen || !*origen)
        return error_mensaje("%s", LEN("No se ha indicado basde de datos origen"));
    Cbd bd;
    if (const int e = bd.abre_conexion(texto_archivo(origen).c_str(), nullptr, false))
        return e;
    int e = 0;
    try {
        const ado::Valor destino_v[] = {ado::Valor::texto(destino)};
        // VACUUM INTO writes a copy of the open database into the file given as the bound
        // parameter.
        if (bd.conexion()->Execute("VACUUM INTO ?", destino_v) != 0)
            e = informa_fallo(bd.conexion()->Errors(), -1, destino);
    } catch (...) {
        // Any exception becomes a fatal compaction error, and the connection is still closed
        // below.
        e = error_fatal(FATAL_COMPACTA);
    }
    bd.cierra();
    return e;
}

int copia_archivo_bd(const char* origen, const char* destino)
{
    if (!existe_archivo(origen))
        return error_mensaje("%s\n(%s)", LEN("No existe archivo origen"), origen ? origen : "");
    bool existe = false;
    {
        Csilencio silencio;
        // Anything that already exists at the destination, file or not, blocks the copy.
        existe = destino && *destino && arctipo(destino) > 0;
    }
    if (existe)
        return error_mensaje("%s\n(%s)", LEN("Existe archivo destino"), destino);
    // A plain file copy is used only when the database-level copy fails.
    if (copia_bd_jet(origen, destino) == 0)
        return 0;
    return arccopia(origen, destino);
}

// Conditions

int consulta_condicion(Cbasedatos& bd, int32_t ide, const char* expresion)
{
    if (!expresion)
        return 0;
    // The expression is lowercased and must contain two dots; anything else, or an unknown table,
    // is false (0).
    Cadena minusculas(expresion);
    minusculas.minusculas();
    const std::string e = minusculas.texto();
    const size_t p1 = e.find('.');
    if (p1 == std::string::npos)
        return 0;
    const size_t p2 = e.find('.', p1 + 1);
    if (p2 == std::string::npos)
        return 0;
    const std::string tabla = e.substr(0, p1);
    const std::string campo = e.substr(p1 + 1, p2 - p1 - 1);
    std::string op = e.substr(p2 + 1);
    // A leading "!" negates the rest by recursion, so "t.c.!existe" is 1 exactly when "t.c.existe"
    // is 0, and "!!" cancels out.
    if (!op.empty() && op[0] == '!')
        return consulta_condicion(bd, ide, (tabla + "." + campo + "." + op.substr(1)).c_str()) ? 0
                                                                                               : 1;
    Ctabla* t = bd.busca_tabla(tabla.c_str());
    if (!t)
        return 0;
    if (op == "existe")
        return t->ide_por_indice(campo.c_str(), ide) > 0 ? 1 : 0;
    // existe1 and existe2 hold when cuenta_iguales returns exactly 1 or exactly 2.
    if (op == "existe1")
        return t->cuenta_iguales(campo.c_str(), ide, 2) == 1 ? 1 : 0;
    if (op == "existe2")
        return t->cuenta_iguales(campo.c_str(), ide, 2) == 2 ? 1 : 0;
    if (op == "condato") {
        const Ccampo* c = busca_campo_tabla(campo.c_str(), bd, tabla.c_str());
        if (!c)
            return 0;
        // Binary and memo fields have data when their stored size is not zero. Other fields have
        // data when their value is neither empty nor zero.
        if (c->clase == TC_BINARIO || c->clase == TC_MEMO)
            return t->tamano_campo(ide, c->nombre) != 0 ? 1 : 0;
        const Cdato& d = t->lee_campo_ide_dato(ide, c->nombre);
        return d.tipo() != DATO_VACIO && !d.es_cero() ? 1 : 0;
    }
    return 0;
}
